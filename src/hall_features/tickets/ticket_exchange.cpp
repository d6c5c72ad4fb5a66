/*
 * Draws the ticket shop and runs its purchases, with a manager that holds the server's answers and
 * a form that builds tiles and panels from them. Choosing a tab clears the window and asks for
 * that tab's list; the reply fills the manager first and then makes the form draw the tiles. A
 * tapped tile opens the detail panel, whose button checks balance and contact details before
 * sending the exchange. Missing details lead through a contact panel, and a successful save there
 * carries on with the waiting exchange. Replies come back asynchronously, so callbacks look the
 * form up again and cope with its absence.
 */
#include "hall_features/tickets/ticket_exchange.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>

#include "data/catalogue.h"
#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/io/md5.h"
#include "engine/render/texture.h"
#include "engine/ui/controls.h"
#include "engine/ui/sprites.h"
#include "engine/ui/templates.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/share/share_manager.h"
#include "ui/dialogs/ui_frm_tips_modal.h"
#include "ui/lobby/ui_manage.h"
#include "web/pictures.h"
#include "web/web_link.h"

namespace mj {

namespace {

constexpr float kDetailScale = 0.8f;
// Panel depths stack in steps: with the form at depth 10, the detail panel gets 12 and a contact
// panel 14, so a contact panel opened from the detail lies above it.
constexpr int kDetailDepthAbove = 2;

// Callers test the result for null, since a reply can arrive when there is no form to show it.
UIFrmTicketExchange* Form() {
    return UIManage::Exists() ? UIManage::Self().GetFrm<UIFrmTicketExchange>() : nullptr;
}

// Gives null both when the template cannot be instantiated and when its root lacks component T, so
// callers need one check for either case.
template <class T>
T* MakePanel(const std::string& name, eng::Node* parent, float scale) {
    eng::Node* n = eng::UITemplate::Instantiate("UIPrefabs/" + name, parent);
    if (!n) return nullptr;
    n->SetLocalPosition(glm::vec3(0.0f));
    n->SetLocalScale(glm::vec3(scale));
    return n->GetComponent<T>();
}

// Empties the slot as well as destroying the node, because ShowDetail and ShowContact take a
// filled slot to mean that the panel exists and can be reused. Calling it on an empty slot does
// nothing harmful.
template <class T>
void DestroyPanel(eng::Ref<T>& panel) {
    if (T* p = panel.get()) p->node()->Destroy();
    panel = {};
}

// Trimming makes an input of nothing but spaces count as empty, so btnSubmit refuses it just like
// a blank one.
std::string Value(const eng::Ref<eng::UIInput>& input) {
    return input ? web::Trim(input->value()) : std::string();
}

}  // namespace

// ---- the manager

TicketExchangeManager& TicketExchangeManager::Self() {
    return rewards::Single<TicketExchangeManager>::Get();
}

void TicketExchangeManager::ResetForTest() {
    rewards::Single<TicketExchangeManager>::Forget();
}

// Gives an empty string when the item table is not loaded or lacks the ticket, so labels then show
// the bare number.
std::string TicketExchangeManager::GetItemTypeName(int type) {
    const SrcItemConfig* items = GameConfig::SrcItemList();
    const ItemSrc* item = items ? items->GetSrcItemById(GetItemTypeId(type)) : nullptr;
    return item ? item->SrcName : std::string();
}

// The pointer leads into InfoList and is good only until the next list reply replaces that vector,
// so use it at once and don't store it.
TicketExchangeInfo* TicketExchangeManager::GetInfoById(int id) {
    for (auto& info : InfoList)
        if (info.autoid == id) return &info;
    return nullptr;
}

// Types 1 and 5 share one word. An unknown type gives an empty string, which leaves the period out
// of the tip.
std::string TicketExchangeManager::GetTypeDesc(int type) {
    switch (type) {
        case 1:
        case 5:
            return "今日";
        case 2:
            return "本周";
        case 3:
            return "本月";
        case 4:
            return "本年度";
        default:
            return {};
    }
}

// A phone number is needed for either type; name and address count only for kTypeAddress. With
// just a phone saved, type 2 passes and type 3 fails.
bool TicketExchangeManager::HasContactFor(int type) const {
    if (!Contact || Contact->tel.empty()) return false;
    return type != kTypeAddress || (!Contact->address.empty() && !Contact->name.empty());
}

void TicketExchangeManager::init(int type) {
    rewards::SendApi(kCom, "ticketExchangeInit", {{"req_type", std::to_string(type)}},
                     [this, type](int status, const std::string&, const std::string& text) {
                         // Without a form the reply is still stored. With one, its current tab
                         // must match the tab this request was made for.
                         UIFrmTicketExchange* frm = Form();
                         // The player has moved to the other tab meanwhile: this list is not his.
                         if (frm && frm->CurrType != type) return;
                         auto ret = rewards::ReadAnswer<TicketExchangeInfoRet>(
                             status, text, "TicketExchangeManager.initCallback");
                         // On failure the previous list, balance and contact details stay as they
                         // were.
                         if (!ret || !ret->data) {
                             if (frm) frm->ListNotFetched();
                             return;
                         }
                         // The three parts are replaced together, contact details included: an
                         // answer without them leaves Contact empty. This must come before
                         // ShowCallback, which draws from these fields.
                         InfoList = std::move(ret->data->list);
                         ItemVal = ret->data->item_val;
                         Contact = std::move(ret->data->contact);
                         if (frm) frm->ShowCallback();
                     });
}

void TicketExchangeManager::exchange(int type, int id) {
    // The check is repeated here although btnExchange makes it too, because SetContactSuccess
    // calls this method directly.
    if (exchanging) return;
    exchanging = true;
    rewards::SendApi(kCom, "ticketExchange",
                     {{"req_type", std::to_string(type)}, {"req_id", std::to_string(id)}},
                     [this](int status, const std::string& msg, const std::string& text) {
                         // Cleared for failed replies as well, before anything else runs;
                         // otherwise one refusal would block later exchanges.
                         exchanging = false;
                         std::optional<TicketExchangeData> data;
                         if (auto ret = rewards::ReadAnswer<TicketExchangeRet>(
                                 status, text, "TicketExchangeManager.exchangeCallback"))
                             data = std::move(ret->data);
                         if (data) {
                             // Prizes paid with the same ticket share one balance. If a prize
                             // costing 50 is bought from 120, the other prizes with that ex_item
                             // must also show 70, or their details would allow a purchase the
                             // player can't afford.
                             for (auto& info : InfoList)
                                 if (info.ex_item == data->ex_item) info.my_val = data->my_val;
                             // Stock and personal limits belong to the single prize bought, so
                             // they are updated for that id alone. The list may have been replaced
                             // meanwhile, in which case the id is simply not found.
                             if (TicketExchangeInfo* p = GetInfoById(data->req_id)) {
                                 p->g_left = data->g_left;
                                 p->g_val = data->g_val;
                                 p->u_left = data->u_left;
                                 p->u_val = data->u_val;
                             }
                         }
                         // The manager's list is already up to date here, which refreshItem relies
                         // on. A status of 0 with no readable data is passed on as 1, so the form
                         // never takes it for a success.
                         if (auto* frm = Form())
                             frm->ExchangeCallback(data ? 0 : (status != 0 ? status : 1), msg, data);
                     });
}

void TicketExchangeManager::contact(int type, const std::string& tel, const std::string& name,
                                    const std::string& address) {
    rewards::SendApi(
        kCom, "ticketExchangeContact",
        {{"req_type", std::to_string(type)}, {"req_tel", tel}, {"req_name", name}, {"req_address", address}},
        [this](int status, const std::string&, const std::string& text) {
            auto ret = rewards::ReadAnswer<TicketExchangeContactRet>(status, text,
                                                                     "TicketExchangeManager.contactCallback");
            if (!ret || !ret->data || !ret->data->contact) {
                // The panel stays open with what was typed, so the player may save again.
                if (auto* frm = Form(); frm && frm->Visible())
                    rewards::ShowModal(UIFrmTicketExchange::kNotSaved);
                return;
            }
            // The details are stored before the form hears of it, and they are kept even if there
            // is no form any more.
            Contact = std::move(ret->data->contact);
            if (auto* frm = Form()) frm->SetContactSuccess();
        });
}

// ---- pictures

void UIFrmTicketExchange::ShowPicture(eng::Ref<eng::UITexture> target, const std::string& url, float width) {
    // Runs when the picture is ready, so it looks the target up afresh. A width of zero or less is
    // turned away because the height below is found by dividing by it.
    auto apply = [target, width](int ret, web::Picture pic) {
        eng::UITexture* t = target.get();
        if (ret != 0 || !pic || !t || pic->width <= 0) return;  // the tile may be gone by now
        t->SetTexture(
            eng::Texture::Create(pic->width, pic->height, eng::Texture::Format::RGBA8, pic->pixels.data()));
        // Keeps the picture's proportions at a fixed width: a 200 by 100 picture shown 90 wide
        // becomes 90 by 45.
        t->SetSize(width, width * static_cast<float>(pic->height) / static_cast<float>(pic->width));
        t->node()->SetActive(true);
    };
    if (url.empty()) return;
    // The hash turns the address into a fixed-length name usable as a file name. The same address
    // always gives the same name, while a changed address gives a new one.
    const std::string name = std::string(GameConfig::ExchangeImgPath) + eng::Md5Hex(url);
    (void)web::Pictures::GetTexture(name, url, apply);
}

// ---- a tile

void UITicketExchangeItem::Show(const TicketExchangeInfo& info) {
    // The tile keeps its own copy, whose autoid is what refreshItem and OnClick use to find the
    // prize again.
    Info = info;
    rewards::SetText(PrizeNumLabel.get(), fmt::format("{}件", info.g_left));
    rewards::SetText(PrizeNameLabel.get(), info.name);
    UIFrmTicketExchange::ShowPicture(PrizeIconTexture, info.pic, MAX_WIDTH);
}

void UITicketExchangeItem::OnClick() {
    // An exchange of another prize may have spent the same tickets since this tile was drawn: the
    // detail shows the balance the manager holds now.
    const TicketExchangeInfo* now = TicketExchangeManager::Self().GetInfoById(Info.autoid);
    // If the prize is no longer in the manager's list, the tile's own copy is shown instead.
    if (auto* frm = Form()) frm->ShowDetail(now ? *now : Info);
}

// ---- the detail panel

void UITicketExchangeItemDetail::Awake() {
    // The label's initial text is the pattern with the placeholders. It has to be saved before
    // Show overwrites it, or a second Show would find no placeholders left to fill.
    if (tip3Label) Tip3 = tip3Label->text();
}

void UITicketExchangeItemDetail::Show(const TicketExchangeInfo& info) {
    Info = info;
    const std::string ticket = TicketExchangeManager::GetItemTypeName(info.type);
    rewards::SetText(txt1Label.get(), FormatText("{0}{1}", info.ex_val, ticket));
    rewards::SetText(txt2Label.get(), FormatText("{0}{1}", info.my_val, ticket));
    // With u_type 2 and u_left 3, {0} becomes the word for this week and {1} becomes 3.
    rewards::SetText(tip3Label.get(),
                     FormatText(Tip3, TicketExchangeManager::GetTypeDesc(info.u_type), info.u_left));
    rewards::SetText(txt3Label.get(), info.info);
    UIFrmTicketExchange::ShowPicture(img, info.pic, MAX_WIDTH);
}

void UITicketExchangeItemDetail::btnExchange() {
    auto& m = TicketExchangeManager::Self();
    if (m.exchanging) return;  // one exchange at a time
    // A balance equal to the price is enough: 50 tickets buy a prize costing 50, 49 do not. This
    // comes before the contact check so that a player short of tickets isn't asked for an address
    // first.
    if (Info.my_val < Info.ex_val) {
        rewards::ShowModal(
            FormatText(UIFrmTicketExchange::kShort, TicketExchangeManager::GetItemTypeName(Info.type)));
        return;
    }
    if (!m.HasContactFor(Info.type)) {
        // Passing the prize id lets the exchange resume by itself once the details are saved.
        if (auto* frm = Form()) frm->ShowContact(Info.type, Info.autoid);
        return;
    }
    m.exchange(Info.type, Info.autoid);
}

void UITicketExchangeItemDetail::btnClose() {
    // The panel is destroyed through the form's slot, so the slot is emptied too and the next tap
    // builds a new panel.
    if (auto* frm = Form()) DestroyPanel(frm->ItemDetail);
}

// ---- the contact panels

void UITicketExchangeContact::Show(int id) {
    Id = id;
    // A contact panel still open is reused, so old input is cleared before the saved details are
    // filled in. The phone panel has no name or address field bound, hence the null checks.
    for (auto* in : {txtTel.get(), txtName.get(), txtAddress.get()})
        if (in) in->SetValue("");
    const auto& c = TicketExchangeManager::Self().Contact;
    if (!c) return;
    if (txtTel && !c->tel.empty()) txtTel->SetValue(c->tel);
    if (txtName && !c->name.empty()) txtName->SetValue(c->name);
    if (txtAddress && !c->address.empty()) txtAddress->SetValue(c->address);
}

void UITicketExchangeContact::btnSubmit() {
    using F = UIFrmTicketExchange;
    const std::string tel = Value(txtTel), name = Value(txtName), address = Value(txtAddress);
    // Each missing field ends the submit with a tip and leaves the panel open with what was typed.
    if (tel.empty()) return rewards::ShowTip(F::kNoPhone, F::kTipSeconds);
    // TYPE decides which fields are required. The phone panel sends name and address empty, as it
    // has no inputs for them.
    if (TYPE == TicketExchangeManager::kTypeAddress) {
        if (name.empty()) return rewards::ShowTip(F::kNoName, F::kTipSeconds);
        if (address.empty()) return rewards::ShowTip(F::kNoAddress, F::kTipSeconds);
        TicketExchangeManager::Self().contact(TYPE, tel, name, address);
    } else {
        TicketExchangeManager::Self().contact(TYPE, tel, "", "");
    }
}

void UITicketExchangeContact::btnClose() {
    // TYPE must match the slot the panel was stored in, which ShowContact ensures by setting it
    // when it creates the panel.
    if (auto* frm = Form())
        DestroyPanel(TYPE == TicketExchangeManager::kTypeAddress ? frm->ContactAddress : frm->ContactTel);
}

// ---- the form

glm::vec2 UIFrmTicketExchange::TilePosition(int k) {
    // Columns are centred on x = 0 and rows go downwards. The step is 189 + 0 = 189, so the four
    // columns lie at -283.5, -94.5, 94.5 and 283.5. Prize 5 is column 1, row 1, placed at x =
    // -94.5, y = -30 - 235 = -265.
    const float step = ItemWidth + ItemGap;
    const int column = k % ItemColCount, row = k / ItemColCount;
    const float x = (1.0f - ItemColCount) * 0.5f * step + step * static_cast<float>(column);
    const float y = ItemBeginY - ItemHeight * static_cast<float>(row);
    return {x, y};
}

void UIFrmTicketExchange::Show() {
    // The store-rating prompt before the exchange belongs to the menu bar's button, which asks
    // once per tap; asking here as well would prompt twice and leave the step behind the server's.
    UIFrmBase::Show();
    // Zero matches no tab, so ShowByType does not return early and the list is fetched again at
    // every opening, even if the same tab was shown last.
    CurrType = 0;
    if (ToggleTypes[0]) ToggleTypes[0]->Set(true, false);
    if (ToggleTypes[1]) ToggleTypes[1]->Set(false, false);
    OnCheck();
}

void UIFrmTicketExchange::OnCheck() {
    for (std::size_t i = 0; i < ToggleTypes.size(); ++i) {
        if (ToggleTypes[i] && ToggleTypes[i]->value()) {
            // Toggle 0 stands for type 2 and toggle 1 for type 3; the order of ToggleTypes must
            // therefore follow the type numbers.
            ShowByType(static_cast<int>(i) + 2);
            return;
        }
    }
}

void UIFrmTicketExchange::ShowByType(int type) {
    if (type == CurrType) return;
    // Has to be set before the request goes out, because the reply is compared with it.
    CurrType = type;
    if (auto s = Scor.lock()) {
        // Position and clip offset are put back together, so a list scrolled down in one tab
        // starts at the top in the next.
        s->SetLocalPosition({ScorPosX, ScorPosY, 0.0f});
        if (auto* p = s->GetComponent<eng::UIPanel>()) p->clipOffset = {ScorClipOffsetX, ScorClipOffsetY};
    }
    Reset();
    TicketExchangeManager::Self().init(type);
}

void UIFrmTicketExchange::Reset() {
    if (auto* icon = ItemIconTexture.get()) icon->node()->SetActive(false);
    rewards::SetText(ItemNumLabel.get(), "");
    if (auto s = Scor.lock()) {
        // The tiles are gathered first and destroyed afterwards, so the child tree isn't changed
        // while it is being walked.
        std::vector<UITicketExchangeItem*> tiles;
        s->GetComponentsInChildren<UITicketExchangeItem>(tiles, true);
        for (auto* t : tiles) t->node()->Destroy();
    }
    // Open panels refer to a prize of the list being left, so they go with it.
    DestroyPanel(ItemDetail);
    DestroyPanel(ContactTel);
    DestroyPanel(ContactAddress);
}

void UIFrmTicketExchange::ShowCallback() {
    const auto& m = TicketExchangeManager::Self();
    rewards::ShowItem(ItemIconTexture.get(), TicketExchangeManager::GetItemTypeId(CurrType), kTicketIconWidth,
                      true);
    // The balance comes from the reply itself and is shown even when the list of prizes is empty.
    rewards::SetText(ItemNumLabel.get(), std::to_string(m.ItemVal));
    eng::Node* scor = Scor.lock().get();
    if (!scor) return;
    for (std::size_t k = 0; k < m.InfoList.size(); ++k) {
        eng::Node* n = eng::UITemplate::Instantiate("UIPrefabs/UITicketExchangeItem", scor);
        auto* tile = n ? n->GetComponent<UITicketExchangeItem>() : nullptr;
        // A missing template would fail for the remaining prizes as well, so drawing stops here.
        if (!tile) return;
        const glm::vec2 at = TilePosition(static_cast<int>(k));
        n->SetLocalPosition({at.x, at.y, 0.0f});
        n->SetLocalScale(glm::vec3(ItemScale));
        tile->Show(m.InfoList[k]);
    }
}

void UIFrmTicketExchange::ShowDetail(const TicketExchangeInfo& info) {
    // An open panel is reused and merely refilled below; its depth is set once, at creation.
    if (!ItemDetail) {
        auto* d = MakePanel<UITicketExchangeItemDetail>("UITicketExchangeItemDetail", node(), kDetailScale);
        if (!d) return;
        if (auto* p = d->node()->GetComponent<eng::UIPanel>(); p && panel)
            p->SetDepth(panel->depth() + kDetailDepthAbove);
        ItemDetail = eng::Ref<UITicketExchangeItemDetail>(d);
    }
    ItemDetail->Show(info);
}

void UIFrmTicketExchange::ShowContact(int type, int id) {
    // Any type other than kTypePhone gets the address panel, the one with the full set of fields.
    const bool phone = type == TicketExchangeManager::kTypePhone;
    auto& slot = phone ? ContactTel : ContactAddress;
    if (!slot) {
        auto* c = MakePanel<UITicketExchangeContact>(
            phone ? "UITicketExchangeContactTel" : "UITicketExchangeContactAddress", node(), 1.0f);
        if (!c) return;
        c->TYPE = phone ? TicketExchangeManager::kTypePhone : TicketExchangeManager::kTypeAddress;
        if (auto* p = c->node()->GetComponent<eng::UIPanel>(); p && panel)
            p->SetDepth(panel->depth() + kDetailDepthAbove + 2);
        slot = eng::Ref<UITicketExchangeContact>(c);
    }
    // Runs for a reused panel too, so its Id always follows the latest request.
    slot->Show(id);
}

void UIFrmTicketExchange::ListNotFetched() {
    // An empty window would look like a shop with no prizes; a player who has closed it meanwhile
    // is not troubled with it.
    if (Visible()) rewards::ShowModal(kListNotFetched);
}

void UIFrmTicketExchange::ExchangeCallback(int ret, const std::string& msg,
                                           const std::optional<TicketExchangeData>& data) {
    // Only a success goes further: after a failure the detail panel stays open and the balance and
    // tiles are left alone.
    if (ret != 0 || !data) {
        rewards::ShowModal(msg);
        return;
    }
    // The rating step is reported after a completed exchange, never after a refused one.
    if (auto* praise = MarketPraise::Self()) praise->CheckStep(MarketPraise::STEP_2);
    rewards::ShowModal(data->msg);
    // The panel's copy of the prize still holds the old balance and limits, so it is closed;
    // tapping the tile again reads the new values.
    DestroyPanel(ItemDetail);
    rewards::SetText(ItemNumLabel.get(), std::to_string(data->my_val));
    refreshItem(data->req_id);
}

void UIFrmTicketExchange::refreshItem(int id) {
    const TicketExchangeInfo* info = TicketExchangeManager::Self().GetInfoById(id);
    auto s = Scor.lock();
    // The prize may have left the list or the scroll area may be gone, and then there is no tile
    // to redraw.
    if (!info || !s) return;
    std::vector<UITicketExchangeItem*> tiles;
    s->GetComponentsInChildren<UITicketExchangeItem>(tiles, true);
    for (auto* t : tiles) {
        // Prize ids are taken as unique in the list, so the search ends at the first match.
        if (t->Info.autoid == id) {
            t->Show(*info);
            return;
        }
    }
}

void UIFrmTicketExchange::SetContactSuccess() {
    rewards::ShowTip(kSaved, kTipSeconds);
    // The address panel wins when both are open.
    int type = 0, id = 0;
    // The ids have to be read before the panels are destroyed below.
    if (ContactTel) type = TicketExchangeManager::kTypePhone, id = ContactTel->Id;
    if (ContactAddress) type = TicketExchangeManager::kTypeAddress, id = ContactAddress->Id;
    DestroyPanel(ContactTel);
    DestroyPanel(ContactAddress);
    // An id of 0 means the panel was opened just to edit the details, so saving ends there. With
    // id 7 in the address panel, the exchange of prize 7 as type 3 starts at once.
    if (type != 0 && id > 0) TicketExchangeManager::Self().exchange(type, id);
}

// ---- registration

void RegisterTicketForms() {
    // The static initialiser runs the registration once, however often this function is called.
    static const bool done = [] {
        eng::UITypes::Register<UITicketExchangeItem>(
            "UITicketExchangeItem",
            [](UITicketExchangeItem& c, eng::FieldReader& f) {
                f.Child("PrizeNameLabel", c.PrizeNameLabel, "PrizeNameLabel");
                f.Child("PrizeNumLabel", c.PrizeNumLabel, "PrizeNumLabel");
                f.Child("PrizeIconTexture", c.PrizeIconTexture, "PrizeIconTexture");
            },
            {{"OnClick", &UITicketExchangeItem::OnClick}});
        eng::UITypes::Register<UITicketExchangeItemDetail>(
            "UITicketExchangeItemDetail",
            [](UITicketExchangeItemDetail& c, eng::FieldReader& f) {
                f.Child("img", c.img, "itemBg/item");
                f.Child("txt1Label", c.txt1Label, "txt1Label");
                f.Child("txt2Label", c.txt2Label, "txt2Label");
                f.Child("txt3Label", c.txt3Label, "txt3Input/Label");
                f.Child("tip3Label", c.tip3Label, "tip3Label");
            },
            {{"btnExchange", &UITicketExchangeItemDetail::btnExchange},
             {"btnClose", &UITicketExchangeItemDetail::btnClose}});
        eng::UITypes::Register<UITicketExchangeContact>(
            "UITicketExchangeContact",
            [](UITicketExchangeContact& c, eng::FieldReader& f) {
                // TYPE must be read before the test below, which uses it to decide whether the
                // name and address inputs are bound.
                f("TYPE", c.TYPE);
                f.Child("txtTel", c.txtTel, "txtTel");
                if (c.TYPE == TicketExchangeManager::kTypeAddress) {
                    f.Child("txtName", c.txtName, "txtName");
                    f.Child("txtAddress", c.txtAddress, "txtAddress");
                }
            },
            {{"btnSubmit", &UITicketExchangeContact::btnSubmit},
             {"btnClose", &UITicketExchangeContact::btnClose}});
        // ShowContact is overloaded, so the cast at the end picks the version without arguments.
        // It opens the panel for the current tab with prize id 0, which saves details without
        // exchanging anything.
        return UIFrmBase::RegisterForm<UIFrmTicketExchange>(
            "UIFrmTicketExchange",
            [](UIFrmTicketExchange& f, eng::FieldReader& r) {
                r.Child("ItemIconTexture", f.ItemIconTexture, "main/itemNumLabel/itemIconTexture");
                r.Child("ItemNumLabel", f.ItemNumLabel, "main/itemNumLabel");
                r.Child("ToggleType1", f.ToggleTypes[0], "main/btnType1");
                r.Child("ToggleType2", f.ToggleTypes[1], "main/btnType2");
                r.Child("Scor", f.Scor, "main/windowroot/scor");
            },
            {{"OnCheck", &UIFrmTicketExchange::OnCheck},
             {"btnClose", &UIFrmTicketExchange::btnClose},
             {"ShowContact",
              static_cast<void (UIFrmTicketExchange::*)()>(&UIFrmTicketExchange::ShowContact)}});
    }();
    (void)done;
}

}  // namespace mj
