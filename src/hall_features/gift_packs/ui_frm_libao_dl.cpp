/*
 * Shows a pack of prizes as either the daily reward or an offer at login or exit, and reports the
 * player's answer. Show checks the data with Available, empties the cells, lets InitPos place the
 * goods and frames, then fills texts and cells before the form appears. Each UILibaoItem draws one
 * prize and redraws itself when its icon arrives later. Both buttons end in Answer, which hides
 * the form and fires OnOperRet.
 */
#include "hall_features/gift_packs/ui_frm_libao_dl.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/io/image.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "hall_features/rewards/reward_parts.h"
#include "web/arr_operations.h"
#include "web/web_link.h"

namespace mj {

namespace {

// Where the goods root goes and how many frames are shown.
struct Layout {
    glm::vec3 goods;
    int frames;
};
Layout LayoutFor(int count) {
    if (count <= 0) return {{0, 0, 0}, 0};
    static constexpr float kStep = 60.0f;
    const int shown = std::min(count, UIFrmLibaoDl::kCells);
    // Each prize after the first moves the root 60 units left: one prize gives x = 0, three give
    // -60 * 2 = -120. Counts above kCells are laid out as kCells.
    return {{-kStep * static_cast<float>(shown - 1), 50.0f, 0.0f}, shown};
}

const glm::vec3 kOfferButtons{0, -75, 0};
const glm::vec3 kDailyButtons{-110, -75, 0};

// The offer that belongs to isexit, or null when the reply lacks it or isexit asks for the daily
// reward. The pointer leads into info and is good only as long as info is.
const web::Login_InputInfo* Pack(const web::Json_GetPrize_LoginPrize& info, std::uint8_t isexit) {
    if (isexit == UIFrmLibaoDl::kShowLogin && info.arr11) return &*info.arr11;
    if (isexit == UIFrmLibaoDl::kShowExit && info.arr12) return &*info.arr12;
    return nullptr;
}

}  // namespace

void RegisterGiftPackForms() {
    static const bool done = [] {
        eng::UITypes::Register<UILibaoItem>("UILibaoItem", [](UILibaoItem& c, eng::FieldReader& f) {
            f.Child("img", c.img, "img");
            f.Child("txtName", c.txtName, "txtName");
        });
        return UIFrmBase::RegisterForm<UIFrmLibaoDl>(
            "UIFrmLibaoDl",
            [](UIFrmLibaoDl& f, eng::FieldReader& r) {
                r.Child("txtTitile0", f.txtTitile[0], "frame/ribbon/title");
                r.Child("txtTitile1", f.txtTitile[1], "subtitle");
                for (int i = 0; i < UIFrmLibaoDl::kCells; ++i) {
                    const auto k = static_cast<std::size_t>(i);
                    // Cell and frame share an index: ItemArr0 is goods/cell_0 and objArr0 its
                    // frame goods/frame_0. InitPos and the filling of cells rely on this pairing.
                    r.Child(fmt::format("ItemArr{}", i), f.ItemArr[k], fmt::format("goods/cell_{}", i));
                    r.Child(fmt::format("objArr{}", i), f.objArr[k], fmt::format("goods/frame_{}", i));
                }
                r.Child("rootGoods", f.rootGoods, "goods");
                r.Child("rootBtn", f.rootBtn, "btns");
                r.Child("objNo", f.objNo, "btns/btnNo");
                r.Child("txtDes0", f.txtDes[0], "des1");
                r.Child("txtDes1", f.txtDes[1], "des2");
                r.Child("btnText0", f.btnText[0], "btns/btnOk/animation/back/Label");
            },
            {{"ok_click", &UIFrmLibaoDl::ok_click}, {"close_click", &UIFrmLibaoDl::close_click}});
    }();
    (void)done;
}

// Blanks the cell. The form calls this each time it is shown, not just once, so it must stay
// repeatable.
void UILibaoItem::Init() {
    if (auto* s = img.get()) s->node()->SetActive(false);
    rewards::SetText(txtName.get(), "");
}

void UILibaoItem::Show(const web::LoginPrizeItem& item) {
    rewards::SetText(txtName.get(), item.s);
    eng::UITexture* t = img.get();
    if (!t) return;
    const auto id = web::ToInt(item.prizeid);
    // Coin kinds ("0") name their kind; anything else an item of the catalogue. A prize that names
    // nothing has an empty picture.
    shownId_ = id ? (item.type == "0" ? rewards::kCoinIdBase + *id : *id) : -1;
    ShowPicture();
    // The handler keeps a Ref and not a bare this, so a cell that is gone is noticed. Comparing
    // with shownId_ on arrival skips icons of other items, including one the cell showed earlier.
    icons_.Items([self = eng::Ref<UILibaoItem>(this)](const ItemSrc& arrived) {
        UILibaoItem* cell = self.get();
        if (cell && cell->node()->activeInHierarchy() && cell->shownId_ == arrived.Srcid) cell->ShowPicture();
    });
}

void UILibaoItem::ShowPicture() {
    eng::UITexture* t = img.get();
    if (!t) return;
    const IconPicture picture = shownId_ >= 0 ? ResHelper::ItemIcon(shownId_) : nullptr;
    // A missing picture is passed on as well, so the previous prize's icon does not stay; the size
    // is then left as it was.
    ResHelper::ShowPicture(*t, picture);
    if (!picture) return;
    // Pictures come at twice their layout size; a wide one is drawn kMaxWidth wide.
    float w = static_cast<float>(picture->width) / kPixelsPerUnit;
    float h = static_cast<float>(picture->height) / kPixelsPerUnit;
    if (w > kMaxWidth) {
        // The height must be scaled while w still holds the old width. If kMaxWidth were 80, a
        // picture of 100 x 50 units would become 80 x 40.
        h = h * kMaxWidth / w;
        w = kMaxWidth;
    }
    t->SetSize(w, h);
}

// Show dereferences arr10, or the pack's tools, without a further check, so this test must cover
// whatever Show reads that way.
bool UIFrmLibaoDl::Available(const web::Json_GetPrize_LoginPrize& info, std::uint8_t isexit) {
    if (isexit == kShowDaily) return info.arr10.has_value();
    const web::Login_InputInfo* pack = Pack(info, isexit);
    return pack && pack->tools;
}

void UIFrmLibaoDl::Init() {
    // Read before the base Init, which may change the flag. The titles are copied on the first
    // call alone, because Show later overwrites the labels.
    const bool first = !haveInit;
    UIFrmBase::Init();
    if (!first) return;
    for (std::size_t i = 0; i < txtTitile.size(); ++i)
        if (auto* t = txtTitile[i].get()) templateTitles_[i] = t->text();
}

void UIFrmLibaoDl::InitPos(int count) {
    // All frames go off first, or those of a larger earlier pack would stay visible.
    for (auto& f : objArr) rewards::SetShown(f, false);
    const Layout l = LayoutFor(count);
    if (auto g = rootGoods.lock()) g->SetLocalPosition(l.goods);
    for (int i = 0; i < l.frames; ++i) rewards::SetShown(objArr[static_cast<std::size_t>(i)], true);
    // The daily layout sets no descriptions, so this is what removes an earlier offer's. An offer
    // must write its own after InitPos.
    for (auto& d : txtDes) rewards::SetText(d.get(), "");
}

void UIFrmLibaoDl::Show(const web::Json_GetPrize_LoginPrize& info, std::uint8_t isexit) {
    if (!Available(info, isexit)) return;
    // Filling reaches only as many cells as there are prizes; the others would keep the prizes of
    // the last showing.
    for (auto& cell : ItemArr)
        if (cell) cell->Init();
    auto fill = [this](const std::vector<web::LoginPrizeItem>& items) {
        // Prizes beyond the number of cells are not shown.
        const std::size_t n = std::min(items.size(), ItemArr.size());
        for (std::size_t i = 0; i < n; ++i)
            if (ItemArr[i]) ItemArr[i]->Show(items[i]);
    };
    if (const web::Login_InputInfo* pack = Pack(info, isexit)) {
        // Without a title of its own an offer shows the template's, not the last form's.
        for (std::size_t i = 0; i < txtTitile.size(); ++i)
            rewards::SetText(txtTitile[i].get(), pack->s3.empty() ? templateTitles_[i] : pack->s3);
        InitPos(static_cast<int>(pack->tools->size()));
        rewards::SetText(txtDes[0].get(), pack->s1);
        rewards::SetText(txtDes[1].get(), pack->s2);
        rewards::SetText(btnText[0].get(), pack->s6);
        if (auto b = rootBtn.lock()) b->SetLocalPosition(kOfferButtons);
        fill(*pack->tools);
        rewards::SetShown(objNo, true);
    } else {
        // Available has already turned away an offer without a pack, so only the daily reward gets
        // here and arr10 is set.
        const auto& daily = *info.arr10;
        InitPos(static_cast<int>(daily.size()));
        if (auto b = rootBtn.lock()) b->SetLocalPosition(kDailyButtons);
        const auto& texts = ConstString::Texts();
        for (auto& t : txtTitile) rewards::SetText(t.get(), texts.strMeirijaingli);
        rewards::SetText(btnText[0].get(), texts.strLingqu);
        fill(daily);
        // The daily reward has no refusal button; an offer switches it on again, as the form is
        // reused.
        rewards::SetShown(objNo, false);
    }
    // Shown last, when all texts and cells are in place.
    UIFrmBase::Show();
}

void UIFrmLibaoDl::Answer(int value) {
    // Hidden before the event fires, so that a handler which opens this form again does not have
    // it hidden straight afterwards.
    Hide();
    OnOperRet.Fire(value);
}

void UIFrmLibaoDl::ok_click() {
    Answer(kOk);
}

void UIFrmLibaoDl::close_click() {
    Answer(kClosed);
}

}  // namespace mj
