#pragma once
// uiGameLaba: the table's loudspeaker line. Broadcast texts from the hall's ticker scroll across
// it one after another, right to left at a steady pace; a text that arrives while another scrolls
// waits in the queue, a system text ahead of the players'. The backing shows only while something
// scrolls.
//
// A scene component of the table HUD; Self() is the instance. Main thread only. Hiding the HUD
// ends the running scroll; what is queued then scrolls when the table shows again.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ranked_queue.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_self.h"

namespace mj {

class uiGameLaba : public eng::Component, public HudSelf<uiGameLaba> {
  public:
    // Where a text enters, right of the line: just outside its clip, so it slides in from the edge.
    static constexpr float kStartX = 240.0f;
    static constexpr float kSecondsPerUnit = 0.02f;  // 50 units a second
    enum State { kIdle = 0, kStarting = 1, kScrolling = 2 };

    eng::Ref<eng::UILabel> txtmsg;
    eng::Ref<eng::UISprite> backimg;
    // Held to the newest 5 system texts, first, and the newest 20 player texts: a crossing takes
    // about ten seconds, so more would scroll minutes after they were news.
    static constexpr std::size_t kMaxSystemTexts = 5, kMaxPlayerTexts = 20;
    eng::RankedQueue<std::string> allmsg{kMaxSystemTexts, kMaxPlayerTexts};
    int state = kIdle;

    // Queues a text and starts it when the line is free; nothing while the line is hidden. A
    // system text goes ahead of the players' waiting ones.
    void AddMessage(const std::string& msg, bool system = false);
    // The running text has left the line: the next one, or the line goes quiet.
    void onfinish();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowMessage();
};

void RegisterLoudspeakerLine();

}  // namespace mj
