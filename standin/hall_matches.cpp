// Hall messages about matches: the lists, details, ranking, applying and the applied list. The
// matches run on a fixed cycle from the stand-in's start; playing them needs the dealer.

#include <algorithm>

#include "game_server.h"
#include "house.h"
#include "store.h"

namespace standin {

namespace {

// Serves match requests from the catalogue's definitions, the house clock and the matches stored
// on accounts. A match is identified by its type and index together, and that pair is also what an
// account keeps when it applies. MatchApply changes that set and the coins, while the list, detail
// and ranking replies derive their applicant numbers from it through Applicants. Round times are
// computed on request by RoundOf, so no timer or stored schedule has to be kept in step.
constexpr std::uint8_t kOk = 1;
constexpr std::uint8_t kApply = 1;
// Shares of the prize pool for the first four places, in tenths.
constexpr std::uint8_t kShares[4] = {5, 3, 2, 0};

struct Schedule {
    std::int32_t apply, begin, end;
};

// The current round of a match: matches repeat, each round opening when the last one ends.
Schedule RoundOf(const MatchDef& m, std::int32_t started, std::int32_t now) {
    // At least 1, so a match with no times set cannot cause a division by zero. With startsIn 300,
    // lasts 600, started 1000 and now 2000, the period is 900 and round 1 opens at 1900, begins at
    // 2200 and ends at 2800.
    const std::int32_t period = std::max(1, m.startsIn + m.lasts);
    const std::int32_t round = std::max(0, now - started) / period;
    const std::int32_t open = started + round * period;
    return {open, open + m.startsIn, open + m.startsIn + m.lasts};
}

// A request's match key (its type, then its index) and the match it names, null when none.
struct AskedMatch {
    std::uint8_t type;
    std::int32_t index;
    const MatchDef* def;
};
AskedMatch ReadMatch(BodyReader& r, const Catalogue& goods) {
    const std::uint8_t type = r.U8();
    const std::int32_t index = r.I32();
    return {type, index, goods.Match(type, index)};
}

}  // namespace

// Walks the signed-in sessions, so an applicant who is offline is not counted and the number can
// fall without anyone withdrawing.
int GameServer::Applicants(const MatchDef& m) const {
    int n = 0;
    for (auto& [uid, weak] : signedIn_)
        if (auto s = weak.lock(); s && s->account && s->account->appliedMatches.count({m.type, m.index})) ++n;
    return n;
}

void GameServer::MatchList(Session& s, BodyReader& r) {
    const std::uint8_t type = r.U8();
    std::vector<const MatchDef*> list;
    for (auto& m : house_.Goods().matches)
        if (m.type == type) list.push_back(&m);
    BodyWriter w;
    w.U8(type).U8(static_cast<std::uint8_t>(list.size()));
    int order = 0;
    for (auto* m : list) {
        const Schedule t = RoundOf(*m, house_.Started(), house_.Now());
        w.U8(m->type).I32(m->index).I32(m->id).I32(t.apply).I32(t.begin).I32(t.end);
        w.I32(m->minPlayers).I32(m->maxPlayers).I32(Applicants(*m)).I32(++order).I32(m->roomIndex);
        w.Slot(m->name, 32);
    }
    // A second block repeats the count and holds one short record per match, in the same order as
    // the first block.
    w.U8(static_cast<std::uint8_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i)
        w.U8(0).U8(0).U8(static_cast<std::uint8_t>(list[i]->maxPlayers)).U8(0).U8(0).I32(0);
    Send(s, msg::kHall, 20, w);
}

void GameServer::MatchDetail(Session& s, BodyReader& r) {
    const auto [type, index, m] = ReadMatch(r, house_.Goods());
    // An unknown match gets no reply at all, unlike MatchApply, which answers with a reason.
    if (!m) return;
    BodyWriter w;
    w.U8(type).I32(index).I32(0).I32(Applicants(*m)).I32(0).Slot(m->desc, 100);
    // Award and fee are written without a count, so a change in the length of either moves the
    // fields after it.
    for (auto v : m->award) w.I32(v);
    for (auto v : m->fee) w.I32(v);
    for (int k = 0; k < 7; ++k) w.I32(0);  // no extra first prize
    for (auto share : kShares) w.U8(share);
    w.I32(3).Slot("", 32);
    Send(s, msg::kHall, 21, w);
}

// Only the applicant number is real here; the other result fields are sent as zero.
void GameServer::MatchRanking(Session& s, BodyReader& r) {
    const auto [type, index, m] = ReadMatch(r, house_.Goods());
    if (!m) return;
    BodyWriter w;
    w.U8(type).I32(index).I32(Applicants(*m)).I32(0).I32(0).I32(0).I16(0).U8(0).I16(0);
    Send(s, msg::kHall, 22, w);
}

void GameServer::MatchApply(Session& s, BodyReader& r) {
    const std::uint8_t opt = r.U8();
    const std::uint8_t type = r.U8();
    const std::int32_t index = r.I32();
    Account& a = *s.account;
    auto refuse = [&](std::string_view why) {
        Send(s, msg::kHall, 23, BodyWriter().U8(0).U8(opt).Text(why));
    };
    const MatchDef* m = house_.Goods().Match(type, index);
    if (!m) return refuse("没有这场比赛");
    // Applying twice is refused, as is withdrawing without having applied, so a fee is neither
    // charged nor returned twice in a row.
    const bool applied = a.appliedMatches.count({type, index}) > 0;
    if (opt == kApply) {
        if (applied) return refuse("您已经报名了");
        // The whole fee is checked before any of it is taken. With a fee of 100 in coins[0] and 5
        // in coins[1], a player short of the second keeps the first.
        for (std::size_t k = 0; k < m->fee.size(); ++k)
            if (a.coins[k] < m->fee[k]) return refuse("报名费不足");
        for (std::size_t k = 0; k < m->fee.size(); ++k) a.coins[k] -= m->fee[k];
        a.appliedMatches.insert({type, index});
    } else {
        if (!applied) return refuse("您还没有报名");
        // Any opt other than kApply ends up here as a withdrawal and gets the fee back as the
        // catalogue states it now.
        for (std::size_t k = 0; k < m->fee.size(); ++k) a.coins[k] += m->fee[k];
        a.appliedMatches.erase({type, index});
    }
    Save();
    Send(s, msg::kHall, 23, BodyWriter().U8(kOk).U8(opt).U8(type).I32(index).I32(m->id).I32(0));
    // Sent after the balances have changed, for applying and withdrawing alike.
    SendCoins(s, a, 0, 0, 0);
}

void GameServer::MatchesApplied(Session& s, BodyReader&) {
    const auto& applied = s.account->appliedMatches;
    BodyWriter w;
    w.U8(0).U8(static_cast<std::uint8_t>(applied.size()));
    for (auto& [type, index] : applied) {
        const MatchDef* m = house_.Goods().Match(type, index);
        // An applied match that the catalogue no longer has is sent with id 0 instead of being
        // left out, so the records still agree with the count written first.
        w.U8(static_cast<std::uint8_t>(type)).I32(index).I32(m ? m->id : 0).U8(0);
    }
    Send(s, msg::kHall, 24, w);
}

}  // namespace standin
