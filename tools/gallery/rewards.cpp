// Gallery entries for the reward features: the treasure-box icon and panel (counting, ready and
// the reward scene), the advert forms, the gift-pack popup, share and privilege, the fortune
// worship and the ticket exchange with its detail and contact panels.

#include "data/desk.h"
#include "data/game_config.h"
#include "data/player.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/render/texture.h"
#include "hall_features/ads/ad_manager.h"
#include "hall_features/ads/ui_frm_ad_daily_gift_bag.h"
#include "hall_features/fortune/caishen.h"
#include "hall_features/gift_packs/ui_frm_libao_dl.h"
#include "hall_features/rewards/install.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/share/share_manager.h"
#include "hall_features/share/ui_frm_share.h"
#include "hall_features/tickets/ticket_exchange.h"
#include "hall_features/treasure_box/bao_xiang_icon.h"
#include "hall_features/treasure_box/bao_xiang_manager.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"
#include "table_hud/hud_self.h"
#include "tools/gallery/gallery.h"
#include "ui/dialogs/ui_frm_bg.h"
#include "ui/lobby/ui_manage.h"
#include "web/arr_operations.h"

namespace {

using namespace mj;

// The common first step of this file's entries, reached directly or through BoxState() and
// TicketState(). It must come before an entry's own Show() calls, since it hides the forms, the
// treasure box and the icon.
UIManage& Fresh() {
    UIManage* m = UIManage::Create();
    m->HideAll();
    if (auto* back = UIFrmBase::backImg()) back->node()->SetActive(false);
    ConstString::Init();
    // A fallback for a text table with fewer than two coin names; a table that has both is kept as
    // it is.
    if (ConstString::CoinName.size() < 2) ConstString::CoinName = {"金币", "钻石"};
    // Comes before the first request for the box or a reward form, so that their types are known
    // by then. It runs again for each entry and so has to bear repeated calls.
    RegisterRewardTypes();
    // The treasure box and its icon live outside the form manager, so its HideAll leaves them up.
    if (auto* frm = BaoXiangManager::Frm()) {
        // The reward scene is put away separately from the panel, so that it is not still up when
        // the panel opens again after the UIFrmBaoXiangReward entry.
        frm->HideReward();
        frm->Hide();
    }
    if (auto* icon = BaoXiangManager::Icon()) icon->Hide();
    if (auto* bg = m->GetFrm<UIFrmBG>()) {
        bg->Hide();
        bg->Show(false);
    }
    // Makes sure the players exist but fills in none of their values, so a form that reads the
    // player shows what earlier entries left.
    Desk::InitDeskPlayer();
    return *m;
}

// A player in the middle room with the box of that room loaded. The box's icon keeps to the table
// HUD's screen corner, so the HUD's types come first.
BaoXiangManager& BoxState(int done, int need, bool overLimit = false) {
    Fresh();
    RegisterTableHudTypes();
    RoomType room;
    room.RoomIndex = 2;
    // The list is cut down to this one room, and currRoomInfo below must name the same index, 2,
    // for the current room to be found in it.
    Room::RoomList = {room};
    Room::currRoomInfo.roomIndex = 2;
    GameConfig::TicketExchangeEnable = 1;
    auto& m = BaoXiangManager::Self();
    m.BoxInfoList = {BaoXiangBoxInfo{2, "初级宝箱", 1, 3, 1, 0, 0, 0, 1, 0, 0, 1, "", 2}};
    // need goes into the single progress step here and done into UserJd below. SetDoneNeed() is
    // called after both are stored, because it can only work from what is already there.
    // BoxState(2, 3) stands for two hands of three, BoxState(3, 3) for a full count.
    m.JdConfList = {BaoXiangJdConf{1, 1, need, 0}};
    m.UserJd = BaoXiangUserJd{100001, 2, done, overLimit ? 0 : 1, 0, 0, 0, 2};
    m.BoxPrizeData = BaoXiangBoxPrizeData{
        {{1, 1, 10000, 1500, 0, 1}, {2, 1, 3, 2, 0, 1}, {3, 1, 10001, 5, 0, 1}, {4, 1, 10000, 800, 0, 1}},
        {10000, 200}};
    (void)m.SetDoneNeed();
    // The box is not opened through the form manager, so it is told here where to hang, before an
    // entry calls Show().
    m.SetParent(rewards::FormRoot());
    return m;
}

}  // namespace

