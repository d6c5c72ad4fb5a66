/*
 * Ties the names used in templates to the C++ members and click handlers of the pay, shop, bag,
 * task and VIP screens, and offers one link object through which other code opens them. Installing
 * registers the types first, then publishes the link through HallFeatures::installed and answers
 * the host's payment call. The link keeps no state of its own: it looks a form up at the moment of
 * the call and drops the request when there is none to show it. Uninstalling withdraws the link
 * and the payment answer but leaves the registrations, which are made once per run.
 */
#include "hall_features/hall_features.h"

#include "data/catalogue.h"
#include "data/game_config.h"
#include "data/res_helper.h"
#include "engine/io/deployment.h"
#include "engine/ui/templates.h"
#include "hall_features/bag/ui_frm_bag_item.h"
#include "hall_features/pay/ios_pay.h"
#include "hall_features/pay/pay_channel.h"
#include "hall_features/pay/ui_frm_pay.h"
#include "hall_features/pay/ui_frm_pay_finish.h"
#include "hall_features/shop/ui_frm_shop.h"
#include "hall_features/shop/ui_frm_shop_buy_item.h"
#include "hall_features/tasks/ui_frm_task.h"
#include "hall_features/vip/ui_frm_vip_prize.h"
#include "platform/platform_services.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

