#pragma once
// The seats around the table: uiUserItem, one avatar (nick, coins, head, VIP badge) that flies in
// when a player sits and out when he leaves; uiUserinfo, the three avatars with their piao marker
// labels, floating score anchors and voice icons; uiEffObj and uiUserEff, the flying gifts between
// seats. Seat indexes are the desk's (0 the local player). Scene components of the table HUD.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_self.h"

namespace mj {

class Player;

// A player's head: the built-in picture of his head number in sprite, and, when he has uploaded one,
// that picture fetched into web over it, provided stillShows(uid) says the place still shows him
// when it arrives. web stays hidden otherwise.
void ShowSeatHead(const Player& p, eng::UISprite* sprite, eng::UITexture* web,
                  std::function<bool(std::int32_t uid)> stillShows);

class uiUserItem : public eng::Component {
  public:
    static constexpr float kInDelay = 0.5f;
    static constexpr float kFlySeconds = 0.4f;

    eng::Ref<eng::UILabel> lbNick, lbCoin, vipLv;
    eng::Ref<eng::UISprite> imgHead;
    eng::Ref<eng::UITexture> imgWeb;  // an uploaded head, over the built-in one
    eng::NodeRef icoVip, ico;
    eng::NodeRef flyTo;  // where the avatar flies when it leaves
    glm::vec3 trFrom{0, 0, 0};
    bool hasFrom = false;
    int currPlayerIndex = -1;
    bool haveShow = false;
    static constexpr int kCarSize = 55;
    bool haveCar = false;          // the avatar shows cars (set by the template)
    eng::NodeRef rootTrans;        // where its cars stand
    ResHelper::CarObjects carArr;  // the car objects made so far, by car id

    void ShowUser(int playerIndex);
    void Hide(bool ani);
    void SetUser(int playerIndex);
    void sm_userClick();

    void Awake() override;

  private:
    void TakePoses();
    void ShowCar(int car);
    glm::vec3 trTo_{0, 0, 0};
    bool hasTo_ = false;
};

class uiUserinfo : public eng::Component, public HudSelf<uiUserinfo> {
  public:
    static constexpr float kVoiceSeconds = 3.0f;

    std::array<eng::Ref<uiUserItem>, 3> userArr;
    std::array<eng::NodeRef, 3> userPiaofen;
    std::array<eng::Ref<eng::UILabel>, 3> dingQueArr;
    std::array<eng::NodeRef, 3> labas;

    void Init();
    void Hide();
    void ShowUserInfo(std::uint8_t playerIdx);
    void Reconnect();
    void SetUserInfo(std::uint8_t playerIdx);
    void HideUser(std::uint8_t playerIdx) { HideUser(playerIdx, true); }
    void HideUser(std::uint8_t playerIdx, bool isAni);
    void ShowUserFrm(int pindex);
    void ShowUserBei();
    void ShowPiaoFen(const std::string& pf2, int idx);
    void ShowPiaoFen(int playerIndex, std::int64_t fen) { ShowPiaoFen(playerIndex, std::string(), fen); }
    void ShowPiaoFen(int playerIndex, const std::string& huxing, std::int64_t fen);
    void Clear_PiaoFen();
    // The kong payments over the seats. The unit and stake multiply in 64 bits; an exposed kong
    // whose payer has no seat at this desk shows nothing.
    void ShowGangfen(std::uint8_t playerIndex, int oper, std::uint8_t gangbei);
    void ShowYuYin(int site);

    void Awake() override;

  private:
    // Shows seat's piao badge when it has a text and its panel is up.
    void ShowMarker(std::size_t seat);
    eng::Task HideVoiceLater(int site);
    std::array<eng::TaskId, 3> voiceTasks_{};
};

class uiUserEff : public eng::Component {
  public:
    static constexpr int kObjects = 6;
    static constexpr float kGrowSeconds = 0.3f, kFlySeconds = 0.4f, kLandAt = 0.7f;
    static constexpr float kFrameSeconds = 0.15f;
    static constexpr int kFrames = 8;

    std::array<eng::NodeRef, kObjects> objArr;
    eng::NodeRef transRec, transSend;
    eng::Ref<eng::UILabel> piaofen;

    void Play(eng::Node* tRec, int itemid, eng::UILabel* meilFen);
    void Hide();

    void Awake() override { Hide(); }

  private:
    eng::Task Run(eng::NodeRef tRec, int itemid, eng::Ref<eng::UILabel> label);
    eng::TaskId task_ = 0;
};

class uiEffObj : public eng::Component, public HudSelf<uiEffObj> {
  public:
    std::array<eng::Ref<uiUserEff>, 3> userArr;

    // A gift from one seat to another with the receiver's charm change. A giver or receiver without
    // a seat at this desk (-1) shows nothing.
    void ShowEff(int use_idx, int rec_idx, int itemid, int val);

    void Awake() override;
};

void RegisterSeatPanels();

}  // namespace mj
