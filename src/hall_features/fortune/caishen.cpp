/*
 * Runs one paid worship from the button press to its result on screen. btnBai sets the figure
 * turning and starts Worship, which checks the player's coins, posts the request and waits for the
 * reply. ResponseCaishen turns the reply into an outcome event, and CaishenCallback, subscribed in
 * Init, either lays the form out again through ShowIdx or closes it with a toast. The flag isbai
 * is set for the whole run, and each way out has to clear it and stop the figure, or the button
 * stays dead.
 */
#include "hall_features/fortune/caishen.h"

#include <fmt/format.h>

#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "hall_features/rewards/reward_parts.h"
#include "net/message_logic.h"
#include "ui/dialogs/ui_frm_girl_tips.h"
#include "ui/lobby/ui_manage.h"
#include "web/arr_operations.h"
#include "web/web_link.h"

namespace mj {

namespace {

constexpr int kToastSeconds = 5;
constexpr int kGirlOk = 1;
constexpr int kGirlSad = 2;

// Cuts at the first underscore: "500_0" gives "500" and "0". Text without one comes back whole as
// the first part, with an empty second part.
std::pair<std::string, std::string> SplitAt(const std::string& s) {
    const auto at = s.find('_');
    if (at == std::string::npos) return {s, ""};
    return {s.substr(0, at), s.substr(at + 1)};
}

std::string CoinName(const std::string& kind) {
    return ConstString::CoinNameOf(web::ToInt(kind).value_or(0));
}

}  // namespace

void RegisterFortuneForms() {
    // The static makes the registration run once, however often the function is called.
    static const bool done =
        UIFrmBase::RegisterForm<Caishen>("Caishen",
                                         [](Caishen& f, eng::FieldReader& r) {
                                             r.Child("caishentips", f.caishentips, "tips");
                                             r.Child("Tipsobj0", f.Tipsobj[0], "tips/before");
                                             r.Child("Tipsobj1", f.Tipsobj[1], "tips/after");
                                             r.Child("lbcost", f.lbcost, "cost/value");
                                             r.Child("lbtimes", f.lbtimes, "times");
                                             r.Child("nomoney", f.nomoney, "nomoney");
                                             r.Child("lbnomoeny", f.lbnomoeny, "nomoney/text");
                                             r.Child("btn0", f.btn0, "nomoney/btn0");
                                             r.Child("btn1", f.btn1, "nomoney/btn1");
                                             r.Child("figure", f.figure, "god/figure");
                                         },
                                         {{"btnBai", &Caishen::btnBai},
                                          {"close", &Caishen::close},
                                          {"sm_chongzhi", &Caishen::sm_chongzhi},
                                          {"sm_moneyclose", &Caishen::sm_moneyclose},
                                          {"sm_upgrade", &Caishen::sm_upgrade}});
    (void)done;
}

// A configured "500_0" becomes (500, 0). A part that does not parse as a number counts as 0.
std::pair<std::int64_t, int> Caishen::Cost() {
    const auto [amount, kind] = SplitAt(GameConfig::LbsCaiShenCost());
    return {web::ToInt64(amount).value_or(0), web::ToInt(kind).value_or(0)};
}

void Caishen::Init() {
    UIFrmBase::Init();
    // Keeps the label's text as the template has it.
    if (lbtimes) lbtimesTxt = lbtimes->text();
    // The handler captures this, so the subscription must not outlive the form; OnDestroy resets
    // it.
    outcome_ = eng::Subscription(event_CaishenCallback,
                                 [this](int ret, const std::string& desc) { CaishenCallback(ret, desc); });
}

void Caishen::OnDestroy() {
    outcome_.Reset();
}

void Caishen::StartFigure() {
    eng::Node* n = figure.lock().get();
    if (!n) return;
    // Ends a turn that is still running, so that two tweens never drive the same node.
    CaishenAni.Kill();
    // The figure turns about its upright axis, showing its back and its face by turns.
    CaishenAni = eng::Tween::Value(n, 0.0f, 360.0f, kTurnPeriod,
                                   [n](float y) {
                                       // 360 degrees looks the same as 0, so with linear easing
                                       // the loop repeats without a visible jump. One turn takes
                                       // 0.6 s, which makes about one and two thirds turns in the
                                       // one-second wait of Worship.
                                       n->SetLocalEuler({0, y, 0});
                                   })
                     .SetEase(eng::Ease::Linear)
                     .SetLoops(-1);
}

void Caishen::StopFigure() {
    CaishenAni.Kill();
    // Killing the tween leaves the figure at whatever angle it had reached, so it is set to face
    // front again.
    if (auto n = figure.lock()) n->SetLocalEuler(glm::vec3(0.0f));
}

void Caishen::ShowIdx(int idx, const std::string& ret) {
    // The base Show is called by name because this class's own Show calls ShowIdx, and the two
    // would call each other without end.
    UIFrmBase::Show();
    // Hidden before the switch, since the kLimit layout opens this panel again.
    rewards::SetShown(nomoney, false);
    const auto [amount, kind] = Cost();
    rewards::SetText(lbcost.get(), std::to_string(amount) + ConstString::CoinNameOf(kind));
    if (lbtimes) lbtimes->node()->SetActive(false);
    // Here a worship that was answered with a reward or a message ends, and the button takes
    // presses again.
    isbai = false;
    StopFigure();
    switch (idx) {
        case kShowReward:
            rewards::SetShown(Tipsobj[0], false);
            rewards::SetShown(Tipsobj[1], true);
            rewards::ShowCoinReward(ret);
            break;
        case kShowMessage:
            rewards::SetShown(Tipsobj[0], false);
            rewards::SetShown(Tipsobj[1], true);
            rewards::ShowToast(ret, kToastSeconds);
            break;
        case kLimit:
            cishushangxian();
            break;
        default:
            rewards::SetShown(Tipsobj[0], true);
            rewards::SetShown(Tipsobj[1], false);
            break;
    }
    rewards::SetShown(caishentips, true);
}

// Borrows the panel that also reports missing coins, with btn1 in place of btn0. Worship sets both
// buttons the other way round, so each user of the panel has to set the two of them.
void Caishen::cishushangxian() {
    rewards::SetShown(nomoney, true);
    rewards::SetShown(btn0, false);
    rewards::SetShown(btn1, true);
    rewards::SetText(lbnomoeny.get(), FormatText(ConstString::Texts().strCTip2, "\n"));
}

void Caishen::btnBai() {
    if (isbai) return;
    // Set before the task starts: Worship waits a second before it sends anything, and a second
    // press in that time would otherwise start another paid request.
    isbai = true;
    StartFigure();
    StartTask(Worship());
}

eng::Task Caishen::Worship() {
    co_await eng::Seconds(kTurnSeconds);
    const auto [amount, kind] = Cost();
    // The player is looked up after the wait, so the balance is the current one and a player who
    // has gone meanwhile is noticed. No request is sent on this path.
    const Player* me = rewards::Me();
    if (!me || me->GetCoin(0) < amount) {
        isbai = false;
        StopFigure();
        rewards::SetShown(nomoney, true);
        rewards::SetShown(btn0, true);
        rewards::SetShown(btn1, false);
        rewards::SetText(lbnomoeny.get(), ConstString::CoinNameOf(kind) + ConstString::Texts().strBuZu);
        co_return;
    }
    // The clock is read once, so that arr5 and the text behind arr6 carry the same time.
    const std::int32_t now = net::MessageLogic::Time_Server;
    const std::string uid = std::to_string(me->Uid()), sp = std::to_string(me->sp);
    const std::string platform = std::to_string(web::WebLink::Platform()), time = std::to_string(now);
    // arr6 is computed over arr0 to arr5 joined in that order without separators. A field that is
    // added, dropped or moved must change in both places.
    const eng::HttpFields form = {
        {"arr0", kOperation},
        {"arr1", uid},
        {"arr2", sp},
        {"arr3", me->pwdMd5},
        {"arr4", platform},
        {"arr5", time},
        {"arr6", web::Salted(std::string(kOperation) + uid + sp + me->pwdMd5 + platform + time)}};
    // Shared with the reply handler, which may outlive this routine when the form goes first.
    struct Outcome {
        std::optional<std::string> error, body;
        bool finished = false;
    };
    // The handler holds its own share of the outcome and touches neither the form nor this
    // routine's locals. It sets finished last, after either error or body is filled, and the loop
    // below polls that flag once a frame.
    auto outcome = std::make_shared<Outcome>();
    eng::HttpHandle request =
        web::WebRequest::Post(GameConfig::Urls().URL_MoneyCost, form, [outcome](const eng::HttpRequest& r) {
            if (r.error())
                outcome->error = *r.error();
            else
                outcome->body = r.body();
            outcome->finished = true;
        });
    // No request was started, so no reply will ever set finished and waiting would not end. The
    // event leads to CaishenCallback, which closes the form and clears isbai.
    if (!request) {
        event_CaishenCallback.Raise(kRefused, ConstString::Texts().strMissConnaction);
        co_return;
    }
    while (!outcome->finished) co_await eng::NextFrame();
    const auto& error = outcome->error;
    const auto& body = outcome->body;
    if (error || !body || body->empty()) {
        // An empty answer has nothing to show either: the worship ends as if the line had failed,
        // so that the button works again.
        eng::Log::Warning("Caishen.Worship: {}", error ? *error : std::string("an empty reply"));
        // Unlike a refused worship, a failed line leaves the form open behind the message, so the
        // player can press again.
        if (UIManage::Exists()) {
            if (auto* girl = UIManage::Self().GetFrm<UIFrmGirlTips>())
                girl->Show(kGirlSad, ConstString::Texts().strMissConnaction, kGirlOk);
        }
        isbai = false;
        StopFigure();
        co_return;
    }
    ResponseCaishen(*body);
}

// Translates the server's code into the event's own numbering, which differs: a server 1 is raised
// as kMessage, which is 2. An unreadable reply and an unknown code both become kFailed with the
// connection text.
void Caishen::ResponseCaishen(const std::string& json) {
    eng::Log::Info("Caishen.ResponseCaishen: {}", eng::Log::Excerpt(json));
    auto obj = rewards::ReadReply<CaishenJsonObj>(json, "Caishen.ResponseCaishen");
    const std::string failed = ConstString::Texts().strMissConnaction;
    if (!obj) return event_CaishenCallback.Raise(kFailed, failed);
    switch (obj->ret) {
        case 0:
            // Amount and coin kind travel as one string, for example "500_0" for value 500 and
            // type "0". BaicaishenRet takes it apart again, so both must keep the same format.
            return event_CaishenCallback.Raise(kReward, fmt::format("{}_{}", obj->value, obj->type));
        case 1:
            return event_CaishenCallback.Raise(kMessage, obj->msg);
        case 2:
            return event_CaishenCallback.Raise(kRefused, obj->msg);
        default:
            return event_CaishenCallback.Raise(kFailed, failed);
    }
}

void Caishen::CaishenCallback(int ret, const std::string& desc) {
    if (ret == kReward) return BaicaishenRet(true, desc);
    if (ret == kMessage) return BaicaishenRet(false, desc);
    // Reached for kRefused and kFailed. close also clears isbai and stops the figure, which ends
    // the worship.
    close();
    rewards::ShowToast(desc, kToastSeconds);
}

void Caishen::BaicaishenRet(bool isBingo, const std::string& ret) {
    if (!isBingo) return ShowIdx(kShowMessage, ret);
    const auto [amount, kind] = SplitAt(ret);
    // "500_0" is shown as 500 followed by the name of coin kind 0.
    ShowIdx(kShowReward, amount + CoinName(kind));
}

void Caishen::close() {
    Hide();
    isbai = false;
    StopFigure();
    // Closing the form also brings the room view up again; sm_moneyclose by contrast hides just
    // the panel and leaves the form open.
    if (UIManage::Exists()) UIManage::Self().ShowRoom();
}

void Caishen::sm_chongzhi() {
    if (UIManage::Exists()) UIManage::Self().ShowChongzhi();
}

void Caishen::sm_moneyclose() {
    rewards::SetShown(nomoney, false);
}

}  // namespace mj