namespace {

using R = eng::FieldReader;

// Several children bound in order: name0, name1, ... at path0, path1, ...
template <class T>
void Children(R& r, std::string_view field, std::vector<T>& out,
              std::initializer_list<std::string_view> paths) {
    // Sized in full before anything is bound, so out[i] exists for each path and no element moves
    // during the loop. Whatever the vector held before is dropped.
    out.assign(paths.size(), T{});
    std::size_t i = 0;
    for (std::string_view p : paths) {
        // The index comes from the position in the list, not from the digits in the path:
        // "ToggleTypes" with tabs/tab1 and tabs/tab2 gives ToggleTypes0 at tabs/tab1 and
        // ToggleTypes1 at tabs/tab2.
        r.Child(std::string(field) + std::to_string(i), out[i], p);
        ++i;
    }
}

class Link final : public HallFeatures {
  public:
    // The room pointer is handed on as it came, null included, so the form has to cope with
    // whatever the caller passes.
    void ShowPayOne(Player& player, int idx, const RoomType* room) override {
        if (auto* f = UIManage::Self().GetFrm<UIFrmPayOne>()) f->Show(player, idx, room);
    }
    // The recharge form is reset only if it exists, but the pay list is emptied either way, before
    // the finish form opens. A credit that arrives with no recharge form therefore still clears
    // the list.
    void RechargeCredited(int coinKind, std::int64_t amount) override {
        if (UiFrmPay* pay = UiFrmPay::Self()) pay->Reset();
        money::myPaylist.clear();
        if (auto* f = UIManage::Self().GetFrm<UIFrmpay_finish>()) f->Show(coinKind, amount);
    }
    void ShowBuyItem(const ShopItem& item) override {
        if (auto* f = UIManage::Self().GetFrm<UIFrmShopBuyItem>()) f->ShowBuyItem(item);
    }
    void ShowExchange() override {
        if (auto* f = UIManage::Self().GetFrm<UIFrmExchange>()) f->Show();
    }
    void ShowGetCoin(std::int64_t amount) override {
        if (auto* f = UIManage::Self().GetFrm<UIFrmGetCoin>()) f->Show(amount);
    }
    void ShowGetCoinText(const std::string& text) override {
        if (auto* f = UIManage::Self().GetFrm<UIFrmGetCoin>()) f->ShowText(text);
    }
    // The state is asked for first and the form is fetched only when it is 1. In any other state
    // the change is not passed on from here.
    void SetTaskItemState(const Task& task) override {
        if (UIManage::Self().GetFrmState<UIFrmTask>() == 1)
            UIManage::Self().GetFrm<UIFrmTask>()->SetTaskItemState(task);
    }
    // AskVipPrize calls this once the server has granted the prize. The same form is shown again
    // before its result, so ShowResult runs on a form that has just been through Show.
    void VipPrizeClaimed() override {
        if (auto* f = UIManage::Self().GetFrm<UIFrmVipPrize>()) {
            f->Show();
            f->ShowResult();
        }
    }
    // Builds one popup entry for each notice, in the order received, and hands them over in a
    // single call, so several prizes arrive as one list. An empty list is handed over too.
    void AddPrizeItems(const std::vector<PrizeNotice>& prizes) override {
        std::vector<PrizePopupEntry> items;
        for (const auto& p : prizes)
            items.push_back({p.title, ResHelper::ItemIcon(p.prize), p.desc, p.prize});
        UIPrizeItem::AddPrizeItem(items);
    }
};

// Built on the first call and alive until the program ends, so the pointer put in
// HallFeatures::installed stays valid. Its address is the same on each call, which is what lets
// UninstallHallFeatures recognise its own link.
Link& TheLink() {
    static Link link;
    return link;
}

// In these tables r.Child takes a field name, the member and the path of a child node, while a
// plain r(name, member) takes a value with no node. The last argument of a registration maps
// handler names to methods. The strings are what templates refer to, so renaming a C++ member does
// not call for a new string, but changing a string does call for changed templates.
void RegisterPay() {
    eng::UITypes::Register<PayItem>("PayItem",
                                    [](PayItem& c, R& r) {
                                        r.Child("lbld", c.lbld, "lbld");
                                        r.Child("lbrmb", c.lbrmb, "price/lbrmb");
                                        // This label lies inside the node that flg2 binds below,
                                        // so moving that node in the template changes both paths.
                                        r.Child("lbdesc", c.lbdesc, "flg2/lbdesc");
                                        r.Child("flg", c.flg, "flg");
                                        r.Child("flg2", c.flg2, "flg2");
                                    },
                                    {{"btnbuy", &PayItem::btnbuy}});
    // Registered by name alone: no fields or handlers are bound for it here.
    eng::UITypes::Register<VipItem>("VipItem");
    UIFrmBase::RegisterForm<UiFrmPay>(
        "UiFrmPay",
        [](UiFrmPay& f, R& r) {
            r.Child("lbNextVipDesc", f.lbNextVipDesc, "top/lbNextVipDesc");
            // Each scroll member sits under its own root, and both roots are bound as well, so the
            // form can reach a page as a whole or only the part inside it.
            r.Child("Scor1", f.Scor1, "root1/Scor1");
            r.Child("Scor2", f.Scor2, "root2/Scor2");
            r.Child("root1", f.root1, "root1");
            r.Child("root2", f.root2, "root2");
            // A plain value, like the two gaps further down, so it has no path.
            r("ScorOffset", f.ScorOffset);
            r.Child("sliVipProgress", f.sliVipProgress, "top/sliVipProgress");
            r.Child("lbLaiDou", f.lbLaiDou, "top/diamond/lbLaiDou");
            r.Child("lbMoney", f.lbMoney, "top/coin/lbMoney");
            r.Child("lbvip", f.lbvip, "top/vip/lbvip");
            // The order of the tabs fixes their index in the vector, so form code that indexes
            // ToggleTypes depends on it.
            Children(r, "ToggleTypes", f.ToggleTypes, {"tabs/tab1", "tabs/tab2"});
            r("VipItemGap", f.VipItemGap);
            r("PayItemGap", f.PayItemGap);
            r.Child("adTips", f.adTips, "root1/adTips");
        },
        {{"OnCheck", &UiFrmPay::OnCheck}, {"close", &UiFrmPay::close}, {"payResult", &UiFrmPay::payResult}});
    eng::UITypes::Register<PayChannel>("PayChannel",
                                       [](PayChannel& c, R& r) { r.Child("ico", c.ico, "ico"); },
                                       {{"btnbuy", &PayChannel::btnbuy}});
    UIFrmBase::RegisterForm<UIFrmPayChannel>(
        "UIFrmPayChannel",
        [](UIFrmPayChannel& f, R& r) {
            r.Child("Scor", f.Scor, "Scor");
            // These paths count from 0, so the number in the path and the index agree here, unlike
            // the tabs of the recharge form. A fourth channel button needs a fourth path, since
            // the list alone sets the vector's size.
            Children(r, "PayChannelList", f.PayChannelList, {"Scor/btn0", "Scor/btn1", "Scor/btn2"});
        },
        {{"close", &UIFrmPayChannel::close}});
    UIFrmBase::RegisterForm<UIFrmPayOne>("UIFrmPayOne",
                                         [](UIFrmPayOne& f, R& r) { r.Child("adTips", f.adTips, "adTips"); },
                                         {{"buyld", &UIFrmPayOne::buyld},
                                          {"sm_close", &UIFrmPayOne::sm_close},
                                          {"payResult", &UIFrmPayOne::payResult}});
    // The template holds two separate panels, finish0 and finish1. The first has three steps
    // beneath it, the second just its own pair of labels.
    UIFrmBase::RegisterForm<UIFrmpay_finish>(
        "UIFrmpay_finish",
        [](UIFrmpay_finish& f, R& r) {
            r.Child("finish0", f.finish0, "finish0");
            r.Child("lbtip", f.lbtip, "finish0/lbtip");
            r.Child("lbgift", f.lbgift, "finish0/lbgift");
            r.Child("finish1", f.finish1, "finish1");
            // The labels of the second panel have members of their own, so text set on lbtip or
            // lbgift does not appear in finish1.
            r.Child("lbtip1", f.lbtip1, "finish1/lbtip1");
            r.Child("lbgift1", f.lbgift1, "finish1/lbgift1");
            // btns[0] is the yes button and btns[1] the no button. Swapping the paths would swap
            // them for any code that goes by index.
            Children(r, "btns", f.btns, {"finish0/step1/btnYes", "finish0/step1/btnNo"});
            r.Child("step1", f.step1, "finish0/step1");
            r.Child("step2_yes", f.step2_yes, "finish0/step2_yes");
            r.Child("step3_no", f.step3_no, "finish0/step3_no");
            // The labels of the two later steps share the node name lb, and only the parent in the
            // path tells them apart.
            r.Child("step2_lb", f.step2_lb, "finish0/step2_yes/lb");
            r.Child("step3_lb", f.step3_lb, "finish0/step3_no/lb");
        },
        {{"btn_yes", &UIFrmpay_finish::btn_yes},
         {"btn_goback", &UIFrmpay_finish::btn_goback},
         {"btn_no", &UIFrmpay_finish::btn_no},
         {"ChangeCoin", &UIFrmpay_finish::ChangeCoin},
         {"sm_close", &UIFrmpay_finish::sm_close}});
}

void RegisterShop() {
    eng::UITypes::Register<UIShopItem>("UIShopItem",
                                       [](UIShopItem& c, R& r) {
                                           r.Child("lbName", c.lbName, "lbName");
                                           r.Child("lbDesc", c.lbDesc, "lbDesc");
                                           r.Child("lbCoin", c.lbCoin, "lbCoin");
                                           // Field name and node name differ here: TexIco is found
                                           // at ico and TexCoin at coinIco. Both strings matter,
                                           // the first as the field's name and the second as its
                                           // place.
                                           r.Child("TexIco", c.TexIco, "ico");
                                           r.Child("TexCoin", c.TexCoin, "coinIco");
                                       },
                                       {{"BtnBuy_OnClick", &UIShopItem::BtnBuy_OnClick}});
    UIFrmBase::RegisterForm<UIFrmShop>(
        "UIFrmShop",
        [](UIFrmShop& f, R& r) {
            r.Child("itemRoot", f.itemRoot, "itemRoot");
            // Binds the lb node inside top/coin, not the coin node itself, and does the same for
            // the diamonds.
            r.Child("coin", f.coin, "top/coin/lb");
            r.Child("diamond", f.diamond, "top/diamond/lb");
            // Position and clip offset of the item root are plain values, so the layout can be set
            // from the template without touching the code.
            r("ItemRootPosX", f.ItemRootPosX);
            r("ItemRootPosY", f.ItemRootPosY);
            r("ItemRootClipOffsetX", f.ItemRootClipOffsetX);
            r("ItemRootClipOffsetY", f.ItemRootClipOffsetY);
        },
        {{"btnClose", &UIFrmShop::btnClose}, {"sm_bag_click", &UIFrmShop::sm_bag_click}});
    UIFrmBase::RegisterForm<UIFrmShopBuyItem>("UIFrmShopBuyItem",
                                              [](UIFrmShopBuyItem& f, R& r) {
                                                  r.Child("lbName", f.lbName, "lbName");
                                                  r.Child("lbDesc", f.lbDesc, "lbDesc");
                                                  r.Child("lbMyCoin", f.lbMyCoin, "lbMyCoin");
                                                  r.Child("lbUnitPrice", f.lbUnitPrice, "lbUnitPrice");
                                                  r.Child("lbAllPrice", f.lbAllPrice, "lbAllPrice");
                                                  // The VIP price, its title, the tip, the star and
                                                  // NoVip all lie under the one vip node, so renaming
                                                  // that node breaks five paths at once.
                                                  r.Child("lbVipPriceTitle", f.lbVipPriceTitle,
                                                          "vip/lbVipPriceTitle");
                                                  r.Child("lbVipPrice", f.lbVipPrice, "vip/lbVipPrice");
                                                  r.Child("lbVipTip", f.lbVipTip, "vip/lbVipTip");
                                                  r.Child("lbVipTipStar", f.lbVipTipStar, "vip/star");
                                                  r.Child("lbResult", f.lbResult, "lbResult");
                                                  // The input field is nested in count, next to
                                                  // nothing else bound here; the add and subtract
                                                  // buttons reach the form through their handlers and
                                                  // have no members.
                                                  r.Child("InputCount", f.InputCount, "count/InputCount");
                                                  r.Child("TextItem", f.TextItem, "ico");
                                                  r.Child("NoVip", f.NoVip, "vip/NoVip");
                                              },
                                              {{"btnAdd", &UIFrmShopBuyItem::btnAdd},
                                               {"btnSub", &UIFrmShopBuyItem::btnSub},
                                               {"btnBuyItem", &UIFrmShopBuyItem::btnBuyItem},
                                               {"btnClose", &UIFrmShopBuyItem::btnClose}});
    // A form of its own, registered apart from the buying form, with its own name and description
    // labels under the same field names.
    UIFrmBase::RegisterForm<UIFrmBuyResult>("UIFrmBuyResult",
                                            [](UIFrmBuyResult& f, R& r) {
                                                r.Child("lbName", f.lbName, "lbName");
                                                r.Child("lbDesc", f.lbDesc, "lbDesc");
                                                r.Child("UITextureItem", f.UITextureItem, "ico");
                                            },
                                            {{"HiddenBuyResult", &UIFrmBuyResult::HiddenBuyResult}});
}

// Covers the exchange form as well as the bag, the one that ShowExchange opens.
void RegisterBag() {
    eng::UITypes::Register<UIBagItem>("UIBagItem",
                                      [](UIBagItem& c, R& r) {
                                          // The member is called back but the node is bg.
                                          r.Child("back", c.back, "bg");
                                          r.Child("itemico", c.itemico, "ico");
                                          r.Child("itemCount", c.itemCount, "count");
                                          r.Child("Ani", c.Ani, "ani");
                                      },
                                      {{"SelectItem", &UIBagItem::SelectItem}});
    UIFrmBase::RegisterForm<UIFrmBagItem>("UIFrmBagItem",
                                          [](UIFrmBagItem& f, R& r) {
                                              r.Child("lbItemInfo", f.lbItemInfo, "info/lbItemInfo");
                                              r.Child("bagItemRoot", f.bagItemRoot, "grid/bagItemRoot");
                                              // The use button is bound as a member as well as
                                              // through btnUseOnClick, so the form can act on the
                                              // button itself and not just hear its clicks.
                                              r.Child("btnUse", f.btnUse, "info/btnUse");
                                          },
                                          {{"btnUseOnClick", &UIFrmBagItem::btnUseOnClick},
                                           {"btnCloseOnClick", &UIFrmBagItem::btnCloseOnClick}});
    UIFrmBase::RegisterForm<UIFrmExchange>("UIFrmExchange",
                                           [](UIFrmExchange& f, R& r) {
                                               r.Child("diamondInput", f.diamondInput, "diamondInput");
                                               r.Child("curDiamondNum", f.curDiamondNum, "curDiamondNum");
                                               r.Child("diamondDesc", f.diamondDesc, "diamondDesc");
                                               r.Child("desc", f.desc, "desc");
                                           },
                                           {{"btnOK", &UIFrmExchange::btnOK},
                                            {"btnMax", &UIFrmExchange::btnMax},
                                            {"btnClose", &UIFrmExchange::btnClose}});
}

void RegisterTasks() {
    // The three labels that all the row types share. The auto parameter lets one lambda serve
    // unrelated classes, provided each has members with exactly these names.
    auto rowFields = [](auto& c, R& r) {
        r.Child("lbTaskName", c.lbTaskName, "lbTaskName");
        r.Child("lbTaskDesc", c.lbTaskDesc, "lbTaskDesc");
        r.Child("lbTaskFinish", c.lbTaskFinish, "lbTaskFinish");
    };
    // rowFields is captured by value, here and in the two rows below. It is a local of this
    // function, so a reference to it would dangle if the binder ran after the function had
    // returned.
    eng::UITypes::Register<UITaskItem>("UITaskItem",
                                       [rowFields](UITaskItem& c, R& r) {
                                           rowFields(c, r);
                                           // Kept out of rowFields because the activity row binds
                                           // no prize value.
                                           r.Child("lbTaskPrizeVal", c.lbTaskPrizeVal, "lbTaskPrizeVal");
                                           r.Child("btnDoTask", c.btnDoTask, "btnDoTask");
                                           r.Child("btnPrize", c.btnPrize, "btnPrize");
                                       },
                                       {{"btnDoTaskOnClick", &UITaskItem::btnDoTaskOnClick},
                                        {"btnPrizeOnClick", &UITaskItem::btnPrizeOnClick}});
    // This row has a progress bar in place of buttons, so no handlers are registered for it.
    eng::UITypes::Register<UIAchicItem>("UIAchicItem", [rowFields](UIAchicItem& c, R& r) {
        rowFields(c, r);
        r.Child("lbTaskPrizeVal", c.lbTaskPrizeVal, "lbTaskPrizeVal");
        r.Child("sptBack", c.sptBack, "bg");
        r.Child("ProgressBar", c.ProgressBar, "ProgressBar");
    });
    eng::UITypes::Register<UIActivityItem>("UIActivityItem",
                                           [rowFields](UIActivityItem& c, R& r) {
                                               rowFields(c, r);
                                               // Named like a label field, but its node is img.
                                               r.Child("lbTaskImg", c.lbTaskImg, "img");
                                               r.Child("btnDoTask", c.btnDoTask, "btnDoTask");
                                               r.Child("btnPrize", c.btnPrize, "btnPrize");
                                               r.Child("sptBack", c.sptBack, "bg");
                                           },
                                           {{"btnDoTaskOnClick", &UIActivityItem::btnDoTaskOnClick},
                                            {"btnPrizeOnClick", &UIActivityItem::btnPrizeOnClick}});
    UIFrmBase::RegisterForm<UIFrmTask>(
        "UIFrmTask",
        [](UIFrmTask& f, R& r) {
            // Start position, step, clip offset and gap of the rows are plain values read by name.
            r("BeginItemPosX", f.BeginItemPosX);
            r("BeginItemPosY", f.BeginItemPosY);
            r("ItemPosX", f.ItemPosX);
            r("ItemPosY", f.ItemPosY);
            r("ItemClipOffsetX", f.ItemClipOffsetX);
            r("ItemClipOffsetY", f.ItemClipOffsetY);
            r("ItemGap", f.ItemGap);
            // Three tabs, so valid indexes are 0 to 2, and tabs/tab3 is ToggleTypes2.
            Children(r, "ToggleTypes", f.ToggleTypes, {"tabs/tab1", "tabs/tab2", "tabs/tab3"});
            r.Child("TaskItemRoot", f.TaskItemRoot, "TaskItemRoot");
        },
        {{"OnCheck", &UIFrmTask::OnCheck}, {"btnClose", &UIFrmTask::btnClose}});
    UIFrmBase::RegisterForm<UIFrmActivity>("UIFrmActivity",
                                           [](UIFrmActivity& f, R& r) {
                                               // The activity list has no tabs and no horizontal
                                               // start; it takes a scale and a height for its rows
                                               // instead of a gap.
                                               r("BeginItemPosY", f.BeginItemPosY);
                                               r("ItemScale", f.ItemScale);
                                               r("ItemHeight", f.ItemHeight);
                                               r.Child("ActivityItemRoot", f.ActivityItemRoot,
                                                       "ActivityItemRoot");
                                           },
                                           {{"btnClose", &UIFrmActivity::btnClose}});
}

void RegisterVip() {
    UIFrmBase::RegisterForm<UIFrmVipPrize>(
        "UIFrmVipPrize",
        [](UIFrmVipPrize& f, R& r) {
            // Six levels counted from 1 go into a vector counted from 0, so the toggle for level n
            // is at index n - 1: levels/vip4 becomes mUIToggle3.
            Children(
                r, "mUIToggle", f.mUIToggle,
                {"levels/vip1", "levels/vip2", "levels/vip3", "levels/vip4", "levels/vip5", "levels/vip6"});
            r.Child("lbNextVipDesc", f.lbNextVipDesc, "progress/lbNextVipDesc");
            r.Child("lbNextVipVal", f.lbNextVipVal, "progress/lbNextVipVal");
            // Uses the same offset as the toggles, so one index picks the toggle and the claim
            // button with the same number. Adding a level means extending both lists together.
            Children(
                r, "btnPrizeArr", f.btnPrizeArr,
                {"claims/btn1", "claims/btn2", "claims/btn3", "claims/btn4", "claims/btn5", "claims/btn6"});
            r.Child("sliVipProgress", f.sliVipProgress, "progress/sliVipProgress");
            r.Child("prizeContent", f.prizeContent, "prizeContent");
        },
        {{"UIToggleCheck", &UIFrmVipPrize::UIToggleCheck},
         {"btnPrizeOnClick", &UIFrmVipPrize::btnPrizeOnClick},
         {"btnRechargeOnClick", &UIFrmVipPrize::btnRechargeOnClick},
         {"btnClose", &UIFrmVipPrize::btnClose}});
    UIFrmBase::RegisterForm<UIFrmVipPrizeResult>(
        "UIFrmVipPrizeResult",
        [](UIFrmVipPrizeResult& f, R& r) {
            // Icons and amounts are parallel lists: ItemIco[i] and lbNum[i] belong to the same
            // prize node. There are four places, p0 to p3, so an index above 3 is out of range.
            Children(r, "ItemIco", f.ItemIco,
                     {"prizes/p0/ico", "prizes/p1/ico", "prizes/p2/ico", "prizes/p3/ico"});
            Children(r, "lbNum", f.lbNum,
                     {"prizes/p0/num", "prizes/p1/num", "prizes/p2/num", "prizes/p3/num"});
            r.Child("UISpriteLevel", f.UISpriteLevel, "level");
        },
        {{"btnClose", &UIFrmVipPrizeResult::btnClose}});
    // One form serves both ShowGetCoin, which passes an amount, and ShowGetCoinText, which passes
    // finished text.
    UIFrmBase::RegisterForm<UIFrmGetCoin>("UIFrmGetCoin",
                                          [](UIFrmGetCoin& f, R& r) {
                                              r.Child("msg", f.msg, "msg");
                                              r.Child("baseImg", f.baseImg, "baseImg");
                                              r.Child("transRoot", f.transRoot, "transRoot");
                                          },
                                          {{"sm_close_click", &UIFrmGetCoin::sm_close_click}});
    // Registered as a form despite its name. AddPrizeItems feeds it through a call on the class,
    // without asking the form manager for an instance.
    UIFrmBase::RegisterForm<UIPrizeItem>("UIPrizeItem",
                                         [](UIPrizeItem& f, R& r) {
                                             r.Child("lbTitle", f.lbTitle, "lbTitle");
                                             r.Child("lbDesc", f.lbDesc, "lbDesc");
                                             r.Child("Texture", f.Texture, "ico");
                                         },
                                         {{"btn_OnClick", &UIPrizeItem::btn_OnClick}});
}

}  // namespace