GALLERY_ENTRY(BaoXiangIcon) {
    BoxState(3, 3);
    BaoXiangManager::Icon()->Show();
}

GALLERY_ENTRY(UIFrmBaoXiang) {
    BoxState(2, 3);
    BaoXiangManager::Icon()->Show();
    BaoXiangManager::Frm()->Show();
}

// The same panel as in the entry above, but with done equal to need, which makes the box ready to
// open.
GALLERY_ENTRY(UIFrmBaoXiangReady) {
    BoxState(3, 3);
    BaoXiangManager::Frm()->Show();
}

// Registered by hand because GALLERY_ENTRY keeps the default settling time of 1 second; this scene
// is given 3 before its picture is taken.
static const GalleryRegistration kRewardScene(
    "UIFrmBaoXiangReward",
    [] {
        BoxState(3, 3);
        auto* frm = BaoXiangManager::Frm();
        frm->Show();
        // The 10000 and 1500 repeat the first prize that BoxState() loads, so the scene hands out
        // something the box really lists. The panel is shown first, as the scene plays on it.
        frm->ShowReward(1, BaoXiangBoxPrize{2, 1, 10000, 1500, 0, 1});
    },
    3.0f);

GALLERY_ENTRY(UIFrmBaoXiangDetail) {
    BoxState(2, 3);
    auto* frm = BaoXiangManager::Frm();
    frm->Show();
    frm->ShowDetail(1);
}

GALLERY_ENTRY(UIFrmAdDailyGiftBag) {
    AdGetConfInfo info;
    info.count = 1;
    info.rmb = 6;
    // The ids are strings in this structure, though the share and privilege prizes below write the
    // same ids as numbers.
    info.bonus.entries = {{"10000", 1000}, {"10001", 2}, {"1000", 1}};
    Fresh().GetFrm<UIFrmAdDailyGiftBag>()->Show(info);
}

// The advert reaches the form decoded: the lobby's picture download decodes it as it arrives,
// before the form is handed it.
std::shared_ptr<eng::Texture>& Advert() {
    // A local static, so it exists whenever it is first asked for, regardless of the order in
    // which the files are initialised. It is null until the preparation below has run, which
    // main.cpp does before the first entry.
    static std::shared_ptr<eng::Texture> advert;
    return advert;
}
// Only queues the work during static initialisation. The texture itself is loaded later, when the
// client has started.
[[maybe_unused]] const GalleryPreparation kAdvert([] { Advert() = eng::Texture::Load(MJ_GALLERY_ADVERT); });

GALLERY_ENTRY(UIFrmAds) {
    Fresh();
    auto* f = UIManage::Self().GetFrm<UIFrmAds>();
    f->SetAds(Advert(), "https://example.com/first-recharge");
    f->Show();
}

GALLERY_ENTRY(UIFrmLibaoDl) {
    web::Json_GetPrize_LoginPrize info;
    web::Login_InputInfo pack;
    pack.s1 = "首充6元即得以下豪礼";
    pack.s2 = "每个账号限购一次";
    pack.s3 = "新手礼包";
    pack.s6 = "6元购买";
    pack.tools = std::vector<web::LoginPrizeItem>{{"0", "30000", "0", "", "金币x30000", ""},
                                                  {"0", "20", "1", "", "钻石x20", ""},
                                                  {"1", "5", "1000", "", "话费券x5", ""}};
    // The login view gets its pack in arr11; the daily view in the next entry gets a plain list of
    // items in arr10. The second argument of Show() must match the member that was filled.
    info.arr11 = pack;
    Fresh().GetFrm<UIFrmLibaoDl>()->Show(info, UIFrmLibaoDl::kShowLogin);
}

GALLERY_ENTRY(UIFrmLibaoDlDaily) {
    web::Json_GetPrize_LoginPrize info;
    info.arr10 = std::vector<web::LoginPrizeItem>{{"0", "500", "0", "", "第1天 500", ""},
                                                  {"0", "1000", "0", "", "第2天 1000", ""},
                                                  {"0", "1500", "0", "", "第3天 1500", ""},
                                                  {"0", "2", "1", "", "第4天 钻石x2", ""}};
    Fresh().GetFrm<UIFrmLibaoDl>()->Show(info, UIFrmLibaoDl::kShowDaily);
}

