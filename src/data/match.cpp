/*
 * Works out the state, prize texts and application of game matches, and keeps the matches in three
 * lists by type. The lists own their entries, and the lookups return plain pointers that hold only
 * until RemoveMatch or Clear destroys the match. An application passes through CheckApplyMatch
 * first and then goes out over GameMatchs::link, with Room::currRoomInfo deciding between
 * applying, entering and changing rooms. The link also supplies the time that match states and
 * list refreshes depend on.
 */
#include "data/match.h"

#include <algorithm>

#include "data/desk.h"
#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/log.h"

namespace mj {

namespace {
// The first three places have a share of their own; the fourth share is divided among the places
// after them.
constexpr int kPrizeShares = 4;
constexpr float kShareUnit = 10.0f;  // shares are in tenths

std::int32_t Now() {
    // Without a link the time is 0, so matches with later times look as if they had not opened
    // yet.
    return GameMatchs::link ? GameMatchs::link->ServerTime() : 0;
}
}  // namespace

// A positive m_matchState wins over the clock. Otherwise the state follows from the times, each
// start belonging to the new phase: with applyTime 100, btime 200 and etime 300, time 199 gives 1,
// 200 gives 3 and 300 gives 4. State 2 is never derived from the times.
int GameMatchInfo::matchState() const {
    if (m_matchState > 0) return m_matchState;
    const auto t = Now();
    if (t < applyTime) return 0;
    if (t < btime) return 1;
    if (t < etime) return 3;
    return 4;
}

bool GameMatchInfo::IsShowMatch(std::int32_t nowTime) const {
    // The match is visible to everyone while applications are open, and after btime only to a
    // player with PlayerState 1, up to and including etime.
    const bool open = (applyTime <= nowTime && nowTime < btime) || (PlayerState == 1 && nowTime <= etime);
    // matchState reads the clock itself, so nowTime moves only the window above, not this check.
    return open && matchState() != kStateGone;
}

void GameMatchInfo::OnUpdateChange() {
    if (!event_matchInfo.Empty()) event_matchInfo.Raise(*this);
}

std::string GameMatchInfo::GetApplyMoneyDesc() const {
    std::string s;
    for (const auto& fee : applyMoney) {
        if (fee.coinNum > 0) s += std::to_string(fee.coinNum) + ConstString::CoinNameOf(fee.coinType) + "\n";
    }
    return s;
}

// The first entry of the coin type counts; further entries of the same type are not added up.
std::int64_t GameMatchInfo::GetExtraFirstAward(std::uint8_t coinType) const {
    for (const auto& a : extraFirstAward) {
        if (a.coinType == coinType) return a.coinNum;
    }
    return 0;
}

// Shortens by whole units and cuts the remainder: 1999 becomes 1 with the scale text for
// thousands, 25000 becomes 2 with the one for ten thousands. Amounts below 1 give an empty text.
std::string GameMatchInfo::GetCoinNumStr(std::int64_t num) {
    if (num < 1) return {};
    if (num < 1000) return std::to_string(num);
    if (num < 10000) return std::to_string(num / 1000) + ConstString::CoinScale(3);
    if (num < 100000000) return std::to_string(num / 10000) + ConstString::CoinScale(4);
    return std::to_string(num / 100000000) + ConstString::CoinScale(8);
}

std::string GameMatchInfo::GetAllPrizeDesc() const {
    std::string s;
    for (const auto& a : Award) {
        if (a.coinNum <= 0) continue;
        if (!s.empty()) s += "+";
        s += GetCoinNumStr(a.coinNum) + ConstString::CoinNameOf(a.coinType);
    }
    return s;
}

// idx counts places from 0. With shares 5, 2, 1, 2, seven winners and an award of 1000, place 0
// gets 5 * 1000 / 10 = 500 plus any extra first award. Place 4 falls into the fourth share: 2
// split over 7 - 3 = 4 places is 0.5, which gives 50. Prizes are cut to whole coins and may come
// out as 0, which the callers skip.
std::vector<std::pair<std::int64_t, std::uint8_t>> GameMatchInfo::SharePrizes(int idx) const {
    std::vector<std::pair<std::int64_t, std::uint8_t>> out;
    const int slot = std::min(idx, kPrizeShares - 1);
    // A negative idx is turned away before slot is used as an index, and a short awardGiving means
    // there is no share for that place.
    if (idx < 0 || slot >= static_cast<int>(awardGiving.size())) return out;
    float share = static_cast<float>(awardGiving[static_cast<std::size_t>(slot)]);
    if (share <= 0) return out;
    if (idx >= kPrizeShares - 1) {
        // The rest of the places split the fourth share; without such places there is none.
        const int rest = peopleWinNum - (kPrizeShares - 1);
        if (rest <= 0) return out;
        share /= static_cast<float>(rest);
    }
    if (share <= 0) return out;
    for (const auto& a : Award) {
        if (a.coinNum <= 0) continue;
        auto prize = static_cast<std::int64_t>(share * static_cast<float>(a.coinNum) / kShareUnit);
        if (idx == 0) prize += GetExtraFirstAward(a.coinType);
        out.emplace_back(prize, a.coinType);
    }
    return out;
}

std::string GameMatchInfo::GetMatchPrizeByIndex(int idx) const {
    // SharePrizes does not compare idx with the number of winners, so places beyond them are
    // stopped here.
    if (idx >= peopleWinNum) return {};
    std::string s;
    for (const auto& [prize, kind] : SharePrizes(idx)) {
        if (prize <= 0) continue;
        if (!s.empty()) s += " + ";
        s += std::to_string(prize) + ConstString::CoinNameOf(kind);
    }
    return s;
}

// The fourth line stands for all places from 4 to peopleWinNum, and its amount is what one such
// place gets, not the whole share.
std::string GameMatchInfo::GetMatchPrizeDesc() const {
    const auto& t = ConstString::Texts();
    std::string out;
    for (int i = 0; i < kPrizeShares && i < static_cast<int>(awardGiving.size()); ++i) {
        if (awardGiving[static_cast<std::size_t>(i)] <= 0) continue;
        std::string heading = i == 0   ? t.strGuanJun + ":"
                              : i == 1 ? t.strYaJun + ":"
                              : i == 2 ? t.strJiJun + ":"
                                       : "4-" + std::to_string(peopleWinNum) + t.strMing + ":";
        std::string line;
        for (const auto& [prize, kind] : SharePrizes(i)) {
            if (prize <= 0) continue;
            if (!line.empty()) line += "+";
            line += std::to_string(prize) + ConstString::CoinNameOf(kind);
        }
        // The heading is added only with a prize behind it, so with three winners or fewer the
        // "4-" line disappears.
        if (!line.empty()) out += heading + line + "\n";
    }
    return out;
}

// Only checks; nothing is sent. Room limits apply to type 2 alone and come before the fees, so a
// player who fails both is told about the room. A room that is not found sets no limit. Each
// listed fee must be covered, not just one of them.
int GameMatchInfo::CheckApplyMatch(const GameMatchInfo& match, const Player& p) {
    if (match.match_type == 2) {
        if (const auto* room = Room::GetRoomTypeByRoomIndex(match.roomIndex);
            room && !Room::checkCanEnterRoom(p, *room)) {
            return ApplyResult::kRoomLimits;
        }
    }
    for (const auto& fee : match.applyMoney) {
        if (p.GetCoin(fee.coinType) < fee.coinNum) return ApplyResult::kFee;
    }
    return ApplyResult::kSent;
}

namespace {
// kSent means that no check refused, not that a message went out: it is also returned without a
// link, for other match types, and when the player is in another room and mayChangeRoom is false.
int Apply(GameMatchInfo& match, const Player& p, bool mayChangeRoom) {
    const int check = GameMatchInfo::CheckApplyMatch(match, p);
    if (check != ApplyResult::kSent) return check;
    auto* link = GameMatchs::link;
    if (!link) return ApplyResult::kSent;
    switch (match.match_type) {
        case 4:
            link->SendApply(4, GameMatchInfo::kTypeFourIndex, match.matchId);
            return ApplyResult::kSent;
        case 3:
            link->SendApply(3, match.bsIndex, match.matchId);
            return ApplyResult::kSent;
        case 2: {
            const auto current = Room::currRoomInfo.roomIndex;
            if (current < 0) {
                // From outside any room this only asks to enter the match's room; no application
                // is sent in this branch. It does not look at mayChangeRoom, so
                // ApplyMatchNoEnterRoom takes it too.
                link->SendEnterMatchRoom(match.roomIndex, 2, match.bsIndex);
            } else if (current == match.roomIndex) {
                if (match.PlayerState != 0) return ApplyResult::kAlreadyApplied;
                link->SendApply(2, match.bsIndex, match.matchId);
            } else if (mayChangeRoom) {
                // A player at a desk, or while IsInSuanFen holds, is not pulled out of the room.
                // Past this check the current room is left before the new one is entered.
                if (Desk::IsInDesk() || link->IsInSuanFen()) return ApplyResult::kBusy;
                link->SendLeaveRoom(current);
                link->SendEnterMatchRoom(match.roomIndex, 2, match.bsIndex);
            }
            return ApplyResult::kSent;
        }
        default:
            return ApplyResult::kSent;
    }
}
}  // namespace

int GameMatchInfo::ApplyMatch(GameMatchInfo& match, const Player& p) {
    return Apply(match, p, true);
}

int GameMatchInfo::ApplyMatchNoEnterRoom(GameMatchInfo& match, const Player& p) {
    return Apply(match, p, false);
}

// Types other than 2, 3 and 4 have no list and give null, which callers must check.
std::vector<std::unique_ptr<GameMatchInfo>>* GameMatchs::ListOf(std::uint8_t type) {
    switch (type) {
        case 2:
            return &matchList2;
        case 3:
            return &matchList3;
        case 4:
            return &matchList4;
        default:
            return nullptr;
    }
}

GameMatchInfo* GameMatchs::GetGameMatchByTypeAndID(std::uint8_t type, std::int32_t bsIndex) {
    auto* list = ListOf(type);
    if (!list) return nullptr;
    for (auto& m : *list) {
        if (m->bsIndex == bsIndex) return m.get();
    }
    return nullptr;
}

GameMatchInfo* GameMatchs::GetGameMatchByRoomIndex(std::uint8_t type, std::int32_t roomIndex) {
    auto* list = ListOf(type);
    if (!list) {
        eng::Log::Error("GameMatchs.GetGameMatchByRoomIndex not define match_type ={}", type);
        return nullptr;
    }
    for (auto& m : *list) {
        if (m->roomIndex == roomIndex) return m.get();
    }
    return nullptr;
}

// Matches come in the order of types 2, 3, 4; GetCurrRoomMatch takes the first visible one, so
// this order decides between several in one room.
std::vector<GameMatchInfo*> GameMatchs::GetMatchListByRoomIndex(std::int32_t roomindex) {
    std::vector<GameMatchInfo*> out;
    for (auto* list : {&matchList2, &matchList3, &matchList4}) {
        for (auto& m : *list) {
            if (m->roomIndex == roomindex) out.push_back(m.get());
        }
    }
    return out;
}

GameMatchInfo* GameMatchs::GetCurrRoomMatch() {
    const auto& room = Room::currRoomInfo;
    if (room.roomIndex < 0) return nullptr;
    const auto now = Now();
    if (room.bsIndex > 1) {
        auto* m = GetGameMatchByTypeAndID(room.matchType, room.bsIndex);
        // When the room names a match, only that one counts: if it is gone or not visible the
        // result is null, without trying others in the room.
        return m && m->IsShowMatch(now) ? m : nullptr;
    }
    for (auto* m : GetMatchListByRoomIndex(room.roomIndex)) {
        if (m->IsShowMatch(now)) return m;
    }
    return nullptr;
}

void GameMatchs::RemoveMatch(std::uint8_t type, std::int32_t bsIndex) {
    auto* list = ListOf(type);
    if (!list) {
        eng::Log::Error("GameMatchs.RemoveMatch not define match_type ={}", type);
        return;
    }
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& m) { return m->bsIndex == bsIndex; });
    if (it != list->end()) list->erase(it);
}

