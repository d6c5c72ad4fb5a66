#pragma once
// uiUserfrm: the player card that touching an avatar opens: id, nick, coins, head, VIP badge, win
// rate and games, signature, level with stars, charm, the gifts received, and for other players
// three gift buttons (flower, egg, mute). Opening it asks the server for the player's details and
// refreshes the card when they arrive. A scene component of the table HUD; Self() is the card.

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "data/player.h"
#include "data/res_helper.h"
#include "engine/core/component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "table_hud/hud_self.h"

namespace mj {

// "75.0%": wins over games, one decimal; 0 games read "0.0%".
[[nodiscard]] std::string WinRateText(std::int64_t wins, std::int64_t losses);

class uiUserfrm : public eng::Component, public HudSelf<uiUserfrm> {
  public:
    static constexpr int kFlower = 5, kEgg = 6, kMute = 4;
    static constexpr int kGiftSlots = 6, kShownGifts = 2, kStars = 5;
    static constexpr int kGiftKind = 2;        // item catalogue kind of gifts
    static constexpr int kShopCoinType = 1;    // gifts are sold for diamonds
    static constexpr float kToastSeconds = 3;  // the card's toasts

    eng::Ref<eng::UILabel> txtID, txtNick, txtCoin, txtCharm, txtQianmin, txtShenlv, txtPanshu;
    eng::Ref<eng::UISprite> headImg, vipLevel, spCharm, imglv;
    eng::Ref<eng::UITexture> headWeb;  // an uploaded head, over the built-in one
    std::array<eng::Ref<eng::UISprite>, kStars> starlv;
    std::array<eng::Ref<eng::UITexture>, kGiftSlots> imgRecGift;
    std::array<eng::Ref<eng::UILabel>, kGiftSlots> txtRecGift;
    eng::NodeRef btns;
    static constexpr int kCarSize = 40, kCarFrame = 43;
    eng::NodeRef carTrans, noCar;
    ResHelper::CarObjects carArr;  // the car objects made so far, by car id

    Player* currPlayer = nullptr;  // the seat's record while shown; the desk owns it
    std::uint8_t currUseritem = 0;

    void ShowPlayer(int playerindex);
    void Hide();
    void SendGift(int itemid);
    void sm_flower_click();
    void sm_egg_click();
    void sm_nospeak_click();
    void sm_close_click() { Hide(); }
    // The detail reply for a player: refreshes coins and charm, and the received gifts when it is
    // the player shown.
    void OnDetails(int ret, const Player& player);
    // The web answer to an add-friend request (operation 2; others are not the card's): on success
    // the shown player joins the friend list and the card closes, else it stays; the server's
    // message is shown either way. An answer that does not read is ignored.
    static constexpr int kAddFriendOper = 2;
    void OnFriendReply(const std::string& jsontext, int oper, const std::string& fuid,
                       const std::string& sms);

    void Awake() override;

  private:
    void ShowCar(const Player& p);
    // A received-gift slot still waiting for its icon takes it when it arrives.
    void OnIcon(const ItemSrc& arrived);
    std::array<std::int32_t, kShownGifts> giftIds_{};  // the item each shown gift slot holds
    IconWatch icons_;
};

void RegisterPlayerCard();

}  // namespace mj
