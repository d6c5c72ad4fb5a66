/*
 * Fills the profile card from a Player and reacts to its buttons. Registration binds widgets and
 * handler names, and Init then lays out the edit menu once and starts watching for late gift
 * icons. Open and RefreshIfShown both lead to Show(Player&), which writes the widgets, hands the
 * car to ShowCar and makes the form visible last. The form keeps no pointer to the player, so a
 * refresh has to fetch one again. What it does remember is giftIds, which Show writes and the icon
 * watch reads to find the slot for an arriving picture.
 */
#include "ui/profile/ui_frm_playerinfo.h"

#include <fmt/format.h>

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/text_tables.h"
#include "engine/ui/sprites.h"
#include "ui/hall/head_picture.h"
#include "ui/hall/lobby_link.h"
#include "ui/hall/ui_frm_laba.h"
#include "ui/hall/ui_frm_system.h"
#include "ui/lobby/ui_manage.h"
#include "ui/profile/edit_forms.h"

namespace mj {

// Nothing reads this constant; its initialiser registers the form during static initialisation.
// The handler names are plain strings, so a renamed method needs its entry here kept in step by
// hand.
[[maybe_unused]] static const bool kRegistered = UIFrmBase::RegisterForm<UIFrmPlayerinfo>(
    "UIFrmPlayerinfo",
    [](UIFrmPlayerinfo& f, eng::FieldReader& r) {
        r.Child("lbUID", f.lbUID, "card/uid");
        r.Child("lbNick", f.lbNick, "card/nick");
        r.Child("lbSex", f.lbSex, "card/sex");
        r.Child("lbMeili", f.lbMeili, "card/charm/num");
        r.Child("lbWinRate", f.lbWinRate, "card/winrate");
        r.Child("carTime", f.carTime, "car/time");
        r.Child("carRoot", f.carRoot, "car");
        r.Child("carName", f.carName, "car/name");
        r.Child("carTrans", f.carTrans, "card/car");
        // The index is the position on the card, not the coin kind: Show puts kind 5 into
        // coins/coin2.
        for (int i = 0; i < 3; ++i) {
            r.Child("lbCoinNum" + std::to_string(i), f.lbCoinNum[static_cast<std::size_t>(i)],
                    "coins/coin" + std::to_string(i) + "/num");
        }
        r.Child("lbVipLV", f.lbVipLV, "card/head/vip");
        r.Child("icoMeili", f.icoMeili, "card/charm/ico");
        r.Child("icoBaseLV", f.icoBaseLV, "card/rank");
        for (int i = 0; i < UIFrmPlayerinfo::kStars; ++i) {
            r.Child("star" + std::to_string(i), f.icoLvStar[static_cast<std::size_t>(i)],
                    "card/stars/s" + std::to_string(i));
        }
        r.Child("lbSigntxt", f.lbSigntxt, "sign/input");
        r.Child("imgHead", f.imgHead, "card/head/img");
        r.Child("imgHead_web", f.imgHead_web, "card/head/web");
        for (int i = 0; i < UIFrmPlayerinfo::kGiftSlots; ++i) {
            const std::string slot = "gifts/g" + std::to_string(i);
            const auto k = static_cast<std::size_t>(i);
            r.Child("gift" + std::to_string(i), f.giftSlots[k], slot);
            r.Child("giftNum" + std::to_string(i), f.lbGiftNum[k], slot + "/num");
            r.Child("giftName" + std::to_string(i), f.lbGiftName[k], slot + "/name");
            r.Child("giftIcon" + std::to_string(i), f.icoGiftArr[k], slot + "/ico");
        }
        r.Child("btnArrRoot", f.btnArrRoot, "menu");
    },
    {{"ShowBtnArr", &UIFrmPlayerinfo::ShowBtnArr},
     {"sm_btn0_click", &UIFrmPlayerinfo::sm_btn0_click},
     {"sm_btn1_click", &UIFrmPlayerinfo::sm_btn1_click},
     {"sm_btn2_click", &UIFrmPlayerinfo::sm_btn2_click},
     {"sm_btn3_click", &UIFrmPlayerinfo::sm_btn3_click},
     {"sm_btn4_click", &UIFrmPlayerinfo::sm_btn4_click},
     {"sm_CloseClick", &UIFrmPlayerinfo::sm_CloseClick},
     {"sm_Login_click", &UIFrmPlayerinfo::sm_Login_click},
     {"sm_Bag_click", &UIFrmPlayerinfo::sm_Bag_click},
     {"sm_car_click", &UIFrmPlayerinfo::sm_car_click}});

// The casts come before the division, since integer division would give 0 for nearly every player.
// Two wins and one loss give 0.6667 and so "66.67%". The test on games avoids 0/0, which would
// print as not-a-number.
std::string UIFrmPlayerinfo::WinRateText(std::int64_t wins, std::int64_t losses) {
    const std::int64_t games = wins + losses;
    const float r = games >= 1 ? static_cast<float>(wins) / static_cast<float>(games) : 0.0f;
    return fmt::format("{:.2f}%", r * 100.0f);
}

// The stars start again every five levels: level 4 gives 4 % 5 + 1 = 5 stars, level 5 gives 1 and
// level 7 gives 3. The range 1 to 5 holds as long as the level is not negative.
int UIFrmPlayerinfo::StarCount(std::int64_t growth) {
    return GameSDK::GetVIPLevel(growth) % kStars + 1;
}

void UIFrmPlayerinfo::Open(Player& p) {
    if (!UIManage::Exists()) return;
    auto& m = UIManage::Self();
    if (m.GetFrmState<UIFrmLaba>() == 1) m.GetFrm<UIFrmLaba>()->Hide();
    if (m.GetFrmState<UIFrmSystem>() == 1) m.GetFrm<UIFrmSystem>()->Hide();
    if (auto* f = m.GetFrm<UIFrmPlayerinfo>()) f->Show(p);
}

// The refill uses the player at Desk index 0. As it runs the whole of Show, it also closes the
// edit menu if that was open.
void UIFrmPlayerinfo::RefreshIfShown() {
    if (!UIManage::Exists() || UIManage::Self().GetFrmState<UIFrmPlayerinfo>() != 1) return;
    if (Player* p = Desk::At(0)) UIManage::Self().GetFrm<UIFrmPlayerinfo>()->Show(*p);
}

void UIFrmPlayerinfo::Init() {
    UIFrmBase::Init();
    // A gift's icon that was still on its way when the card was filled.
    icons_.Items([self = eng::Ref<UIFrmPlayerinfo>(this)](const ItemSrc& arrived) {
        // The picture may arrive after the form is gone or hidden, so both are checked before a
        // slot is touched.
        UIFrmPlayerinfo* f = self.get();
        if (!f || !f->Visible()) return;
        for (std::size_t i = 0; i < f->icoGiftArr.size(); ++i) {
            // Slots are matched by gift id, not by the order of requests, so an icon for a gift
            // that has since left the card finds no slot.
            if (f->giftIds[i] != arrived.Srcid) continue;
            if (auto* ico = f->icoGiftArr[i].get()) ResHelper::ShowPicture(*ico, arrived.GetItemIco());
        }
    });
    // Without a menu only the layout below is skipped; the icon watch is already in place.
    auto menu = btnArrRoot.lock();
    if (!menu) return;
    // btn4 has to be switched off before the loop below, which counts active children only.
    // Switched off later, it would leave a gap in the stack and a background one step too tall.
    if (GameConfig::EditSignDisable == 1) {
        if (eng::Node* sign = menu->Find("btn4")) sign->SetActive(false);
    }
    int stacked = 0;
    // Child 0 is neither moved nor counted. The others are placed by the number of active ones
    // before them, so five active buttons stand at y 0, -60, -120, -180 and -240.
    for (std::size_t i = 1; i < menu->childCount(); ++i) {
        eng::Node* c = menu->child(i);
        if (!c->activeSelf()) continue;
        c->SetLocalPosition({0.0f, -kMenuStep * static_cast<float>(stacked), 0.0f});
        ++stacked;
    }
    // With five buttons the height is 60 * 5 + 10 = 310 and y is -60 * 4 / 2 = -120, midway
    // between the first and the last button. With four it is 250 and -90.
    if (eng::Node* bg = menu->Find("bg")) {
        if (auto* s = bg->GetComponent<eng::UISprite>()) {
            s->SetHeight(kMenuStep * static_cast<float>(stacked) + kMenuPadding);
            // The background hangs from the first button down over the whole stack.
            bg->SetLocalPosition({0.0f, -kMenuStep * static_cast<float>(stacked - 1) / 2.0f, 0.0f});
        }
    }
}

// Serves both the first opening and later refreshes, so each part must also undo what an earlier
// fill left behind. Widgets that were not bound are skipped.
void UIFrmPlayerinfo::Show(Player& p) {
    const auto& t = ConstString::Texts();
    if (lbSex) lbSex->SetText(p.Usex() == 1 ? t.strNan : t.strNv);
    if (lbUID) lbUID->SetText(fmt::format("ID：{}", p.Uid()));
    if (lbNick) lbNick->SetText(p.Nick());
    if (lbMeili) lbMeili->SetText(std::to_string(p.GetCoin(CoinKind::kCharm)));
    if (icoMeili) icoMeili->SetSprite(CharmSprite(p.MeiliLevel()));
    const std::int64_t growth = p.GetCoin(CoinKind::kGrowth);
    // The medal number is one above the level, so level 0 asks for medal 1.
    if (icoBaseLV) icoBaseLV->SetSprite(RankMedalSprite(GameSDK::GetVipLevelByCoin6(growth) + 1));
    const int stars = StarCount(growth);
    // Stars are switched off as well as on, because a refresh may show fewer than before. Three
    // stars light indexes 0, 1 and 2.
    for (int i = 0; i < kStars; ++i) {
        if (auto* s = icoLvStar[static_cast<std::size_t>(i)].get()) s->node()->SetActive(i < stars);
    }
    ShowHead(p, imgHead.get(), imgHead_web.get(), node()->ref());
    if (lbVipLV) {
        // VipInfo may be null; the badge is then hidden and its level is not read.
        lbVipLV->node()->SetActive(p.VipInfo != nullptr);
        if (p.VipInfo) lbVipLV->SetSprite(VipBadgeSprite(p.VipInfo->VipLevel));
    }
    // Each fill starts with the menu closed, which the toggle in ShowBtnArr builds on.
    if (auto menu = btnArrRoot.lock()) menu->SetActive(false);
    // The same index runs over kinds and lbCoinNum, so the two must keep the same length.
    constexpr std::array<int, 3> kinds{0, 1, 5};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (lbCoinNum[i]) lbCoinNum[i]->SetText(GroupedNumber(p.GetCoin(kinds[i])));
    }
    if (lbSigntxt) lbSigntxt->SetValue(p.Autograph());
    if (lbWinRate) lbWinRate->SetText("胜率 " + WinRateText(p.GameWinNum(), p.GameLoseNum()));

