#pragma once
// The recharge-credited form: how many diamonds arrived and what they are worth in coins, with an
// offer to convert the whole amount at once (message 2/77) in three steps: the offer, the
// confirmation and the page that keeps them. Made once and kept; every Show starts at the offer.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/ui/label.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class UIFrmpay_finish : public UIFrmBase {
  public:
    static constexpr float kLabelLoadSeconds = 5.0f;
    static constexpr int kConverted = 1;

    eng::NodeRef finish0, finish1;
    eng::Ref<eng::UILabel> lbtip, lbgift, lbtip1, lbgift1;
    std::vector<eng::NodeRef> btns;
    eng::NodeRef step1, step2_yes, step3_no;
    eng::Ref<eng::UILabel> step2_lb, step3_lb;
    std::int64_t coinVal = 0;  // the low 32 bits of the credit, sign-extended: 2/77 carries 32
    int coinType = 0;
    std::string contxt;

    using UIFrmBase::Show;
    void Init() override;
    void OnDestroy() override;
    void Show(int coinKind, std::int64_t amount);
    void btn_yes();
    void btn_goback();
    void btn_no();
    void ChangeCoin();
    void sm_close() { Hide(); }

    // A conversion is waiting for the server's answer.
    [[nodiscard]] bool Converting() const { return converting_; }

  private:
    void FillPage();
    void OnExchanged(int ret, const std::string& text);
    void OnlyStep(const eng::NodeRef& step);
    bool converting_ = false;
    eng::SubscriptionId exchangeSub_ = 0, closeSub_ = 0;
};

}  // namespace mj
