#pragma once
// The hall's room panel (four room buttons, by position in the server's room list) and the room
// card that a room button opens: name, base stake, description and picture, with an OK button
// that checks the entry limits and enters, offers a recharge, or says why not.
//
// Both are created once by the form manager and kept for the run. A room button whose position
// the server did not list is hidden; a tap before the rooms arrived does nothing.

#include <array>
#include <memory>
#include <optional>

#include "data/room.h"
#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace eng {
struct Image;
}

namespace mj {

class UIFrmRoom : public UIFrmBase {
  public:
    static constexpr int kRoomButtons = 4;

    glm::vec3 BeginPos{0.0f};
    // Template references: the four buttons, their name and stake labels and pictures.
    std::array<eng::NodeRef, kRoomButtons> roomItems;
    std::array<eng::Ref<eng::UILabel>, kRoomButtons> lbNames, lbStakes, lbPeople;

    void Init() override;
    using UIFrmBase::Show;
    void Show() override;
    // Fills the buttons from the room list and the room names.
    void RefreshRooms();

    void sm_roomItem0();
    void sm_roomItem1();
    void sm_roomItem2();
    void sm_roomitem3();

    // Opens the card of a position, when the server listed it.
    static void ShowRoomInfo(int roomIdex);
    void OnDestroy() override;

  private:
    eng::SubscriptionId roomsSub_ = 0;
};

class UIFrmRoomInfo : public UIFrmBase {
  public:
    eng::Ref<eng::UILabel> lbRoomName, lbCoin, lbTips;
    eng::Ref<eng::UISprite> imgAds;
    // A picture of the room kind kept in the picture folder, shown over the built-in one.
    eng::Ref<eng::UITexture> imgAds_web;
    std::optional<RoomType> currRoom;
    int currIdex = -1;  // the position shown; -1 while the card is closed

    using UIFrmBase::Show;
    // A position outside the room list shows nothing.
    void Show(int roomIdex);
    void sm_ok_click();
    void sm_close_click();
    // The refusal box closed: the card closes too.
    void t0_eventFrmHide();
    // The room picture found for the card of position arg: it replaces the built-in one while that
    // card is still open; a failure keeps what is shown.
    void GetimgCallback(int ret, const std::shared_ptr<const eng::Image>& picture, int arg);
    // The picture folder's name of a room kind's picture.
    [[nodiscard]] static std::string PictureName(int roomIndex);

  private:
    void Close();
};

// The picture of a room kind by its index (1 beginner .. 4 top); unknown kinds get the first.
[[nodiscard]] std::string RoomPictureSprite(int roomIndex);

}  // namespace mj