    // Gifts are the configured items with SrcType 2, taken in list order until the four slots are
    // full; further ones are not shown. A gift the player never received still takes a slot and
    // reads "x 0".
    std::size_t slot = 0;
    if (const SrcItemConfig* items = GameConfig::SrcItemList()) {
        for (const ItemSrc& def : items->ItemList) {
            if (slot >= giftSlots.size()) break;
            if (def.SrcType != 2) continue;
            const ItemSrc* got = p.Bag.GetRevItemCountByID(def.Srcid);
            if (auto n = giftSlots[slot].lock()) n->SetActive(true);
            if (lbGiftNum[slot]) lbGiftNum[slot]->SetText(fmt::format("x {}", got ? got->Count : 0));
            if (lbGiftName[slot]) lbGiftName[slot]->SetText(def.SrcName);
            // Remembered so that the watch set up in Init can deliver a picture that is not there
            // yet.
            giftIds[slot] = def.Srcid;
            if (auto* ico = icoGiftArr[slot].get()) ResHelper::ShowPicture(*ico, def.GetItemIco());
            ++slot;
        }
    }
    // Slots left over are hidden and lose their old id. With two gifts configured, slots 2 and 3
    // are cleared here.
    for (; slot < giftSlots.size(); ++slot) {
        giftIds[slot] = 0;
        if (auto n = giftSlots[slot].lock()) n->SetActive(false);
    }
    ShowCar(p);
    UIFrmBase::Show();
}