GALLERY_ENTRY(UIFrmShare) {
    Fresh();
    auto& m = ShareManager::Self();
    // Stored in the manager before the form opens, so it has its prizes without waiting for a
    // server; the privilege entry does the same.
    m.Data = ShareInitData{1, std::vector<SharePrize>{{10000, 800}, {1000, 1}}, ShareInfo{"", "", ""}};
    UIManage::Self().GetFrm<UIFrmShare>()->Show();
}

GALLERY_ENTRY(UIFrmPrivilege) {
    Fresh();
    auto& m = PrivilegeManager::Self();
    m.Data = PrivilegeInitData{0, std::vector<PrivilegePrize>{{10000, 1500}, {10001, 2}}, PrivilegeInfo{"p"}};
    UIManage::Self().GetFrm<UIFrmPrivilege>()->Show();
}

GALLERY_ENTRY(Caishen) {
    Fresh().GetFrm<Caishen>()->ShowIdx(Caishen::kOpen, "");
}

namespace {
void TicketState() {
    Fresh();
    auto& m = TicketExchangeManager::Self();
    m.ItemVal = 30;
    // The manager outlives the entries, and four of them load this list. Without the clearing,
    // each would add another five rows.
    m.InfoList.clear();
    const char* names[] = {"10元话费", "20元话费", "50元话费", "100元话费", "200元话费"};
    const int prices[] = {10, 20, 50, 100, 200};
    // Five is the length of both arrays above. The rows get autoid 201 to 205, g_left 999, 799,
    // 599, 399 and 199, and u_type 1, 2, 3, 4 and 1 again. With my_val at 30, the prices 10 and 20
    // are within reach and the other three are not.
    for (int i = 0; i < 5; ++i) {
        TicketExchangeInfo t;
        t.autoid = 201 + i;
        t.type = 2;
        t.ex_item = 1000;
        t.ex_val = prices[i];
        t.my_val = 30;
        t.g_left = 999 - i * 200;
        t.u_left = 5;
        t.u_type = 1 + i % 4;
        t.name = names[i];
        t.info = "兑换后3个工作日内充值到您登记的手机号，请确认号码无误。";
        m.InfoList.push_back(t);
    }
}

// The exchange form open on a tab, the sample prizes loaded; the contact on file, when given.
UIFrmTicketExchange* TicketsOn(int tab, const TicketExchangeContact* contact = nullptr) {
    TicketState();
    // With no contact given, the manager keeps the one it has.
    if (contact) TicketExchangeManager::Self().Contact = *contact;
    auto* frm = UIManage::Self().GetFrm<UIFrmTicketExchange>();
    // The qualified call runs the base class's Show() and bypasses any version the exchange form
    // has of its own. Entries that want the list filled call ShowCallback() next, which is why
    // CurrType is set before returning.
    frm->UIFrmBase::Show();
    frm->CurrType = tab;
    return frm;
}

const TicketExchangeContact kPhoneOnFile{100001, "13800001234", "", ""};

}  // namespace

GALLERY_ENTRY(UIFrmTicketExchange) {
    TicketsOn(TicketExchangeManager::kTypePhone)->ShowCallback();
}

GALLERY_ENTRY(UITicketExchangeItemDetail) {
    auto* frm = TicketsOn(TicketExchangeManager::kTypePhone);
    frm->ShowCallback();
    // The second sample, autoid 202: the 20元话费 prize at a price of 20.
    frm->ShowDetail(TicketExchangeManager::Self().InfoList[1]);
}

GALLERY_ENTRY(UITicketExchangeContactAddress) {
    TicketsOn(TicketExchangeManager::kTypeAddress, &kPhoneOnFile)
        ->ShowContact(TicketExchangeManager::kTypeAddress, 301);
}

GALLERY_ENTRY(UITicketExchangeContactTel) {
    auto* frm = TicketsOn(TicketExchangeManager::kTypePhone, &kPhoneOnFile);
    frm->ShowCallback();
    // 201 is the autoid of the first sample prize that TicketState() loads.
    frm->ShowContact(TicketExchangeManager::kTypePhone, 201);
}
