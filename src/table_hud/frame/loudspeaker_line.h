#pragma once
// uiGameLaba: the table's loudspeaker line. Broadcast texts from the hall's ticker scroll across
// it one after another, right to left at a steady pace; a text that arrives while another scrolls
// waits in the queue. The backing shows only while something scrolls.
//
// A scene component of the table HUD; Self() is the instance. Main thread only. Hiding the HUD
// ends the running scroll; what is queued then scrolls when the table shows again.

#include <deque>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_self.h"

namespace mj {

class uiGameLaba : public eng::Component, public HudSelf<uiGameLaba> {
  public:
    static constexpr float kStartX = 210.0f;         // where a text enters, right of the line
    static constexpr float kSecondsPerUnit = 0.02f;  // 50 units a second
    enum State { kIdle = 0, kStarting = 1, kScrolling = 2 };

    eng::Ref<eng::UILabel> txtmsg;
    eng::Ref<eng::UISprite> backimg;
    std::deque<std::string> allmsg;
    int state = kIdle;

    // Queues a text and starts it when the line is free; nothing while the line is hidden.
    void AddMessage(const std::string& msg);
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