void UIFrmPlayerinfo::ShowCar(Player& p) {
    const auto& t = ConstString::Texts();

    // A car this build has no template for shows its name and time only.
    auto parent = carTrans.lock();
    // Called before the id is tested, so it also runs when no car is in use. The car objects stand
    // under card/car, outside carRoot, and hiding that root below does not reach them.
    ResHelper::Self().ShowCarIn(carArr, p.MotoringID, parent.get(), kCarSize, kCarSize, kCarFrame, kCarFrame);
    if (p.MotoringID < 1) {
        if (auto car = carRoot.lock()) car->SetActive(false);
    } else {
        if (auto car = carRoot.lock()) car->SetActive(true);
        const ItemSrc* def =
            GameConfig::SrcItemList() ? GameConfig::SrcItemList()->GetSrcItemById(p.MotoringID) : nullptr;
        // An id the item list does not know gives an empty name, which also wipes the name of the
        // previous car.
        if (carName) carName->SetText(def ? def->SrcName : std::string());
        const ItemSrc* owned = p.Bag.FindItem(p.MotoringID);
        // The general text stands unless a date can be worked out. For a car, the Count of the bag
        // entry is read as a time, not as a quantity. A date such as 2030-01-31 takes 10
        // characters plus the terminator, well within the 16 of the buffer.
        std::string line = FormatText(t.strCarDes);
        if (owned) {
            if (auto tm = GameSDK::GetNoralTime(std::to_string(owned->Count))) {
                char date[16];
                std::strftime(date, sizeof date, "%Y-%m-%d", &*tm);
                line = FormatText(t.strCarTime, std::string(date));
            }
        }
        if (carTime) carTime->SetText(line);
    }
}