void GameMatchs::CheckReconnectMachInfo() {
    const Player* me = Desk::At(0);
    const auto& room = Room::currRoomInfo;
    if (!me || !me->IsReConnect || room.matchType <= 1) return;
    // After a reconnect the player is marked as taking part again, which keeps the match visible
    // in IsShowMatch until etime.
    if (auto* m = GetGameMatchByTypeAndID(room.matchType, room.bsIndex)) m->PlayerState = 1;
}

void GameMatchs::CheckUpdate() {
    for (std::uint8_t type : {2, 3, 4}) CheckUpdateMatchListByType(type);
}

void GameMatchs::CheckUpdateMatchListByType(std::uint8_t type) {
    auto* list = ListOf(type);
    if (!list) return;
    const auto now = Now();
    bool marked = false;
    for (auto& m : *list) {
        // IsUpdate makes an ended match trigger one request only. With matches ending at 100 and
        // 200, a call at 150 marks the first and asks for the list; the next call at 150 asks for
        // nothing.
        if (!m->IsUpdate && m->etime < now) {
            m->IsUpdate = true;
            marked = true;
        }
    }
    // all_of is true for an empty list, so an empty list asks for matches on each call, as does
    // one whose matches have all ended.
    const bool allEnded = std::all_of(list->begin(), list->end(), [](const auto& m) { return m->IsUpdate; });
    if ((marked || allEnded) && link) link->SendMatchList(type);
}

void GameMatchs::Clear() {
    matchList2.clear();
    matchList3.clear();
    matchList4.clear();
}

}  // namespace mj
