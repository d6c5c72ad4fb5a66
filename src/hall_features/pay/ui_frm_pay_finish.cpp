/*
 * Shows the page after a recharge and drives the offer to convert it. Show keeps the credit in
 * coinVal and coinType, then either fills the page at once or first requests the pay list for the
 * coin rate; FillPage and the button handlers build their texts from coinVal and contxt.
 * ChangeCoin sends the conversion and OnExchanged takes the answer, with converting_ blocking a
 * second send in between. Init must run before an answer can be heard, and OnDestroy ends both
 * subscriptions.
 */
#include "hall_features/pay/ui_frm_pay_finish.h"

#include "data/text_tables.h"
#include "hall_features/form_parts.h"
#include "hall_features/pay/pay_list.h"
#include "net/message_logic.h"
#include "platform/host/host_methods.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/lobby/ui_manage.h"
#include "web/game_www.h"
#include "web/oper_www.h"

namespace mj {

void UIFrmpay_finish::Init() {
    UIFrmBase::Init();
    exchangeSub_ = net::MessageLogic::event_DecodeMsg_2_77.Subscribe(
        [this](int ret, int, int, int, std::int64_t, int, const std::string& text) {
            OnExchanged(ret, text);
        });
    // A lost connection brings no answer: the offer may be pressed again once signed in anew.
    closeSub_ = net::MessageLogic::event_Socket_Close.Subscribe([this](int) { converting_ = false; });
}

// Both handlers capture this, so they have to be gone before the form is.
void UIFrmpay_finish::OnDestroy() {
    net::MessageLogic::event_DecodeMsg_2_77.Unsubscribe(exchangeSub_);
    net::MessageLogic::event_Socket_Close.Unsubscribe(closeSub_);
}

void UIFrmpay_finish::Show(int coinKind, std::int64_t amount) {
    SetText(lbgift1, "");
    // Keeps the low 32 bits and reads them as signed: 4294967301 (2^32 + 5) becomes 5, and
    // 4294967295 becomes -1.
    coinVal = static_cast<std::int32_t>(static_cast<std::uint32_t>(amount & 0xFFFFFFFF));
    coinType = coinKind;
    converting_ = false;
    // A non-zero rate means a label is already held, so the page opens without a request.
    if (ChongZhiTemp::chongzhitemp.Toval != 0) {
        FillPage();
        UIFrmBase::Show();
        for (auto& b : btns) SetShown(b, true);
        return;
    }
    // No pay list was read yet: fetch its label first, for the coins the amount is worth.
    UIFrmTips* tips = UIManage::Self().GetFrm<UIFrmTips>();
    if (tips) tips->Show(ConstString::Texts().strWait);
    // The form may be gone when the reply comes, so the callback holds a Ref and checks it. The
    // wait tip is hidden before that check, or it would stay up when the form is gone.
    eng::Ref<UIFrmpay_finish> self(this);
    auto done = [self](int result, float, float, float, const eng::HttpRequest* www, const std::any&) {
        if (auto* t = UIManage::Self().GetFrm<UIFrmTips>()) t->Hide();
        UIFrmpay_finish* form = self.get();
        if (!form) return;
        if (result == 0 && www && !www->body().empty()) {
            web::OperWWW::PushXML(www->body());
            if (auto label = ReadPayLabel(www->body())) ChongZhiTemp::chongzhitemp = std::move(*label);
        }
        // Reached after a failed or empty reply too: the page then opens with the label held
        // before.
        form->FillPage();
        form->UIFrmBase::Show();
    };
    UIManage::Self().StartTask(web::GameWWW::WWW(web::OperWWW::GetChongzhi_Url(), std::nullopt, 1,
                                                 kLabelLoadSeconds, 0.0f, done, {},
                                                 eng::HttpLimit::kPayList));
}

void UIFrmpay_finish::FillPage() {
    // The host's own card view goes; the page is filled whether or not there is a host.
    HostMethods::CancelCardView();
    SetShown(finish0, true);
    SetShown(finish1, false);
    // With coinVal 60 and Toval 100, ShortCoinText gets 6000. contxt is kept because btn_yes uses
    // it again.
    contxt = ShortCoinText(coinVal * ChongZhiTemp::chongzhitemp.Toval);
    SetText(lbtip, FormatText(ConstString::Texts().strChongzhiChenggong, coinVal, contxt));
    SetText(lbgift, "");
    SetText(step3_lb, "");
    SetText(step2_lb, "");
    OnlyStep(step1);
}

// Compares addresses, not nodes: step must be one of the three members itself. A copy would match
// none of them and hide all three.
void UIFrmpay_finish::OnlyStep(const eng::NodeRef& step) {
    for (const eng::NodeRef* s : {&step1, &step2_yes, &step3_no}) SetShown(*s, s == &step);
}

void UIFrmpay_finish::btn_yes() {
    SetText(step2_lb, FormatText(ConstString::Texts().strstep2, coinVal, contxt));
    OnlyStep(step2_yes);
}

void UIFrmpay_finish::btn_goback() {
    OnlyStep(step1);
}

void UIFrmpay_finish::btn_no() {
    SetText(step3_lb, FormatText(ConstString::Texts().strstep3, coinVal));
    OnlyStep(step3_no);
}

void UIFrmpay_finish::ChangeCoin() {
    if (converting_) return;
    // The flag is set only when the send returns 0, so after a failed send the button still works.
    if (net::MessageLogic::SendMsg_2_77(coinType, static_cast<int>(coinVal)) == 0) converting_ = true;
}

// An answer that comes while the form is hidden is dropped; the next Show clears converting_
// itself. Result 1 swaps finish0 for finish1 with the server's text, and other results close the
// form and put the text in a toast.
void UIFrmpay_finish::OnExchanged(int ret, const std::string& text) {
    if (!Visible()) return;
    converting_ = false;
    if (ret == kConverted) {
        SetShown(finish1, true);
        SetShown(finish0, false);
        SetText(lbtip1, text);
        return;
    }
    Hide();
    UIManage::Self().ShowAllSuccesTips(text, 3);
}

}  // namespace mj
