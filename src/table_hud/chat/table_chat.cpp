/*
 * Builds the phrase list, sends chat over the table link and turns received chat into bubbles and
 * sounds. A touched phrase goes through OnPhrase to SendChatMsg with the sender's coloured name in
 * front; AddChat cuts that prefix off again, because the bubble shows only the text and the phrase
 * sound is found by comparing it with the list. The send time is static, so one limit covers all
 * senders in the process.
 */
#include "table_hud/chat/table_chat.h"

#include "data/desk.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/ui/controls.h"
#include "engine/ui/templates.h"
#include "table_hud/frame/toast.h"
#include "table_hud/long_task_host.h"
#include "table_hud/table_link.h"

namespace mj {

namespace {
constexpr int kInGameServer = 3;
constexpr std::uint8_t kFormForRange = 3;
constexpr float kTooFastSeconds = 2.0f;
constexpr const char* kTooFast = "您的发言太快，请稍后再发！";
constexpr const char* kColourEnd = "[-]";
}  // namespace

void RegisterTableChat() {
    // The static initialiser runs the registration on the first call only, so repeated calls are
    // harmless.
    static const bool done = [] {
        eng::UITypes::Register<uichatboxItem>("uichatboxItem", [](uichatboxItem& c, eng::FieldReader& f) {
            f.Child("txt", c.txt, "txt");
            f.Child("backimg", c.backimg, "bg");
        });
        eng::UITypes::Register<UIFrmGameChat>("UIFrmGameChat",
                                              [](UIFrmGameChat& c, eng::FieldReader& f) {
                                                  f.Child("ObjCenter", c.ObjCenter, "center");
                                                  f.Child("PanelDuanYu", c.PanelDuanYu, "center/list");
                                                  f.Child("UILabelDuanYu", c.UILabelDuanYu, "center/phrase");
                                                  for (std::size_t i = 0; i < 3; ++i)
                                                      f.Child("box" + std::to_string(i), c.chatBoxArr[i],
                                                              "box" + std::to_string(i));
                                              },
                                              {{"ShowChatPanel", &UIFrmGameChat::ShowChatPanel},
                                               {"HiddenChatPanel", &UIFrmGameChat::HiddenChatPanel},
                                               {"CloseMe", &UIFrmGameChat::CloseMe}});
        return true;
    }();
    (void)done;
}

void UIFrmGameChat::Awake() {
    TakeSelf(this);
    // This label is only a pattern whose font, size, colour and depth the phrase labels copy, so
    // it is never shown itself.
    if (auto* l = UILabelDuanYu.get()) l->node()->SetActive(false);
    HiddenChatPanel();
}

// The list is built on the first opening that finds the phrases, the pattern label and the parent
// node. IsInit is set only after that test, so an opening that comes too early shows the panel and
// leaves the building to a later one.
void UIFrmGameChat::ShowChatPanel() {
    if (auto n = ObjCenter.lock()) n->SetActive(true);
    if (IsInit) return;
    const auto& phrases = ConstString::DuanYuList;
    auto* proto = UILabelDuanYu.get();
    auto list = PanelDuanYu.lock();
    if (!phrases || !proto || !list) return;
    IsInit = true;
    eng::Ref<UIFrmGameChat> self(this);
    for (std::size_t i = 0; i < phrases->duanyu.size(); ++i) {
        eng::Node* n = eng::Node::Create("phrase" + std::to_string(i), list.get());
        n->SetLayer(proto->node()->layer());
        auto* label = n->AddComponent<eng::UILabel>();
        label->SetFont(proto->font());
        label->SetFontSize(proto->fontSize());
        label->SetColor(proto->color());
        label->SetAlignment(eng::UILabel::Alignment::Left);
        label->SetPivot(eng::UIWidget::Pivot::Left);
        label->SetSize(proto->width(), proto->height());
        label->SetDepth(proto->depth());
        label->raycastTarget = true;
        label->SetText(phrases->duanyu[i].duanyu);
        // Phrases run downwards, 36 units apart: the third, i = 2, sits at y = 62 - 72 = -10.
        n->SetLocalPosition({DuanYuBeginX, DuanYuBeginY - DuanYuSpace * static_cast<float>(i), 0});
        eng::NodeRef ref = n->ref();
        (void)eng::UIEventListener::Get(n)->onClick.Subscribe([self, ref] {
            auto node = ref.lock();
            auto* chat = self.get();
            if (!node || !chat) return;
            if (auto* l = node->GetComponent<eng::UILabel>(); l && !l->text().empty())
                chat->OnPhrase(l->text());
        });
    }
}

void UIFrmGameChat::HiddenChatPanel() {
    if (auto n = ObjCenter.lock()) n->SetActive(false);
}

// Builds "[5aaec9]name:[-]text", with an empty name if seat 0 has no player. The panel closes
// whether or not the message was sent.
void UIFrmGameChat::OnPhrase(const std::string& text) {
    Player* me = Desk::At(0);
    const std::string nick = me ? me->Nick() : std::string();
    (void)SendChatMsg(std::string(kNickColour) + nick + ":" + kColourEnd + text, kPhrase, 0);
    HiddenChatPanel();
}

bool UIFrmGameChat::SendChatMsg(const std::string& str, std::uint8_t type2, int range) {
    if (str.empty()) return false;
    auto* w = TableLinks::Wire();
    if (!w) return false;
    const std::int64_t now = w->TimeServer();
    // With a message sent at 100, one at 109 is refused with a tip and one at 110 passes. A
    // refusal, here or by the login test below, leaves LastSendChatTime alone, so trying again
    // does not lengthen the wait.
    if (now < LastSendChatTime + kSendGapSeconds) {
        w->ShowTip(kTooFast, kTooFastSeconds);
        return false;
    }
    if (w->LoginState() != kInGameServer) return false;
    const std::uint8_t form = (range == 1 || range == 2) ? kFormForRange : 0;
    w->SendMsg_3_10(kTableChat, type2, static_cast<std::uint8_t>(range), form, str);
    LastSendChatTime = now;
    return true;
}

// Handles only table chat that was typed or picked as a phrase. The bubble needs frmid 0 and a
// seat in 0..2; the phrase sound needs the seat but not frmid 0.
void UIFrmGameChat::AddChat(int type, int type2, int siteIndex, int frmid, const std::string& msg) {
    if (type != kTableChat || (type2 != kTyped && type2 != kPhrase)) return;
    const auto cut = msg.find(kColourEnd);
    // The 3 is the length of the "[-]" marker. Only the first marker counts, and a message without
    // one is kept whole.
    const std::string text = cut == std::string::npos ? msg : msg.substr(cut + 3);
    const bool seated = siteIndex >= 0 && siteIndex <= 2;
    if (frmid == 0 && seated) {
        if (auto* box = chatBoxArr[static_cast<std::size_t>(siteIndex)].get()) box->ShowTxt(text);
    }
    if (type2 == kPhrase && seated) {
        const int idx = GetDuanYuIndex(text);
        // GetDuanYuIndex counts from 0 and PlayChatSound from 1, hence the + 1.
        if (idx >= 0) PlayChatSound(idx + 1, siteIndex);
    }
}

// The match must be exact, and of equal phrases the first wins. The result is -1 when there is no
// match or no phrase list.
int UIFrmGameChat::GetDuanYuIndex(const std::string& msg) {
    const auto& phrases = ConstString::DuanYuList;
    if (!phrases) return -1;
    for (std::size_t i = 0; i < phrases->duanyu.size(); ++i) {
        if (phrases->duanyu[i].duanyu == msg) return static_cast<int>(i);
    }
    return -1;
}

void UIFrmGameChat::PlayChatSound(int chatIndex, int siteIndex) {
    const auto& phrases = ConstString::DuanYuList;
    Player* p = Desk::At(siteIndex);
    auto* w = TableLinks::Wire();
    if (!phrases || !p || !w || chatIndex < 1 || static_cast<std::size_t>(chatIndex) > phrases->duanyu.size())
        return;
    // The sound name joins "2", the voice and the phrase's own suffix: a Usex below 2 gives "2_1_"
    // and the suffix, any other "2_5_".
    const int voice = p->Usex() < 2 ? 1 : 5;
    w->PlaySound("2_" + std::to_string(voice) + "_" +
                 phrases->duanyu[static_cast<std::size_t>(chatIndex - 1)].duanyuSound);
}

// A zero jinyan shows nothing. Without a player the notice is still shown, with an empty name.
void UIFrmGameChat::NoChat(int jinyan, const Player* usePlayer) {
    if (jinyan == 0) return;
    const std::string& format = ConstString::Texts().strJinYan;
    if (usePlayer) {
        ShowToast(FormatText(format, usePlayer->Nick()), 3);
    } else {
        ShowToast(FormatText(format, std::string()), 1);
    }
}

// A new text during the countdown only refills hideTime, so the bubble stays about 5 seconds from
// the latest text and a single countdown runs.
void uichatboxItem::ShowTxt(const std::string& val) {
    node()->SetActive(true);
    if (auto* t = txt.get()) {
        t->SetText(val);
        // The height is read after SetText so that the background follows the new text.
        if (auto* b = backimg.get()) b->SetHeight(t->height() + kPadding);
    }
    hideTime = kShowSeconds;
    // On the form manager, so that the bubble still goes when the table is hidden meanwhile.
    if (!flgani) LongTaskHost(*this).StartTask(Countdown());
}

// Ten steps of 0.5 s use up the 5 s unless ShowTxt refills them. The task runs on another object,
// so the bubble may be gone after a wait; self is tested before any member is touched. Clearing
// flgani lets the next ShowTxt start a new countdown.
eng::Task uichatboxItem::Countdown() {
    eng::Ref<uichatboxItem> self(this);
    flgani = true;
    while (hideTime > 0) {
        co_await eng::Seconds(kStepSeconds);
        if (!self) co_return;
        hideTime -= kStepSeconds;
    }
    flgani = false;
    node()->SetActive(false);
}

}  // namespace mj
