/*
 * Turns configuration files into static tables of texts and hands single strings out of them. Each
 * Init replaces a table only after a successful read, and the string getters copy one entry out,
 * or give an empty string when the table or the index is missing. ShortCoinText takes its unit
 * words from the lobby table's split lists, so amounts carry no unit before ConstString::Init has
 * run.
 */
#include "data/text_tables.h"

#include <fmt/format.h>

#include <cmath>

#include <random>

#include "data/config_store.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace mj {

namespace {
constexpr const char* kMatchRuleFile = "game/matchRule";
constexpr const char* kPhraseFile = "game/gameduanyu";
constexpr const char* kTipFile = "game/gametip";
constexpr const char* kGameStringFile = "game/gameString";

std::string TipAt(const std::optional<std::vector<Tip>>& list, int index) {
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return {};
    return (*list)[static_cast<std::size_t>(index)].tip;
}

std::string RandomTip(const std::optional<std::vector<Tip>>& list) {
    if (!list || list->empty()) return {};
    const int n = static_cast<int>(list->size());
    // With two or more tips the draw runs from 0 to n - 2: the last tip is never shown at random.
    const int index = n >= 2 ? eng::Random::Range(0, n - 1) : 0;
    return (*list)[static_cast<std::size_t>(index)].tip;
}

std::string NthOrEmpty(const std::vector<std::string>& list, int i) {
    // The sign is tested before the cast: -1 as a size_t would be a huge index.
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : std::string();
}
}  // namespace

std::vector<std::string> SplitKeepEmpty(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        // After a trailing separator start equals text.size(), where substr still gives an empty
        // part: "a," yields "a" and "", and an empty text yields one empty part.
        start = end + 1;
    }
    return parts;
}

std::string FormatText(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            const auto close = format.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                const auto digits = format.substr(i + 1, close - i - 1);
                std::size_t n = 0;
                // At most three digits count as a number, so an accepted n is 999 or less. For
                // other input n may wrap, but number is then false.
                bool number = digits.size() <= 3;
                for (char c : digits) {
                    if (c < '0' || c > '9') number = false;
                    n = n * 10 + static_cast<std::size_t>(c - '0');
                }
                if (number && n < args.size()) {
                    out += args[n];
                    // The loop's ++i then steps past the closing brace. The inserted argument is
                    // not scanned again, so braces inside it stay as text.
                    i = close;
                    continue;
                }
            }
        }
        // Only this one character is copied when no placeholder fits, so the scan goes on inside
        // the braces: "{a{0}" still gets its {0} filled.
        out += format[i];
    }
    return out;
}

std::string GroupedNumber(std::int64_t n) {
    const bool negative = n < 0;
    // Negating as unsigned also works for the smallest int64, whose magnitude no int64 can hold.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    const auto len = digits.size();
    for (std::size_t i = 0; i < len; ++i) {
        out += digits[i];
        // Digits still to come: in 1200000 it is 6 after "1" and 3 after "1200", which puts the
        // commas there.
        const auto left = len - i - 1;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return negative ? "-" + out : out;
}

void ConstString::Init() {
    if (auto hall = ConfigManage::Load<ConstChinese>(GameConfig::GameHallString)) {
        auto table = std::make_shared<const ConstChinese>(std::move(*hall));
        // The lists are cut from table before the move below, which leaves it null.
        CoinName = SplitKeepEmpty(table->coinNameList, ',');
        coinScale = SplitKeepEmpty(table->coinScale, ',');
        LevelName = SplitKeepEmpty(table->LevelNameList, ',');
        // An empty nameList has to give an empty vector; the split alone would give one empty
        // name.
        nameArr = table->nameList.empty() ? std::vector<std::string>{} : SplitKeepEmpty(table->nameList, ',');
        Constring = std::move(table);
    }
    if (auto rules = ConfigManage::Load<MatchRuleXml>(kMatchRuleFile)) {
        matchRule = std::make_shared<const MatchRuleXml>(std::move(*rules));
    }
    if (auto phrases = ConfigManage::Load<phraseTips>(kPhraseFile)) {
        DuanYuList = std::make_shared<const phraseTips>(std::move(*phrases));
    }
}

const ConstChinese& ConstString::Texts() {
    static const ConstChinese kEmpty;
    return Constring ? *Constring : kEmpty;
}

std::string ConstString::CoinNameOf(int kind) {
    return NthOrEmpty(CoinName, kind);
}

std::string ConstString::CoinScale(int power) {
    return NthOrEmpty(coinScale, power);
}

std::string ConstString::GetRobtName(int ranNum) {
    if (nameArr.empty()) return {};
    // The same ranNum and list give the same name within one build. How the distribution maps the
    // generator's output is up to the standard library, so another platform can pick differently.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(ranNum));
    const auto n = nameArr.size();
    // Drawn from 0 to count - 2: the last name is never picked.
    const auto last = n >= 2 ? n - 2 : 0;
    std::uniform_int_distribution<std::size_t> pick(0, last);
    return nameArr[pick(generator)];
}

void GameString::Init() {
    auto text = ConfigManage::ReadBuiltIn(kGameStringFile);
    if (!text) {
        eng::Log::Error("GameString.Init  load {}  false", kGameStringFile);
        return;
    }
    if (auto table = XMlDesSer::XmlDeserialize<CNString>(*text, kGameStringFile)) {
        cnString = std::make_shared<const CNString>(std::move(*table));
    }
}

const CNString& GameString::Texts() {
    static const CNString kEmpty;
    return cnString ? *cnString : kEmpty;
}

void GameTip::Init() {
    if (auto tips = ConfigManage::Load<GameTipXml>(kTipFile)) gameTips = std::move(tips->gameTips);
}

std::string GameTip::GetGameTips(int index) {
    return TipAt(gameTips, index);
}
std::string GameTip::GetGeneralTips(int index) {
    return TipAt(generalTips, index);
}
std::string GameTip::GetGameTipsRand() {
    return RandomTip(gameTips);
}
std::string GameTip::GetGeneralTipsRand() {
    return RandomTip(generalTips);
}

std::string ShortCoinText(std::int64_t v) {
    constexpr std::int64_t kHundredMillion = 100000000, kTenThousand = 10000;
    constexpr int kHundredMillionPower = 8, kTenThousandPower = 4;
    auto inUnits = [v](std::int64_t unit, int power) {
        // Single precision first, as the value is shown, then one decimal in double precision;
        // rint rounds a half to the even digit in the default rounding mode.
        const float scaled = static_cast<float>(v) / static_cast<float>(unit);
        // For example, 12345 is 1.2345 units of 10000; times ten it rounds to 12, which shows as
        // 1.2.
        const double rounded = std::rint(static_cast<double>(scaled) * 10.0) / 10.0;
        return fmt::format("{}{}", rounded, ConstString::CoinScale(power));
    };
    // The larger unit is tested first, since such values pass the second test too. Negative
    // amounts pass neither and are printed in full.
    if (v >= kHundredMillion) return inUnits(kHundredMillion, kHundredMillionPower);
    if (v >= kTenThousand) return inUnits(kTenThousand, kTenThousandPower);
    return std::to_string(v);
}

}  // namespace mj
