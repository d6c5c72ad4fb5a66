/*
 * Offers the listed rooms as hall buttons and opens a card on the chosen one, from which the
 * player enters. The buttons are filled from Room::RoomList at each showing, and again when a room
 * list message arrives while the hall is visible. A button hands its list position to the card,
 * which keeps its own copy of the room, shows a built-in picture at once and lays a stored one
 * over it if the picture callback brings one. OK checks the player against that copy and enters,
 * turns to payment, shows a message or just closes.
 */
#include "ui/rooms/ui_frm_room.h"

#include <fmt/format.h>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/io/image.h"
#include "engine/render/texture.h"
#include "net/message_logic.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/ui_manage.h"
#include "web/pictures.h"

namespace mj {

[[maybe_unused]] static const bool kRoomRegistered = UIFrmBase::RegisterForm<UIFrmRoom>(
    "UIFrmRoom",
    [](UIFrmRoom& f, eng::FieldReader& r) {
        r("BeginPos", f.BeginPos);
        for (int i = 0; i < UIFrmRoom::kRoomButtons; ++i) {
            const std::string item = "rooms/room" + std::to_string(i);
            const auto k = static_cast<std::size_t>(i);
            r.Child("room" + std::to_string(i), f.roomItems[k], item);
            r.Child("lbName" + std::to_string(i), f.lbNames[k], item + "/name");
            r.Child("lbStake" + std::to_string(i), f.lbStakes[k], item + "/stake");
            r.Child("lbPeople" + std::to_string(i), f.lbPeople[k], item + "/people");
        }
    },
    {{"sm_roomItem0", &UIFrmRoom::sm_roomItem0},
     {"sm_roomItem1", &UIFrmRoom::sm_roomItem1},
     {"sm_roomItem2", &UIFrmRoom::sm_roomItem2},
     {"sm_roomitem3", &UIFrmRoom::sm_roomitem3}});

[[maybe_unused]] static const bool kRoomInfoRegistered =
    UIFrmBase::RegisterForm<UIFrmRoomInfo>("UIFrmRoomInfo",
                                           [](UIFrmRoomInfo& f, eng::FieldReader& r) {
                                               r.Child("lbRoomName", f.lbRoomName, "frame/ribbon/title");
                                               r.Child("lbCoin", f.lbCoin, "coin");
                                               r.Child("lbTips", f.lbTips, "tips");
                                               r.Child("imgAds", f.imgAds, "picture");
                                               r.Child("imgAds_web", f.imgAds_web, "picture/web");
                                           },
                                           {{"sm_ok_click", &UIFrmRoomInfo::sm_ok_click},
                                            {"sm_close_click", &UIFrmRoomInfo::sm_close_click},
                                            {"t0_eventFrmHide", &UIFrmRoomInfo::t0_eventFrmHide}});

namespace {

// The name of a list position: the text table's, else the room's own.
std::string RoomNameAt(std::size_t i) {
    const auto& names = ConstString::Texts().RoomName;
    // An empty table entry counts as missing and gives way to the room's own name; a position past
    // both lists gives an empty string.
    if (i < names.size() && !names[i].empty()) return names[i];
    return i < Room::RoomList.size() ? Room::RoomList[i].RoomName : std::string();
}

}  // namespace

// Takes a number counted from 1. Only 1 to 4 have a picture of their own, so 3 gives hall/room_3,
// while 0 and 5 both give hall/room_1.
std::string RoomPictureSprite(int roomIndex) {
    constexpr int kPictures = 4;
    if (roomIndex < 1 || roomIndex > kPictures) roomIndex = 1;
    return "hall/room_" + std::to_string(roomIndex);
}

void UIFrmRoom::Init() {
    UIFrmBase::Init();
    // The hall may show before the server's room list arrives: the buttons fill in when it does.
    if (!roomsSub_) {
        // The list in the message is not used: RefreshRooms reads Room::RoomList, so that list has
        // to be filled before the event is raised. A hidden hall can skip the refresh because Show
        // does its own.
        roomsSub_ = net::MessageLogic::event_DecodeMsg_2_10.Subscribe([this](const std::vector<RoomType>&) {
            if (Visible()) RefreshRooms();
        });
    }
    node()->SetLocalPosition(BeginPos);
}

void UIFrmRoom::OnDestroy() {
    // The handler holds a plain this, so it must be removed before the form goes.
    if (roomsSub_) net::MessageLogic::event_DecodeMsg_2_10.Unsubscribe(roomsSub_);
    roomsSub_ = 0;
}

void UIFrmRoom::Show() {
    // The hall stands on the lobby backdrop, which the table hid.
    if (UIManage::Exists()) UIManage::Self().ShowBackground(false);
    RefreshRooms();
    UIFrmBase::Show();
    // Puts the hall back at its start position on each showing, whatever moved it since.
    node()->SetLocalPosition(BeginPos);
}

// Copes with a list of any length: buttons past its end are hidden and rooms past the last button
// are not shown. With two rooms, the first two buttons are filled and the others hide.
void UIFrmRoom::RefreshRooms() {
    for (std::size_t i = 0; i < kRoomButtons; ++i) {
        auto item = roomItems[i].lock();
        const bool listed = i < Room::RoomList.size();
        if (item) item->SetActive(listed);
        if (!listed) continue;
        const RoomType& room = Room::RoomList[i];
        if (auto* picture = item ? item->GetComponent<eng::UISprite>() : nullptr) {
            // The picture follows the position in the list, counted from 1, and not the room's
            // RoomIndex.
            picture->SetSprite(RoomPictureSprite(static_cast<int>(i) + 1));
        }
        if (lbNames[i]) lbNames[i]->SetText(RoomNameAt(i));
        if (lbStakes[i])
            lbStakes[i]->SetText(fmt::format("{}：{}", ConstString::Texts().strDijin, room.DiJin));
        if (lbPeople[i]) lbPeople[i]->SetText(Room::GetLimitDesc(room));
    }
}

void UIFrmRoom::ShowRoomInfo(int roomIdex) {
    if (!UIManage::Exists()) return;
    if (auto* card = UIManage::Self().GetFrm<UIFrmRoomInfo>()) card->Show(roomIdex);
}

// The four handlers pass list positions from 0, in the order in which RefreshRooms fills the
// buttons.
void UIFrmRoom::sm_roomItem0() {
    ShowRoomInfo(0);
}
void UIFrmRoom::sm_roomItem1() {
    ShowRoomInfo(1);
}
void UIFrmRoom::sm_roomItem2() {
    ShowRoomInfo(2);
}
void UIFrmRoom::sm_roomitem3() {
    ShowRoomInfo(3);
}

void UIFrmRoomInfo::Show(int roomIdex) {
    // A position outside the list leaves the card as it was.
    if (roomIdex < 0 || static_cast<std::size_t>(roomIdex) >= Room::RoomList.size()) return;
    const auto i = static_cast<std::size_t>(roomIdex);
    // A copy, so a new room list arriving while the card is open changes neither its texts nor the
    // room that OK enters.
    currRoom = Room::RoomList[i];
    currIdex = roomIdex;
    if (lbRoomName) lbRoomName->SetText(RoomNameAt(i));
    if (lbCoin) lbCoin->SetText(fmt::format("{}：{}", ConstString::Texts().strDijin, currRoom->DiJin));
    if (lbTips) lbTips->SetText(currRoom->roomDesc1);
    if (imgAds) {
        imgAds->node()->SetActive(true);
        imgAds->SetSprite(RoomPictureSprite(roomIdex + 1));
    }
    // Hides the picture left from the room shown before, until GetimgCallback accepts one for this
    // room.
    if (imgAds_web) imgAds_web->node()->SetActive(false);
    // Comes before the picture request because GetimgCallback drops a picture while the card is
    // not visible, and an immediate answer would be lost.
    UIFrmBase::Show();
    // Only a copy already on the device counts: there is no address to fetch one from.
    eng::Ref<UIFrmRoomInfo> self(this);
    (void)web::Pictures::GetTexture(PictureName(currRoom->RoomIndex), "",
                                    [self, roomIdex](int ret, web::Picture picture) {
                                        if (auto* card = self.get())
                                            card->GetimgCallback(ret, picture, roomIdex);
                                    });
}

std::string UIFrmRoomInfo::PictureName(int roomIndex) {
    // With the path pics/ and room index 2 this gives pics/fang2.png, so adImgPath must end with
    // its own separator.
    return FormatText("{0}fang{1}.png", GameConfig::adImgPath, roomIndex);
}

void UIFrmRoomInfo::GetimgCallback(int ret, const std::shared_ptr<const eng::Image>& picture, int arg) {
    // ret is 0 on success. arg is the list position the picture was asked for: if the player opens
    // room 1 and then room 2 before the answer, currIdex is 2 and the picture for 1 is dropped.
    // After Close, currIdex is -1 and matches no request.
    if (ret != 0 || !picture || picture->width <= 0 || arg != currIdex || !Visible() || !imgAds_web) return;
    // RGBA8 takes four bytes per pixel, so pixels must hold width * height * 4 bytes.
    imgAds_web->SetTexture(eng::Texture::Create(picture->width, picture->height, eng::Texture::Format::RGBA8,
                                                picture->pixels.data()));
    imgAds_web->node()->SetActive(true);
}

void UIFrmRoomInfo::Close() {
    Hide();
    currIdex = -1;
}

void UIFrmRoomInfo::sm_close_click() {
    Close();
}
void UIFrmRoomInfo::t0_eventFrmHide() {
    Close();
}

void UIFrmRoomInfo::sm_ok_click() {
    Player* p = Desk::At(0);
    if (!currRoom || !p) return;
    // payOne below gets the address of this local, which is valid only until the handler returns,
    // so the hook must copy what it wants to keep.
    const RoomType room = *currRoom;
    switch (Room::checkCanEnterRoom2(*p, room)) {
        case EnterRoomCheck::kAdmitted:
            lobby::BusyTip(ConstString::Texts().strLoadingGame);
            // Neither a multiplier nor a desk number is passed, unlike the entries to private
            // desks.
            lobby::EnterRoom(room, 0, 0);
            Close();
            break;
        case EnterRoomCheck::kBelowMinimum:
            if (HallHooks::payOne) HallHooks::payOne(0, &room);
            Close();
            break;
        case EnterRoomCheck::kAboveMaximum:
            // The card stays open behind the message and closes from the box's callback. The
            // callback holds a Ref and tests it, since the card may be gone by then.
            lobby::MessageBox(ConstString::Texts().strmenkan, [ref = eng::Ref<UIFrmRoomInfo>(this)] {
                if (auto* card = ref.get()) card->t0_eventFrmHide();
            });
            break;
        default:  // the level is too low: the card just closes
            Close();
            break;
    }
}

}  // namespace mj
