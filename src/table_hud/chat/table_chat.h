#pragma once
// UIFrmGameChat: the table's quick chat. A list of configured phrases; touching one sends it to the
// table (at most one message per 10 s of server time). Chat from the table shows for a few seconds
// in a bubble at the sender's seat (uichatboxItem) and a phrase also plays in the sender's voice.
// Self() is the panel.

#include <array>
#include <cstdint>
#include <string>

#include "data/player.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_self.h"

namespace mj {

class uichatboxItem : public eng::Component {
  public:
    static constexpr float kShowSeconds = 5.0f, kStepSeconds = 0.5f, kPadding = 30.0f;

    eng::Ref<eng::UILabel> txt;
    eng::Ref<eng::UISprite> backimg;
    float hideTime = 0;
    bool flgani = false;

    void ShowTxt(const std::string& val);
    void Awake() override { node()->SetActive(false); }

  private:
    eng::Task Countdown();
};

class UIFrmGameChat : public eng::Component, public HudSelf<UIFrmGameChat> {
  public:
    static constexpr float DuanYuBeginX = -190.0f, DuanYuBeginY = 62.0f, DuanYuSpace = 36.0f;
    static constexpr int kSendGapSeconds = 10;
    static constexpr std::uint8_t kTableChat = 3, kPhrase = 3, kTyped = 1;
    static constexpr const char* kNickColour = "[5aaec9]";

    eng::NodeRef ObjCenter, PanelDuanYu;
    eng::Ref<eng::UILabel> UILabelDuanYu;
    std::array<eng::Ref<uichatboxItem>, 3> chatBoxArr;
    bool IsInit = false;
    static inline std::int64_t LastSendChatTime = 0;

    void ShowChatPanel();
    void HiddenChatPanel();
    void CloseMe() { HiddenChatPanel(); }
    // Sends one chat text unless it is empty, too soon after the last one, or the player is not in
    // the game server; returns whether it was sent.
    static bool SendChatMsg(const std::string& str, std::uint8_t type2, int range);
    // One chat received (the controller's chat event).
    void AddChat(int type, int type2, int siteIndex, int frmid, const std::string& msg);
    [[nodiscard]] static int GetDuanYuIndex(const std::string& msg);
    // Plays phrase chatIndex - 1 in the voice of the player at that seat.
    static void PlayChatSound(int chatIndex, int siteIndex);
    // The mute notice: someone used the mute item on the local player.
    void NoChat(int jinyan, const Player* usePlayer);
    void OnPhrase(const std::string& text);

    void Awake() override;
};

void RegisterTableChat();

}  // namespace mj