void UIFrmPlayerinfo::hideDone() {
    UIFrmBase::hideDone();
    // Outside the hall scene the two forms are left alone.
    if (!UIManage::Exists() || UIManage::Self().CurrScene() != UIManage::kSceneHall) return;
    auto& m = UIManage::Self();
    if (auto* f = m.GetFrm<UIFrmSystem>()) f->Show();
    if (auto* f = m.GetFrm<UIFrmLaba>()) f->Show();
}

// A toggle: the edit handlers below call it to close the menu their button was pressed in, before
// they open a form.
void UIFrmPlayerinfo::ShowBtnArr() {
    if (auto menu = btnArrRoot.lock()) menu->SetActive(!menu->activeSelf());
}

namespace {

// The edit forms take no player, so one template covers them all; a form the manager cannot supply
// is skipped.
template <class F>
void OpenEdit() {
    if (!UIManage::Exists()) return;
    if (auto* f = UIManage::Self().GetFrm<F>()) f->Show();
}

}  // namespace

void UIFrmPlayerinfo::sm_btn0_click() {
    ShowBtnArr();
    OpenEdit<UIFrmEditHead>();
}
void UIFrmPlayerinfo::sm_btn1_click() {
    ShowBtnArr();
    OpenEdit<UIFrmEditNick>();
}
void UIFrmPlayerinfo::sm_btn2_click() {
    ShowBtnArr();
    // With a non-zero ThirdAcccount the button only closes the menu. The same holds for
    // sm_btn4_click.
    if (GameConfig::ThirdAcccount == 0) OpenEdit<UIFrmEditPWD>();
}
void UIFrmPlayerinfo::sm_btn3_click() {
    ShowBtnArr();
    OpenEdit<UIFrmEditSignTxt>();
}
void UIFrmPlayerinfo::sm_btn4_click() {
    ShowBtnArr();
    if (GameConfig::ThirdAcccount == 0) OpenEdit<UIFrmEditUser>();
}

void UIFrmPlayerinfo::sm_CloseClick() {
    Hide();
    lobby::ShowRoom();
}
void UIFrmPlayerinfo::sm_Login_click() {
    lobby::ShowLogin();
}
void UIFrmPlayerinfo::sm_Bag_click() {
    lobby::ShowForm("UIFrmBagItem");
}
void UIFrmPlayerinfo::sm_car_click() {
    lobby::ShowForm("UIFrmShop");
}

}  // namespace mj
