// Gallery entries for the hall and its forms, with a signed-in player and the server's rooms.

#include "data/desk.h"
#include "data/game_config.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "net/message_logic.h"
#include "tools/gallery/gallery.h"
#include "ui/hall/lobby_link.h"
#include "ui/hall/ui_frm_laba.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/lobby/ui_manage.h"
#include "ui/profile/edit_forms.h"
#include "ui/profile/ui_frm_playerinfo.h"
#include "ui/ranking/ui_frm_paihang.h"
#include "ui/rooms/private_rooms.h"
#include "ui/rooms/ui_frm_room.h"
#include "ui/settings/ui_frm_seting.h"

namespace {

using mj::UIManage;

// A player a few weeks into the game, and the rooms the server lists.
void SignedIn() {
    // Create() runs on each call, but the player and the rooms are filled only on the first. If an
    // entry elsewhere changes the shared player or the room list in between, a later call does not
    // put these values back.
    static bool done = false;
    UIManage::Create();
    if (done) return;
    done = true;
    mj::GameConfig::ConfigInit();
    mj::Desk::InitDeskPlayer();
    mj::Player& me = mj::Desk::Me();
    // The ranking entry repeats this id in its row i == 7, next to the same nick, so that the
    // board includes the signed-in player.
    me.m_Uid = 1002345;
    me.SetNick("雀神小王子");
    me.SetTouX(2);
    me.SetUsex(1);
    me.SetCoin(0, 1286500);
    me.SetCoin(1, 320);
    me.SetCoin(3, 860);
    me.SetCoin(5, 12);
    me.SetCoin(6, 5200);
    me.SetVipLevel(15000);
    me.SetGameWinNum(131);
    me.SetGameLoseNum(97);
    me.SetAutograph("打牌讲究心态，胡牌全靠缘分");
    // Builds a room from the values that differ. room(2, "初级场", 200, 10000, 0, true) gets RoomId
    // 9002, max_Dijing 5, one limit {0, 10000, 0} and the text "底注200，准入10000金币"; max goes into
    // the limit only.
    auto room = [](int index, const char* name, int stake, int min, int max, bool priv) {
        mj::RoomType r;
        r.RoomIndex = index;
        r.RoomId = 9000 + index;
        r.RoomName = name;
        r.DiJin = stake;
        r.IsCreate = priv;
        r.max_Dijing = priv ? 5 : 1;
        r.LimitCoin = {mj::Limit_RoomCoin{0, min, max}};
        r.roomDesc1 = std::string("底注") + std::to_string(stake) + "，准入" + std::to_string(min) + "金币";
        return r;
    };
    mj::Room::RoomList = {room(1, "新手场", 50, 1000, 100000, true), room(2, "初级场", 200, 10000, 0, true),
                          room(3, "中级场", 1000, 50000, 0, true), room(4, "高级场", 5000, 200000, 0, false)};
}

// Goes through Self(), so UIManage::Create() must have run; here Hall() sees to that by way of
// SignedIn().
template <class F>
F* Form() {
    return UIManage::Self().GetFrm<F>();
}

// The first step of each entry in this file. It has to precede the entry's own Show(), because the
// sweep below hides whatever form is up.
void Hall() {
    SignedIn();
    // Each picture starts from the bare hall, as a player who closed the last form sees it.
    for (auto& f : std::vector<eng::Ref<mj::UIFrmBase>>(mj::UIFrmBase::AllFrmArr())) {
        // The loop walks a vector of its own, not AllFrmArr() itself, so a Hide() that changed the
        // form list could not upset the iteration. Empty references are skipped.
        if (f && f->Visible()) f->Hide();
    }
    mj::lobby::ShowRoom();
}

// The address of each instantiation serves as a show function in kPlainHallForms. It suits forms
// whose Show() can be called without arguments; a form that needs arguments or further steps has
// its own entry.
template <class F>
void ShowOverHall() {
    Hall();
    Form<F>()->Show();
}

}  // namespace

GALLERY_ENTRY(Hall) {
    Hall();
    // A loudspeaker line from another player, mid-scroll.
    net::MessageLogic::event_MoreChat.Raise(3, 2, 0, 2, 1000777, 3,
                                            "[5aaec9]清风徐来[-]今晚八点高级场约起，三缺一！");
}

GALLERY_ENTRY(UIFrmRoomInfo) {
    Hall();
    Form<mj::UIFrmRoomInfo>()->Show(2);
}

GALLERY_ENTRY(UIfrmSendLaba) {
    Hall();
    // Replaces the whole bag, so the count of three does not depend on which entries ran before.
    mj::Desk::Me().Bag.MyItem = {mj::ItemSrc{.Srcid = 1, .SrcName = "喇叭", .Count = 3}};
    Form<mj::UIfrmSendLaba>()->Show();
}

