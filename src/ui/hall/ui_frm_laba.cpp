/*
 * Runs the loudspeaker ticker and the form that sends a line to it. Chat events with the
 * loudspeaker bit become queue entries; ShowMsg takes one, playAni moves it and onfinish calls
 * ShowMsg again, until the queue is empty and the idle text stands. bAni is the shared switch:
 * while it is set, new entries only wait, so whatever stops an animation must also clear it. The
 * send form checks the bag, sends the request and stays open until an answer for the loudspeaker
 * item arrives. Both forms unsubscribe in OnDestroy because their handlers hold a bare this.
 */
#include "ui/hall/ui_frm_laba.h"

#include <ctime>

#include <fmt/format.h>

#include "data/catalogue.h"
#include "data/desk.h"
#include "data/game_sdk.h"
#include "data/text_tables.h"
#include "engine/core/task.h"
#include "engine/tween/tween.h"
#include "engine/ui/widget.h"
#include "net/message_logic.h"
#include "ui/hall/hall_layout.h"
#include "ui/hall/lobby_link.h"
#include "ui/lobby/hall_features_link.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

[[maybe_unused]] static const bool kLabaRegistered =
    UIFrmBase::RegisterForm<UIFrmLaba>("UIFrmLaba",
                                       [](UIFrmLaba& f, eng::FieldReader& r) {
                                           r.Child("lbName", f.lbName, "bar/name");
                                           r.Child("lbMsg", f.lbMsg, "bar/clip/msg");
                                           r.Child("msgPanel", f.msgPanel, "bar/clip");
                                       },
                                       {{"TestBtnClick", &UIFrmLaba::TestBtnClick}});

[[maybe_unused]] static const bool kSendRegistered = UIFrmBase::RegisterForm<UIfrmSendLaba>(
    "UIfrmSendLaba",
    [](UIfrmSendLaba& f, eng::FieldReader& r) {
        r.Child("inputLaba", f.inputLaba, "input");
        r.Child("lblabaNum", f.lblabaNum, "count");
    },
    {{"btnSendLaba", &UIfrmSendLaba::btnSendLaba}, {"btnClose", &UIfrmSendLaba::btnClose}});

