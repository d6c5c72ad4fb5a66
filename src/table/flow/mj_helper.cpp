/*
 * Counts the local player's tiles and the tiles visible on the table, and derives from them the
 * moves he may be offered. Oper keeps the counts up to date during play, while Re_Oper and
 * ReConncet rebuild them after a reconnect. The CheckOper family and CheckHaidinao each clear
 * CurrOper before adding offers; Checkliangdao only adds, so it must follow them. CheckLiangGang
 * must come before them, because kong offers on a shown hand read its result. A win offer stands
 * until AskHuCallBack brings a refusal. Results shared with the table go out through links_, whose
 * entries may be null.
 */
#include "table/flow/mj_helper.h"

#include <algorithm>
#include <limits>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "table/rules/show_hand.h"
#include "table/rules/win_test.h"

namespace mj {

namespace {

constexpr std::uint8_t kFirstKongValue = 1;
constexpr int kKongCount = 4;

// Guards every index into the count arrays. It takes an int so that a sum such as tile + 2 is
// tested before it is narrowed to a byte.
[[nodiscard]] bool Valid(int tile) {
    return InCountRange(tile);
}

}  // namespace

// ---- counting ----

void MJHelper::Init() {
    // Clears what belongs to one hand; LaiziArr, GangArr and links_ keep their values.
    MyHandsPai.fill(0);
    DeskShow.fill(0);
    MyOper.clear();
    CurrOper.clear();
    flgAskingServerHu_ = false;
    CurrCanhuPai = {};
}

void MJHelper::AddPai(std::span<const std::uint8_t> tiles) {
    for (std::uint8_t t : tiles) AddPai(PaiOper::OPER_FAPAI, t);
}

void MJHelper::AddPai(PaiOper /*oper*/, std::uint8_t tile) {
    // A count already at the type's maximum stays there, as one more would wrap to a negative
    // number.
    if (!Valid(tile) || MyHandsPai[tile] == std::numeric_limits<std::int8_t>::max()) return;
    ++MyHandsPai[tile];
}

bool MJHelper::CheckPaicount(std::uint8_t tile, int count) const {
    return mj::CheckPaicount(MyHandsPai, tile, count);
}

int MJHelper::GetDeskNoShow(std::uint8_t tile) const {
    return mj::GetDeskNoShow(DeskShow, MyHandsPai, tile);
}

void MJHelper::SetLaizi(std::vector<std::uint8_t> laizi, std::vector<std::uint8_t> gang) {
    LaiziArr = std::move(laizi);
    GangArr = std::move(gang);
}

// All or nothing: with two copies held, a request for three removes none.
void MJHelper::Take(std::uint8_t tile, int n) {
    // A tile the counts do not hold stays where it is: the analysis goes on from what it has.
    if (!Valid(tile) || MyHandsPai[tile] < n) return;
    MyHandsPai[tile] = static_cast<std::int8_t>(MyHandsPai[tile] - n);
}

void MJHelper::Show(std::uint8_t tile, int n) {
    if (!Valid(tile) || DeskShow[tile] > std::numeric_limits<std::int8_t>::max() - n) return;
    DeskShow[tile] = static_cast<std::int8_t>(DeskShow[tile] + n);
}

// Changes the pung's record in place, so the meld is not listed twice. Without a matching pung
// nothing changes.
void MJHelper::UpgradePung(std::uint8_t tile) {
    auto pung = std::find_if(MyOper.begin(), MyOper.end(), [tile](const PlayerOper& o) {
        return o.Oper == PaiOper::OPER_PENG && o.Pai == tile;
    });
    if (pung != MyOper.end()) pung->Oper = PaiOper::OPER_BGANG;
}

// DeskShow follows the moves of every seat, whereas MyHandsPai and MyOper change only for the own
// seat.
void MJHelper::Oper(int seat, PaiOper oper, std::uint8_t tile, std::uint8_t type) {
    if (!Valid(tile)) return;
    const bool own = seat == kOwnSeat;
    const auto next = [tile](int d) { return static_cast<std::uint8_t>(tile + d); };
    switch (oper) {
        case PaiOper::OPER_CHUPAI:
        case PaiOper::OPER_PIZI:
        case PaiOper::OPER_LAIZIG:
        case PaiOper::OPER_BUHUA:
            if (own) Take(tile, 1);
            Show(tile, 1);
            break;
        // The tile is the lowest of the run in all three forms. With tile 3, CHI_L takes 4 and 5
        // from the hand, CHI_M 3 and 5, and CHI_R 3 and 4.
        case PaiOper::OPER_CHI_L:
        case PaiOper::OPER_CHI_M:
        case PaiOper::OPER_CHI_R: {
            // The claimed tile was counted as a discard; the other two come from the hand.
            const std::array<std::uint8_t, 2> fromHand =
                oper == PaiOper::OPER_CHI_L   ? std::array{next(1), next(2)}
                : oper == PaiOper::OPER_CHI_M ? std::array{tile, next(2)}
                                              : std::array{tile, next(1)};
            for (std::uint8_t t : fromHand) {
                if (own) Take(t, 1);
                Show(t, 1);
            }
            if (own) MyOper.emplace_back(kOwnSeat, oper, tile);
            break;
        }
        case PaiOper::OPER_PENG:
        case PaiOper::OPER_MGANG:
        case PaiOper::OPER_AGANG: {
            // Tiles of the meld that come from the hand: two to a pung, three to a claimed kong,
            // all four to a concealed one.
            const int fromHand = oper == PaiOper::OPER_PENG ? 2 : oper == PaiOper::OPER_MGANG ? 3 : 4;
            if (own) {
                Take(tile, fromHand);
                MyOper.emplace_back(kOwnSeat, oper, tile);
            }
            // The claimed tile was counted when it was discarded, so a pung reaches three shown
            // tiles and a claimed kong four.
            Show(tile, fromHand);
            break;
        }
        case PaiOper::OPER_BGANG:
            if (own) {
                Take(tile, 1);
                UpgradePung(tile);
            }
            Show(tile, 1);
            break;
        case PaiOper::OPER_HU:
            // A self-drawn tile has not been on the table yet; one won from another seat was
            // counted when it was put down.
            if (type == kDrawnWin) Show(tile, 1);
            break;
        default:
            break;
    }
}

// Touches DeskShow alone, because the hand arrives separately through ReConncet. Melds count in
// full here: G_ReConnect reads a claimed tile as the meld's first entry, not as a discard. An
// added kong contributes one tile on top of its pung's three.
void MJHelper::Re_Oper(int /*seat*/, PaiOper oper, std::uint8_t tile, std::uint8_t type) {
    if (!Valid(tile)) return;
    switch (oper) {
        case PaiOper::OPER_CHUPAI:
        case PaiOper::OPER_BGANG:
        case PaiOper::OPER_PIZI:
        case PaiOper::OPER_LAIZIG:
        case PaiOper::OPER_BUHUA:
            Show(tile, 1);
            break;
        case PaiOper::OPER_CHI_L:
        case PaiOper::OPER_CHI_M:
        case PaiOper::OPER_CHI_R:
            for (int d = 0; d < 3; ++d) {
                if (Valid(tile + d)) Show(static_cast<std::uint8_t>(tile + d), 1);
            }
            break;
        case PaiOper::OPER_PENG:
            Show(tile, 3);
            break;
        case PaiOper::OPER_MGANG:
        case PaiOper::OPER_AGANG:
            Show(tile, 4);
            break;
        case PaiOper::OPER_HU:
            if (type == kDrawnWin) Show(tile, 1);
            break;
        default:
            break;
    }
}

// Adds to the existing counts and melds, so both must be empty beforehand. meldTiles and meldKinds
// run in parallel; surplus entries in the longer one are ignored.
void MJHelper::ReConncet(std::vector<std::uint8_t> laizi, std::vector<std::uint8_t> gang,
                         std::span<const std::uint8_t> tiles, std::span<const std::uint8_t> meldTiles,
                         std::span<const int> meldKinds) {
    SetLaizi(std::move(laizi), std::move(gang));
    AddPai(tiles);
    const std::size_t n = std::min(meldTiles.size(), meldKinds.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto kind = static_cast<PaiOper>(meldKinds[i]);
        const std::uint8_t t = meldTiles[i];
        // The pung comes earlier in the list, so the added kong turns that record into a kong.
        if (kind == PaiOper::OPER_BGANG) {
            UpgradePung(t);
        } else {
            MyOper.emplace_back(kOwnSeat, kind, t);
        }
    }
}

// ---- the win test and the single checks ----

std::span<const std::uint8_t> MJHelper::Anpu() const {
    // The span looks into the linked vector without copying it, so it must not be kept across a
    // change to that list.
    if (!links_.Anpu) return {};
    return *links_.Anpu;
}

bool MJHelper::Has(const std::vector<std::uint8_t>* list, std::uint8_t v) {
    return list && std::find(list->begin(), list->end(), v) != list->end();
}

// Takes the hidden triplets out of the caller's counts once the hand is shown, so pass a copy,
// never MyHandsPai itself.
bool MJHelper::hu23333(HandCounts& counts) const {
    if (OwnShown()) HideAnpu(counts, Anpu());
    return mj::hu23333(counts);
}

void MJHelper::OfferPeng(std::uint8_t tile) {
    if (Valid(tile) && MyHandsPai[tile] >= 2) Offer(PaiOper::OPER_PENG, tile);
}

void MJHelper::OfferMgang(std::uint8_t tile) {
    if (links_.LiangcanGang) {
        for (std::uint8_t v : *links_.LiangcanGang)
            eng::Log::Info("lcg:{},time:{:.2f}", v, eng::Clock::Now());
    }
    if (!Valid(tile) || MyHandsPai[tile] < 3) return;
    // A shown hand may claim a kong only with a tile that CheckLiangGang allowed or one of its
    // hidden triplets.
    if (OwnShown() && !Has(links_.LiangcanGang, tile) && !Has(links_.Anpu, tile)) return;
    Offer(PaiOper::OPER_MGANG, tile);
}

// Tests just the given tile against the own pungs; other hand tiles that would extend a pung are
// not looked for.
void MJHelper::OfferBgang(std::uint8_t tile) {
    if (!Valid(tile) || Has(links_.notBugang, tile)) return;
    for (const PlayerOper& o : MyOper) {
        if (o.Oper == PaiOper::OPER_PENG && o.Pai == tile && MyHandsPai[tile] > 0)
            Offer(PaiOper::OPER_BGANG, tile);
    }
}

// Scans the whole hand, since four of a kind may be declared on a later turn than the one that
// completed it.
void MJHelper::OfferAgang() {
    for (int v = kFirstKongValue; v <= kMaxTileValue; ++v) {
        if (MyHandsPai[v] != kKongCount) continue;
        const auto t = static_cast<std::uint8_t>(v);
        if (OwnShown() && !Has(links_.LiangcanGang, t)) continue;
        Offer(PaiOper::OPER_AGANG, t);
    }
}

// The local test only decides whether to ask. The offer is added without waiting for the server,
// and flgAskingServerHu_ stays set until the answer arrives. The counts come by value because
// hu23333 may alter them.
void MJHelper::OfferHu(HandCounts counts, std::uint8_t tile) {
    if (!hu23333(counts)) return;
    flgAskingServerHu_ = true;
    if (links_.sendAskHu) links_.sendAskHu();
    Offer(PaiOper::OPER_HU, tile);
}

// ---- offers ----

void MJHelper::CheckOper(std::uint8_t tile, int leftNum) {
    CurrOper.clear();
    if (!Valid(tile)) return;
    if (!OwnShown()) OfferPeng(tile);
    // A kong needs a replacement tile, so none is offered on an empty wall.
    if (leftNum > 0) OfferMgang(tile);
    // The win test needs the complete hand, so the claimed tile is added to a copy and MyHandsPai
    // stays as it is.
    HandCounts claimed = MyHandsPai;
    ++claimed[tile];
    OfferHu(claimed, tile);
}

void MJHelper::CheckOperQG(std::uint8_t tile) {
    CurrOper.clear();
    if (!Valid(tile)) return;
    HandCounts claimed = MyHandsPai;
    ++claimed[tile];
    OfferHu(claimed, tile);
}

// The drawn tile must already be in MyHandsPai, as ReconnectContinue ensures with AddPai: both the
// kong and win tests read the counts as they stand.
void MJHelper::CheckOperZimo(std::uint8_t tile, int leftNum) {
    CurrOper.clear();
    if (leftNum > 0) {
        OfferBgang(tile);
        OfferAgang();
    }
    OfferHu(MyHandsPai, tile);
}

void MJHelper::CheckHaidinao(std::uint8_t tile) {
    CurrOper.clear();
    OfferHu(MyHandsPai, tile);
}

void MJHelper::CheckOperNoHu(int leftNum) {
    CurrOper.clear();
    if (leftNum > 0) OfferAgang();
}

void MJHelper::AskHuCallBack(std::uint8_t ret, std::int64_t /*hutype0*/, std::int64_t /*hutype1*/,
                             std::int64_t /*hutype2*/) {
    // A refusal removes just the win offers and leaves pungs and kongs open. Erasing from the back
    // keeps the iterator valid, since erase returns the position after the removed entry.
    if (ret != kHuAccepted) {
        for (auto it = CurrOper.end(); it != CurrOper.begin();) {
            --it;
            if (it->Oper == PaiOper::OPER_HU) it = CurrOper.erase(it);
        }
    }
    flgAskingServerHu_ = false;
}

// ---- show-hand ----

void MJHelper::Checkliangdao() {
    // Ancandachu and canliangdao are written whether or not the hand can be shown, so a former
    // result does not linger in them.
    const LiangdaoCheck check = mj::Checkliangdao(MyHandsPai, HasMelds());
    if (links_.Ancandachu) *links_.Ancandachu = check.ancandachu;
    if (links_.canliangdao) *links_.canliangdao = check.canliangdao;
    if (!check.canliangdao) {
        if (links_.showTingBtn) links_.showTingBtn(false);
        return;
    }
    if (links_.canAnpu) *links_.canAnpu = check.canAnpu;
    Offer(PaiOper::OPER_LIANGDAO, 1);
}

void MJHelper::CanAnpu() {
    const TileList can = mj::CanAnpu(MyHandsPai, Anpu(), HasMelds());
    if (links_.canAnpu) *links_.canAnpu = can;
}

// Replaces the discards found by Checkliangdao with those that fit the hidden triplets actually
// chosen.
void MJHelper::CheckAnpuafter() {
    const std::vector<int> discards = mj::CheckAnpuafter(MyHandsPai, Anpu(), HasMelds());
    for (int d : discards) eng::Log::Info("dachu={}", d);
    if (links_.Ancandachu) *links_.Ancandachu = discards;
}

void MJHelper::CheckLiangGang(bool drawn, std::uint8_t tile) {
    std::vector<std::uint8_t> pungs;
    for (const PlayerOper& o : MyOper) {
        // Pungs already raised to kongs carry OPER_BGANG and are left out.
        if (o.Oper == PaiOper::OPER_PENG) pungs.push_back(o.Pai);
    }
    const TileList can = mj::CheckLiangGang(MyHandsPai, Anpu(), pungs, drawn, tile);
    if (links_.LiangcanGang) *links_.LiangcanGang = can;
}

// Works from the shown tiles alone, so it serves any seat. Tiles that cannot be counted give an
// empty list, which ShowHand takes as nothing to display.
TileList MJHelper::Getcanhu(std::span<const std::uint8_t> shownTiles) {
    const std::optional<HandCounts> counts = CountTiles(shownTiles);
    if (!counts) return {};
    return mj::Getcanhu(*counts);
}

}  // namespace mj
