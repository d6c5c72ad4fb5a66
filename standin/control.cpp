/*
 * Turns JSON into knob settings and knob settings back into JSON. Apply walks the members of an
 * object and matches each name to its setting, clamping or refusing some values that are out of
 * range; ToJson lists the settings under the same names, so its result has the form Apply takes.
 * An unset optional is null in both directions. A knob added to one method needs its entry in the
 * other, or it can be set without being shown, or shown without being settable.
 */
#include "control.h"

#include <nlohmann/json.hpp>

#include "dealer/wall.h"

namespace standin {

// Returns the reason for a refusal, or nullopt when every member was taken. The first bad member
// ends the walk, and members handled before it keep their new values. Wrong JSON types need no
// tests of their own: get and value throw, and the catch below turns the exception into the
// returned text.
std::optional<std::string> Control::Apply(const nlohmann::json& j) {
    if (!j.is_object()) return "expected a JSON object";
    try {
        for (auto& [key, v] : j.items()) {
            if (key == "refuse_login") {
                // null clears the refusal; a number sets its code, 0 included, since the optional
                // tells unset apart from zero.
                refuseLogin = v.is_null() ? std::nullopt : std::optional<int>(v.get<int>());
            } else if (key == "refuse_text") {
                refuseText = v.get<std::string>();
            } else if (key == "refuse_times") {
                refuseTimes = v.get<int>();
            } else if (key == "refuse_game") {
                refuseGame = v.is_null() ? std::nullopt : std::optional<int>(v.get<int>());
            } else if (key == "delay_ms") {
                // A negative delay counts as 0 rather than as an error.
                delayMs = std::max(0, v.get<int>());
            } else if (key == "drop_after") {
                dropAfter = std::max(0, v.get<int>());
            } else if (key == "drop_server") {
                dropServer = v.get<std::string>();
                if (dropServer != "login" && dropServer != "game" && dropServer != "any")
                    return "drop_server must be login, game or any";
            } else if (key == "mute") {
                mute = v.get<std::string>();
                if (!mute.empty() && mute != "login" && mute != "game" && mute != "any")
                    return "mute must be login, game, any or empty";
            } else if (key == "mute_half_header") {
                muteHalfHeader = v.get<bool>();
            } else if (key == "switches") {
                switches = v.get<std::string>();
            } else if (key == "hold_store") {
                holdStore = v.get<bool>();
            } else if (key == "shop_first") {
                shopFirst = v.get<int>();
            } else if (key == "web_down") {
                webDown = v.get<std::vector<std::string>>();
            } else if (key == "web_slow") {
                webSlow = v.get<std::vector<std::string>>();
            } else if (key == "web_slow_ms") {
                webSlowMs = std::max(0, v.get<int>());
            } else if (key == "web_rubbish") {
                webRubbish = v.get<std::vector<std::string>>();
            } else if (key == "web_deep") {
                webDeep = v.get<std::vector<std::string>>();
            } else if (key == "web_deep_bytes") {
                webDeepBytes = std::max<std::size_t>(1, v.get<std::size_t>());
            } else if (key == "config_huge") {
                configHuge = std::max(0, v.get<int>());
            } else if (key == "web_huge") {
                webHuge = v.get<std::vector<std::string>>();
            } else if (key == "login_prize") {
                loginPrize = v.get<bool>();
            } else if (key == "login_ads") {
                loginAds = v.get<bool>();
            } else if (key == "advert_side") {
                advertSide = std::max(0, v.get<int>());
            } else if (key == "box_prizes") {
                // Read into a local first, so that a list with a bad pair leaves the present
                // prizes alone. [[5, 2], [7, 0]] is refused for its second pair, while an empty
                // list passes and clears the knob.
                auto prizes = v.get<std::vector<std::pair<int, int>>>();
                for (const auto& [item, amount] : prizes)
                    if (item <= 0 || amount <= 0) return "box_prizes must be [item, amount] pairs above 0";
                boxPrizes = std::move(prizes);
            } else if (key == "refuse_removal_cancel") {
                refuseRemovalCancel = v.get<bool>();
            } else if (key == "update") {
                // A member left out falls back to its default, not to the value set before:
                // {"update": 2} alone also empties the address and the description.
                updateState = v.value("update", 0);
                updateUrl = v.value("url", std::string());
                updateDesc = v.value("desc", std::string());
            } else if (key == "take_over_delay") {
                // 0 to 255 is what one unsigned byte can hold.
                takeOverDelay = std::clamp(v.get<int>(), 0, 255);
            } else if (key == "deal") {
                if (v.is_null()) {
                    deal.reset();
                    continue;
                }
                // Built apart and moved into deal only after the last check, so a refused deal
                // leaves the earlier one in place.
                FixedDeal d;
                // contains comes first because operator[] on a const JSON object must not be given
                // a missing key. Null means the same as absent, which is how ToJson writes an
                // unset dealer.
                if (v.contains("dealer") && !v["dealer"].is_null()) {
                    d.dealer = v["dealer"].get<int>();
                    if (*d.dealer < 0 || *d.dealer > 2) return "deal.dealer must be a seat, 0 to 2";
                }
                d.tiles = v.value("tiles", std::vector<int>{});
                d.tail = v.value("tail", std::vector<int>{});
                if (v.contains("live") && !v["live"].is_null()) d.live = std::max(0, v["live"].get<int>());
                // Both lists come out of one set of tiles, so the check is given them joined.
                std::vector<int> all = d.tiles;
                all.insert(all.end(), d.tail.begin(), d.tail.end());
                if (auto why = dealer::CheckFixedTiles(all)) return "deal: " + *why;
                deal = std::move(d);
            } else if (key == "deal_seed") {
                dealSeed = v.is_null() ? std::nullopt : std::optional<std::uint32_t>(v.get<std::uint32_t>());
            } else if (key == "fill_seconds" || key == "piao_seconds" || key == "deal_seconds" ||
                       key == "claim_seconds" || key == "turn_seconds" || key == "next_seconds" ||
                       key == "away_seconds") {
                // All seven names share this branch. The conditional below picks the field to set,
                // with turn_seconds as its last arm: a name added to the test above without an arm
                // of its own would set turnSeconds.
                const double seconds = v.get<double>();
                // Written as a negation so that NaN, which fails every ordered comparison, is
                // refused too.
                if (!(seconds >= 0)) return key + " must not be negative";
                (key == "fill_seconds"    ? fillSeconds
                 : key == "piao_seconds"  ? piaoSeconds
                 : key == "deal_seconds"  ? dealSeconds
                 : key == "claim_seconds" ? claimSeconds
                 : key == "next_seconds"  ? nextSeconds
                 : key == "away_seconds"  ? awaySeconds
                                          : turnSeconds) = seconds;
            } else if (key == "bot_seconds") {
                const auto range = v.get<std::vector<double>>();
                // [0.5, 0.5] is accepted and gives a fixed pause; [2, 1] is refused, and so is a
                // list of one number.
                if (range.size() != 2 || !(range[0] >= 0) || !(range[1] >= range[0]))
                    return "bot_seconds must be [least, most] with 0 <= least <= most";
                botSeconds = {range[0], range[1]};
            } else if (key == "drop_at_start") {
                dropAtStart = v.get<bool>();
            } else if (key == "game_over") {
                gameOver = v.get<bool>();
            } else if (key == "piao_max") {
                piaoMax = std::clamp(v.get<int>(), 0, 3);
            } else {
                return "unknown knob '" + key + "'";
            }
        }
    } catch (const nlohmann::json::exception& e) {
        return std::string("bad value: ") + e.what();
    }
    return std::nullopt;
}

// The deal is null unless one is set; inside it an unset dealer or live is null as well, which
// Apply skips.
nlohmann::json Control::ToJson() const {
    return {
        {"refuse_login", refuseLogin ? nlohmann::json(*refuseLogin) : nlohmann::json()},
        {"refuse_text", refuseText},
        {"refuse_times", refuseTimes},
        {"refuse_game", refuseGame ? nlohmann::json(*refuseGame) : nlohmann::json()},
        {"delay_ms", delayMs},
        {"drop_after", dropAfter},
        {"drop_at_start", dropAtStart},
        {"drop_server", dropServer},
        {"mute", mute},
        {"mute_half_header", muteHalfHeader},
        {"take_over_delay", takeOverDelay},
        {"switches", switches},
        {"hold_store", holdStore},
        {"shop_first", shopFirst},
        {"web_down", webDown},
        {"web_slow", webSlow},
        {"web_slow_ms", webSlowMs},
        {"web_rubbish", webRubbish},
        {"web_deep", webDeep},
        {"web_deep_bytes", webDeepBytes},
        {"web_huge", webHuge},
        {"config_huge", configHuge},
        {"login_prize", loginPrize},
        {"login_ads", loginAds},
        {"advert_side", advertSide},
        {"box_prizes", boxPrizes},
        {"refuse_removal_cancel", refuseRemovalCancel},
        {"update", {{"update", updateState}, {"url", updateUrl}, {"desc", updateDesc}}},
        {"deal",
         deal ? nlohmann::json{{"dealer", deal->dealer ? nlohmann::json(*deal->dealer) : nlohmann::json()},
                               {"tiles", deal->tiles},
                               {"tail", deal->tail},
                               {"live", deal->live ? nlohmann::json(*deal->live) : nlohmann::json()}}
              : nlohmann::json()},
        {"deal_seed", dealSeed ? nlohmann::json(*dealSeed) : nlohmann::json()},
        {"fill_seconds", fillSeconds},
        {"piao_seconds", piaoSeconds},
        {"deal_seconds", dealSeconds},
        {"claim_seconds", claimSeconds},
        {"turn_seconds", turnSeconds},
        {"next_seconds", nextSeconds},
        {"bot_seconds", botSeconds},
        {"away_seconds", awaySeconds},
        {"piao_max", piaoMax},
        {"game_over", gameOver}};
}

}  // namespace standin
