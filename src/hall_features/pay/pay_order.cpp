// The payment of a chosen amount: the channel form, or the host's own channel, then the order
// request and its hand-over to the host.

#include <fmt/format.h>

#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/io/record.h"
#include "hall_features/pay/pay_channel.h"
#include "hall_features/pay/ui_frm_pay.h"
#include "platform/host/host_methods.h"
#include "platform/plugins.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/lobby/ui_manage.h"
#include "web/api_www.h"

namespace mj {

namespace {

// Nothing is paid: the player learns why and may choose again. A refusal carries the server's own
// words; a dead or garbled line gets ours.
void OrderNotHad(int status, const std::optional<std::string>& msg) {
    const bool refused = status != 0 && msg && !msg->empty() && *msg != web::ApiWWW::kUnknownError;
    if (!UIManage::Exists()) return;
    if (auto* box = UIManage::Self().GetFrm<UIFrmGirlTips>())
        box->Show(0, refused ? *msg : UiFrmPay::kOrderNotHad, UIFrmGirlTips::kOk);
}

}  // namespace

void UiFrmPay::Pay() {
    UiFrmPay* self = Self();
    if (!self) return;
    if (GameConfig::ThirdAcccount <= 0) {
        if (auto* channels = UIManage::Self().GetFrm<UIFrmPayChannel>()) channels->Show();
        return;
    }
    self->PaySp = GameConfig::ThirdSpPay;
    Plugins::ThirdPayG2T();
}

void UiFrmPay::DoPay(const std::string& custom) {
    // A host answer that arrives with no amount chosen has nothing to pay for.
    if (PayRmb.rmb <= 0) {
        eng::Log::Warning("UiFrmPay.DoPay: no amount chosen; nothing is ordered");
        return;
    }
    const std::int32_t rmb = PayRmb.rmb, sp = PaySp, spSub = PaySpSub;
    eng::HttpFields fields = {{"paySp", std::to_string(sp)},
                              {"paySpSub", std::to_string(spSub)},
                              {"money", std::to_string(rmb)},
                              {"custom", custom}};
    (void)web::ApiWWW::request(
        "Pay", "getOrder", std::move(fields), {},
        [rmb, sp, spSub](int status, const std::optional<std::string>& msg, const std::any&,
                         const std::string& data) {
            if (status != 0 || data.empty()) return OrderNotHad(status, msg);
            std::string fault;
            const auto ret = eng::FromJson<PayGetOrderRet>(data, &fault);
            if (!ret) {
                eng::Log::Error("UiFrmPay.DoPayCallback: StackTrace=, Message={}", fault);
                return OrderNotHad(1, std::nullopt);
            }
            const auto& t = ConstString::Texts();
            const std::string handOver =
                fmt::format("{}|||{}|||{}|||{}", ret->data.order, FormatText(t.strPayTitle, rmb),
                            FormatText(t.strPayDesc, rmb), ret->data.sp_conf);
            HostMethods::Pay(rmb, sp, spSub, handOver);
        });
}

}  // namespace mj