// The work hangs on the initialiser of a local static, which runs on the first call only. Later
// calls return without registering any type a second time, so it may be called directly as well as
// through InstallHallFeatures.
void RegisterHallFeatureForms() {
    static const bool done = [] {
        RegisterPay();
        RegisterShop();
        RegisterBag();
        RegisterTasks();
        RegisterVip();
        return true;
    }();
    (void)done;
}

// Registration comes first so that the form types are known before anyone can reach them through
// the link.
void InstallHallFeatures() {
    RegisterHallFeatureForms();
    HallFeatures::installed = &TheLink();
    // Captures nothing and looks the form up when the host answers, so a form closed in the
    // meantime leaves no stale pointer behind.
    PlatformServices::Get().doPay = [](const std::string& custom) {
        // A host answer with no recharge form, or before an amount was chosen, pays for nothing.
        if (UiFrmPay* pay = UiFrmPay::Self()) pay->DoPay(custom);
    };
    if (GameConfig::PlatformCode == Platform::kIPhone) IosPay::InitDicPayInfo();
}

// Clears the link only while it is still this one, so another implementation installed since then
// stays in place. The payment answer is cleared in any case. A later install sets both again.
void UninstallHallFeatures() {
    if (HallFeatures::installed == &TheLink()) HallFeatures::installed = nullptr;
    PlatformServices::Get().doPay = nullptr;
}

}  // namespace mj