// Compares whole byte sequences, because each separator is longer than one byte in UTF-8. Player
// entries are joined by all three separators in a row, which makes three cuts, and the empty parts
// between them are dropped: uid 7, head 3, nick Ann and text hi come back as four parts.
std::vector<std::string> UIFrmLaba::Split(const std::string& entry) {
    static const std::string seps[] = {"υ", "σ", "ξ"};
    std::vector<std::string> parts;
    std::string cur;
    for (std::size_t i = 0; i < entry.size();) {
        bool cut = false;
        for (const auto& s : seps) {
            if (entry.compare(i, s.size(), s) == 0) {
                if (!cur.empty()) parts.push_back(cur);
                cur.clear();
                i += s.size();
                cut = true;
                break;
            }
        }
        if (!cut) cur += entry[i++];
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

void UIFrmLaba::Init() {
    UIFrmBase::Init();
    Spread(node(), HallEdge::Top);
    // Zero means not subscribed; without the test a second Init would queue each broadcast twice.
    if (!chatSub_) {
        chatSub_ = net::MessageLogic::event_MoreChat.Subscribe(
            [this](int type, int type2, int site, int frm, int uid, int head, const std::string& msg) {
                MessageLogic_event_MoreChat(type, type2, site, frm, uid, head, msg);
            });
    }
}

void UIFrmLaba::OnDestroy() {
    if (chatSub_) net::MessageLogic::event_MoreChat.Unsubscribe(chatSub_);
    chatSub_ = 0;
}

void UIFrmLaba::Show() {
    // The hall is shown again on many ways back; a line moving in the shown ticker carries on
    // rather than being cut off and replaced by the next. A ticker that was off, hidden or
    // switched off with the whole hall at a sign-out, starts again with the next line: a line
    // cut off by the switch-off never finishes, and waiting for it would stop the ticker for good.
    const bool moving = Visible() && bAni;
    // Has to be read before the base Show, which changes what Visible reports.
    UIFrmBase::Show();
    if (moving) return;
    bAni = false;
    ShowMsg();
}

void UIFrmLaba::hideDone() {
    if (lbMsg) eng::Tween::KillAll(lbMsg->node());
    // A line stopped during its rest has no onfinish to come, so the flag is cleared by hand
    // below; left set, it would make AddMsg queue new lines without showing them.
    StopTask(aniTask_);
    bAni = false;
    UIFrmBase::hideDone();
}

void UIFrmLaba::MessageLogic_event_MoreChat(int type, int type2, int /*siteIndex*/, int frmId, int uid,
                                            int headid, const std::string& msg) {
    // Tests a single bit, so a frmId of 2, 3 or 6 counts as a broadcast while 1 or 4 does not;
    // messages without the bit are ignored.
    const bool broadcast = (frmId & kLoudspeakerBit) != 0;
    if (type == 3 && type2 == 2 && broadcast) {
        std::string nick, text;
        GameSDK::GetNickAndChatByChatMsg(msg, nick, text);
        AddMsg(fmt::format("{1}{0}{2}{0}{3}{0}{4}", kSeparator, uid, headid, nick, text), false);
        if (tableLine) tableLine(fmt::format("[00ff00]{0}[-]{1}", nick, text), false);
    } else if (broadcast) {
        AddMsg(msg, true);
        if (tableLine) tableLine(ConstString::Texts().strChatTip1 + msg, true);
    }
}

void UIFrmLaba::AddMsg(const std::string& msg, bool isHead) {
    allMsg.Push(msg, isHead);
    if (!bAni) ShowMsg();
}

void UIFrmLaba::ShowMsg() {
    if (allMsg.empty()) {
        if (lbName) lbName->SetText("");
        if (lbMsg) {
            lbMsg->SetText(GameString::Texts().strLabaIdle);
            lbMsg->node()->SetLocalPosition({kLineX, 0.0f, 0.0f});
        }
        if (msgPanel) msgPanel->clipOffset = {0.0f, 0.0f};
        return;
    }
    // Copied rather than referenced, because pop_front destroys the element and the text is still
    // used below.
    const std::string entry = allMsg.front();
    allMsg.pop_front();
    strArr = Split(entry);
    // A player entry splits into uid, head, nick and text, so more than three parts marks a player
    // line; a system text without separators gives one part.
    const bool player = strArr.size() > 3;
    if (player) AddNotice(entry);
    float pace = kSystemPace;
    if (player) {
        if (lbName) lbName->SetText(fmt::format("[00ff00]{0}[-]", strArr[2]));
        if (lbMsg) lbMsg->SetText(strArr[3]);
        pace = kPlayerPace;
    } else {
        if (lbName) lbName->SetText(ConstString::Texts().strChatTip1);
        if (lbMsg) lbMsg->SetText(entry);
    }
    // A ticker that is switched off stops here with bAni still clear, so the next message is taken
    // as soon as it arrives instead of waiting behind this one.
    if (!lbMsg || !node()->activeInHierarchy()) return;
    // The scroll time follows the printed width of the sender, not of the text: a sender 80 units
    // wide gives 8 seconds for a player line and 16 for a system line.
    const float tm = (lbName ? lbName->printedSize().x : 0.0f) * pace;
    StopTask(aniTask_);
    aniTask_ = StartTask(playAni(tm));
}

eng::Task UIFrmLaba::playAni(float tm) {
    bAni = true;
    eng::Node* moving = lbMsg->node();
    eng::Tween::KillAll(moving);
    const glm::vec3 rest{kLineX, 0.0f, 0.0f};
    // A text 300 units wide ends at x -440, its whole width to the left of the resting place.
    const glm::vec3 end{kLineX - lbMsg->printedSize().x, 0.0f, 0.0f};
    moving->SetLocalPosition({kLineX, kRiseFrom, 0.0f});
    eng::Tween::MoveLocal(moving, rest, kRiseSeconds);
    // The rise is not awaited, so the 3 seconds count from its start: half a second rising and 2.5
    // at rest.
    co_await eng::Seconds(kRestSeconds);
    eng::Ref<UIFrmLaba> self(this);
    eng::Tween::MoveLocal(moving, end, tm).OnComplete([self] {
        if (auto* f = self.get()) f->onfinish();
    });
}

void UIFrmLaba::onfinish() {
    bAni = false;
    ShowMsg();
}

void UIFrmLaba::AddNotice(const std::string& addval) {
    if (addval.empty()) return;
    auto& list = NoticeItem::NoticeList;
    // Makes room before the push, so the list never passes 50; the oldest entry is at the back.
    if (list.size() >= NoticeItem::kMaxNotices) list.pop_back();
    NoticeItem item;
    item.Itemlist = Split(addval);
    const std::time_t now = static_cast<std::time_t>(GameSDK::GetCurrTime());
    std::tm local{};
    localtime_r(&now, &local);
    char buf[8];
    // Five past one in the afternoon becomes 01:05, and its five characters and the terminator fit
    // the buffer.
    std::strftime(buf, sizeof buf, "%I:%M", &local);
    item.strTime = buf;
    list.push_front(std::move(item));
}

void UIFrmLaba::TestBtnClick() {
    if (!UIManage::Exists()) return;
    if (auto* f = UIManage::Self().GetFrm<UIfrmSendLaba>()) f->Show();
}

void UIfrmSendLaba::Show() {
    UIFrmBase::Show();
    Player* p = Desk::At(0);
    ItemSrc* item = p ? p->Bag.FindItem(kLoudspeakerItem) : nullptr;
    if (lblabaNum) lblabaNum->SetText(FormatText(ConstString::Texts().strNiYou, item ? item->Count : 0));
    if (!sub_) {
        // Subscribed at the first Show and kept while the form is hidden, which is why the handler
        // tests Visible itself.
        sub_ = net::MessageLogic::event_DecodeMsg_2_74.Subscribe(
            [this](int ret, int itemid, int num, int usetype, int target, const std::string& desc) {
                MessageLogic_event_DecodeMsg_2_74(ret, itemid, num, usetype, target, desc);
            });
    }
    if (inputLaba) {
        inputLaba->SetValue("");
        inputLaba->placeholder = ConstString::Texts().strLbsActivity;
    }
}

void UIfrmSendLaba::btnSendLaba() {
    if (!inputLaba || inputLaba->value().empty()) return;
    Player* p = Desk::At(0);
    if (!p) return;
    ItemSrc* item = p->Bag.FindItem(kLoudspeakerItem);
    if (!item || item->Count <= 0) {
        // The buy box for the loudspeaker; a catalogue that does not sell it opens nothing.
        const ShopItem* entry = ShopConfig::GetShopItemByID(kLoudspeakerItem);
        if (entry && HallFeatures::installed) HallFeatures::installed->ShowBuyItem(*entry);
        return;
    }
    std::string text = inputLaba->value();
    // Trims both ends; the loop below then turns each inner line feed into a space, since the
    // ticker shows a single line.
    const auto b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    text = b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    (void)net::MessageLogic::SendMsg_2_74(kLoudspeakerItem, 1, kUseType, 0, 0,
                                          "[5aaec9]" + p->Nick() + ":[-]" + text);
}

void UIfrmSendLaba::btnClose() {
    Hide();
}

void UIfrmSendLaba::MessageLogic_event_DecodeMsg_2_74(int /*ret*/, int itemid, int, int, int,
                                                      const std::string&) {
    if (itemid == kLoudspeakerItem && Visible()) Hide();
}

void UIfrmSendLaba::OnDestroy() {
    if (sub_) net::MessageLogic::event_DecodeMsg_2_74.Unsubscribe(sub_);
    sub_ = 0;
}

}  // namespace mj
