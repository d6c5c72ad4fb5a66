/*
 * Fetches the server's advert settings, checks counts and cool-downs against them, and starts
 * adverts through Plugins::PlayAd. GetConf stores the whole reply in ConfData, and the offer
 * methods look their kind up there with Entry. A confirmed dialog passes a key to the host, and
 * GetBonus turns such a key back into a type to claim the reward. Replies to addShowTime and
 * getBonus swap in a fresh list through ReplaceList, then raise GetConfEvent so listeners read the
 * new counts. Until a getConf reply has been stored, Entry finds nothing and those later lists are
 * dropped.
 */
#include "hall_features/ads/ad_manager.h"

#include <fmt/format.h>

#include <memory>

#include "data/game_config.h"
#include "data/player.h"
#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "hall_features/ads/ui_frm_ad_daily_gift_bag.h"
#include "hall_features/rewards/reward_parts.h"
#include "net/message_logic.h"
#include "platform/plugins.h"
#include "ui/lobby/ui_manage.h"
#include "web/web_link.h"

namespace mj {

namespace {

// The data of a reply that counts: status 0, a text, and data in it.
std::optional<AdGetConfData> Data(int status, const std::string& text, const char* where) {
    auto ret = rewards::ReadAnswer<AdGetConfRet>(status, text, where);
    // An accepted envelope may still carry no payload; callers get the same nullopt for that as
    // for a refused reply.
    if (!ret || !ret->data) return std::nullopt;
    return std::move(ret->data);
}

}  // namespace

AdManager& AdManager::Self() {
    return rewards::Single<AdManager>::Get();
}

void AdManager::ResetForTest() {
    rewards::Single<AdManager>::Forget();
}

std::optional<int> AdManager::AdKey2Type(std::string_view key) {
    if (key == KeyFreeCoin) return TypeFreeCoin;
    if (key == KeyDailyGiftBag) return TypeDailyGiftBag;
    return std::nullopt;
}

const AdGetConfInfo* AdManager::Entry(int type) const {
    if (!ConfData || !ConfData->list) return nullptr;
    // Keys are decimal type numbers, so free coins are looked up as "1". The pointer leads into
    // ConfData's list: look it up again after a reply has replaced the list.
    return ConfData->list->Find(std::to_string(type));
}

void AdManager::ReplaceList(AdGetConfData&& data) {
    // A reply without a list keeps the counts the player was shown.
    if (ConfData && data.list) ConfData->list = std::move(data.list);
}

std::string AdManager::BonusText(const eng::KeyedList<std::int32_t>& bonus) {
    std::string joined;
    for (const auto& [key, amount] : bonus) {
        const auto id = web::ToInt(key);
        // The separator goes in front of every reward but the first: A with 5 and B with 2 give
        // "Ax5, Bx2". A key that is no number is looked up as item -1.
        joined +=
            FormatText("{2}{0}x{1}", rewards::ItemName(id.value_or(-1)), amount, joined.empty() ? "" : ", ");
    }
    return FormatText(kGot, joined);
}

void AdManager::GetConf() {
    rewards::SendApi(kCom, "getConf", {}, [this](int status, const std::string&, const std::string& text) {
        auto data = Data(status, text, "AdManager.GetConfCallback");
        if (!data) return;
        ConfData = std::move(*data);
        GetConfEvent.Raise();
    });
}

bool AdManager::isShowDailyGiftBag() const {
    const AdGetConfInfo* e = Entry(TypeDailyGiftBag);
    return GameConfig::DailyGiftEnable > 0 && e && e->ucount < e->count;
}

void AdManager::ShowFreeCoin() {
    // Seconds still to wait: with a gap of 60, a last advert at 1000 and server time 1030, 30 are
    // left and the press is refused.
    const std::int32_t left = gapShowTime + lastShowTime - net::MessageLogic::Time_Server;
    if (left > 0) {
        rewards::ShowModal(FormatText(kTooOften, left));
        return;
    }
    if (!ConfData) {
        // The settings never came: the player hears why nothing plays, and they are asked again
        // for his next press.
        rewards::ShowModal(kNoSettings);
        return GetConf();
    }
    const AdGetConfInfo* e = Entry(TypeFreeCoin);
    if (!e) return;  // this server offers no free-coin ads
    if (e->ucount < e->count)
        _showFreeCoin();
    else
        rewards::ShowModal(kUsedUp);
}

void AdManager::_showFreeCoin() {
    const AdGetConfInfo* e = Entry(TypeFreeCoin);
    if (!e) return;
    std::int64_t coins = 0;
    // The offer names a single coin figure, so other rewards are skipped: 500 under key 10000 and
    // 3 of another item show as 500.
    for (const auto& [key, amount] : e->bonus)
        if (web::ToInt(key) == kCoinKind0) coins += amount;
    rewards::ShowModal(FormatText(kFreeCoinOffer, e->ucount, e->count, coins), [this] {
        // The gap starts when the player confirms, so opening the offer alone does not delay the
        // next one.
        lastShowTime = net::MessageLogic::Time_Server;
        Plugins::PlayAd(KeyFreeCoin);
    });
}

void AdManager::ShowDibaoCoin() {
    const AdGetConfInfo* e = Entry(TypeFreeCoin);
    // Unlike ShowFreeCoin, this path ignores the gap and stays silent when nothing can be offered.
    // Confirming still stamps lastShowTime, so it delays the lobby button.
    if (GameConfig::FreeCoinEnable != 0 && e && e->ucount < e->count) _showFreeCoin();
}

void AdManager::ShowDailyGiftBag() {
    rewards::SendApi(kCom, "addShowTime", {{"req_type", std::to_string(TypeDailyGiftBag)}},
                     [this](int status, const std::string&, const std::string& text) {
                         auto data = Data(status, text, "AdManager.AddShowTimeCallback");
                         if (!data) return rewards::ShowModal(kNoSettings);
                         // Read before data is handed on as an rvalue; it then picks the entry
                         // from the list just stored, so the form shows current counts.
                         const int type = data->type;
                         ReplaceList(std::move(*data));
                         GetConfEvent.Raise();
                         const AdGetConfInfo* e = Entry(type);
                         if (!e || !UIManage::Exists()) return;
                         if (auto* frm = UIManage::Self().GetFrm<UIFrmAdDailyGiftBag>()) frm->Show(*e);
                     });
}

void AdManager::ShowDailyGiftBagDo() {
    rewards::ShowModal(kGiftBagAsk, [] { Plugins::PlayAd(KeyDailyGiftBag); });
}

void AdManager::GetBonus(const std::string& key) {
    const auto type = AdKey2Type(key);
    if (!type) return;  // interstitials give nothing
    rewards::SendApi(kCom, "getBonus", {{"req_type", std::to_string(*type)}},
                     [this](int status, const std::string&, const std::string& text) {
                         auto data = Data(status, text, "AdManager.GetBonusCallback");
                         if (!data) return rewards::ShowModal(kNoBonus);
                         // The reward text is built while data is still whole; the dialog comes
                         // last, after listeners have seen the new counts.
                         const std::string got = BonusText(data->bonus);
                         ReplaceList(std::move(*data));
                         GetConfEvent.Raise();
                         rewards::ShowModal(got);
                     });
}

void AdManager::ShowInsert() {
    if (GameConfig::InsertEnable <= 0) return;
    eng::Log::Info("ShowInsert～～");
    if (const Player* me = rewards::Me(); me && me->VipLevel() > 0) return;
    if (!ConfData || !ConfData->insert) return;
    const std::int32_t left = ConfData->insert->cd + lastInsertTime - net::MessageLogic::Time_Server;
    if (left > 0) {
        eng::Log::Info("ShowInsert: left time={}", left);
        return;
    }
    // A rate of 2500 lets about a quarter of the calls through, and 0 lets none. A lost draw
    // leaves lastInsertTime alone, so the next call may draw again at once.
    if (eng::Random::Range(0, kRateScale) >= ConfData->insert->rate) return;
    lastInsertTime = net::MessageLogic::Time_Server;
    Plugins::PlayAd(KeyInsert);
}

}  // namespace mj