GALLERY_ENTRY(UIFrmPlayerinfo) {
    Hall();
    mj::Player& me = mj::Desk::Me();
    me.MotoringID = 20;  // the sports car, bought until 2026-02-01
    me.Bag.MyItem.clear();
    // The second argument is a Unix time here, not a count: 1769904000 is midnight UTC, 31 days of
    // 86400 seconds after the server time that hall_features.cpp sets.
    me.Bag.AddItem(20, 1769904000);
    mj::UIFrmPlayerinfo::Open(me);
}

GALLERY_ENTRY(UIFrmEditHead) {
    Hall();
    mj::UIFrmPlayerinfo::Open(mj::Desk::Me());
    Form<mj::UIFrmEditHead>()->Show();
}

GALLERY_ENTRY(UIFrmEditNick) {
    Hall();
    Form<mj::UIFrmEditNick>()->Show();
    // Hands over the suggestions as a JSON reply, so the form has names to list without a server
    // answering.
    Form<mj::UIFrmEditNick>()->getnicks(R"({"ret": ["风清月朗", "东风一号", "麻坛新秀"]})");
}

// Forms that open over the hall as they stand, with nothing filled in first.
[[maybe_unused]] static const GalleryRegistration kPlainHallForms[] = {
    {"UIFrmEditPWD", ShowOverHall<mj::UIFrmEditPWD>},
    {"UIFrmEditSignTxt", ShowOverHall<mj::UIFrmEditSignTxt>},
    {"UIFrmEditUser", ShowOverHall<mj::UIFrmEditUser>},
    {"UIFrmSeting", ShowOverHall<mj::UIFrmSeting>},
    {"UIFrmFeedback", ShowOverHall<mj::UIFrmFeedback>},
    {"UIFrmRiskTips", ShowOverHall<mj::UIFrmRiskTips>},
    {"UIFrmAccountRemove", ShowOverHall<mj::UIFrmAccountRemove>},
    {"UIFrmKefu", ShowOverHall<mj::UIFrmKefu>},
};

GALLERY_ENTRY(UIFrmSetingHelp) {
    Hall();
    Form<mj::UIFrmSeting>()->Show();
    Form<mj::UIFrmSeting>()->btnHelpOnClick();
}

GALLERY_ENTRY(UIFrmPaiHang) {
    Hall();
    auto* f = Form<mj::UIFrmPaiHang>();
    f->Show();
    // The loop below runs to 14, the length of this list; change both together.
    static const char* nicks[] = {"麻坛霸主", "清一色", "杠上开花",   "一条龙", "海底捞月",
                                  "东风不败", "七小对", "雀神小王子", "幺九",   "碰碰胡",
                                  "天胡",     "地胡",   "三元",       "双龙"};
    std::string xml = "<allUserInfo><info>";
    for (int i = 0; i < 14; ++i) {
        // Row 7 belongs to the signed-in player, with 98765400 - 7 * 4321000 = 68518400 points and
        // rank 8. The scores fall steadily and the last, at i = 13, is still positive at 42592400.
        xml += "<userInfo><userId>" + std::to_string(i == 7 ? 1002345 : 1000100 + i) + "</userId><userNick>" +
               nicks[i] + "</userNick><userData>" + std::to_string(98765400 - i * 4321000) +
               "</userData><userRank>" + std::to_string(i + 1) + "</userRank></userInfo>";
    }
    xml += "</info></allUserInfo>";
    f->OnBoardFile(0, xml);
}

GALLERY_ENTRY(UIFrmCharteredRoom) {
    Hall();
    Form<mj::UIFrmCharteredRoom>()->Show();
    Form<mj::UIFrmCharteredRoom>()->btnAddsOnClick(1);
}

GALLERY_ENTRY(UIFrmInputNum) {
    Hall();
    mj::UIFrmCharteredRoom::ShowFrmFindDesk();
    auto* keypad = Form<mj::UIFrmInputNum>();
    // The four presses type 2048, the opening digits of the desk 204816 that the next entry shows.
    keypad->sm_2_click();
    keypad->sm_0_click();
    keypad->sm_4_click();
    keypad->sm_8_click();
}

GALLERY_ENTRY(UIFrmFindDesk) {
    Hall();
    Form<mj::UIFrmFindDesk>()->Show(0, 2, 17, 204816, 200, "清风徐来");
}

GALLERY_ENTRY(UIFrmInputPwd) {
    Hall();
    Form<mj::UIFrmInputPwd>()->Show("输入包房密码", "", "请输入房主告诉你的密码", {}, {}, {});
}
