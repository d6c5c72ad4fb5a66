/*
 * Shows each seat's claimed groups and set-aside tiles. Both rows make their tiles once in Build;
 * after that ShowOper reveals tiles and gives them faces, and Init hides them again. In CpgPai a
 * record's index in currOper selects its block of four tiles, so records and tiles must change
 * together, while BuhuaPai keeps just a counter of the next place. The reconnect methods replay
 * saved lists through ShowOper and need rows that Init has emptied.
 */
#include "table/meld_row.h"

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace mj {

namespace {
constexpr float kMeldJitter = 0.03f, kFlowerJitter = 0.03f;
constexpr float kClaimFlight = 0.3f;  // seconds the claimed discard takes into the meld
}  // namespace

void CpgPai::Build() {
    // Start calls Build too, so without this guard an earlier direct call would leave two sets of
    // tiles per seat.
    if (built_) return;
    built_ = true;
    for (int g = 0; g < cnOperNum; ++g) {
        for (int j = 0; j < 3; ++j) {
            // Three columns per group plus one gap for each group before it: group 1 starts at 3 +
            // 0.2 = 3.2 tile widths and is stored from index 4. The jitter keeps the line from
            // looking ruled.
            allPaiPos[static_cast<std::size_t>(4 * g + j)] = static_cast<float>(3 * g + j) * xoffset +
                                                             static_cast<float>(g) * Oper_width +
                                                             Jitter() * kMeldJitter * zoffset;
        }
        // Derived from the middle tile's finished position, jitter included, so the fourth tile
        // sits on it; the loop above has to run first.
        allPaiPos[static_cast<std::size_t>(4 * g + 3)] =
            allPaiPos[static_cast<std::size_t>(4 * g + 1)] - yoffset + Jitter() * kMeldJitter * zoffset;
    }
    for (int seat = 0; seat < cnPlayerNum; ++seat) {
        for (int p = 0; p < kPlaces; ++p)
            AllPai[static_cast<std::size_t>(seat)].push_back(
                MakeTile(Key(seat), allPaiPos[static_cast<std::size_t>(p)]));
    }
}

// Records and tiles are cleared together, since the number of records decides where the next group
// goes.
void CpgPai::Init() {
    for (auto& r : currOper) r.clear();
    for (auto& list : AllPai) {
        for (Majiang* m : list) m->SetVisible(false);
    }
}

void CpgPai::ShowOper(int playerIndex, int oper, std::uint8_t val, bool needani) {
    if (!SeatOk(playerIndex, "CpgPai.ShowOper") || !TileOk(val, "CpgPai.ShowOper")) return;
    const auto seat = static_cast<std::size_t>(playerIndex);
    auto& records = currOper[seat];
    auto& tiles = AllPai[seat];
    const auto op = static_cast<PaiOper>(oper);
    // An added kong turns an existing pung into a kong and makes no new record. For the pung at
    // index 1 the fourth tile is 4 * 1 + 3 = 7; without a matching pung nothing changes.
    if (op == PaiOper::OPER_BGANG) {
        for (std::size_t k = 0; k < records.size(); ++k) {
            if (records[k].Oper != PaiOper::OPER_PENG || records[k].Pai != val) continue;
            Majiang* fourth = tiles[4 * k + 3];
            fourth->SetVisible(true);
            fourth->SetPaiVal(val);
            records[k].Oper = PaiOper::OPER_BGANG;
            // The added tile becomes the current discard, which is what PlayerHuAni looks at to
            // tell a win on a discard from a self-draw.
            SetCurrDachuPai(fourth);
            return;
        }
        return;
    }
    // val is the lowest tile of a chow in all three cases, and the claimed tile is put first,
    // where the flight below expects it. For val 4 the faces are 4 5 6, 5 4 6 and 6 4 5.
    const auto v1 = static_cast<std::uint8_t>(val + 1), v2 = static_cast<std::uint8_t>(val + 2);
    std::vector<std::uint8_t> faces;
    switch (op) {
        case PaiOper::OPER_CHI_L:
            faces = {val, v1, v2};
            break;
        case PaiOper::OPER_CHI_M:
            faces = {v1, val, v2};
            break;
        case PaiOper::OPER_CHI_R:
            faces = {v2, val, v1};
            break;
        case PaiOper::OPER_PENG:
            faces = {val, val, val};
            break;
        case PaiOper::OPER_MGANG:
        case PaiOper::OPER_AGANG:
            faces = {val, val, val, val};
            break;
        default:
            return;
    }
    // A fifth group would start at index 16, past the last of the 16 places, so it is refused
    // before anything is recorded.
    if (records.size() >= static_cast<std::size_t>(cnOperNum)) {
        eng::Log::Warning("CpgPai.ShowOper: seat {} shows {} melds already; operation {} on {} dropped",
                          playerIndex, records.size(), oper, val);
        return;
    }
    // Taken before the record is added; afterwards the size would point to the next group.
    const std::size_t base = 4 * records.size();
    records.emplace_back(static_cast<std::uint8_t>(playerIndex), op, val);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        tiles[base + i]->SetVisible(true);
        tiles[base + i]->SetPaiVal(faces[i]);
        tiles[base + i]->SetLaizi(LaiziArr(), GangArr());
    }
    // All four are turned and the fourth is turned back, so it alone differs. Returning here skips
    // the flight, as a concealed kong claims no discard.
    if (op == PaiOper::OPER_AGANG) {
        for (std::size_t i = 0; i < 4; ++i) tiles[base + i]->TurnRound(true);
        tiles[base + 3]->TurnRound(false);
        return;
    }
    Majiang* discard = CurrDachuPai();
    if (needani && discard) {
        Majiang* claimed = tiles[base];
        // The group's first tile starts where the discard lies and flies to its own place. Without
        // a discard or animation it simply appears there.
        claimed->PlaceAt(discard->node());
        claimed->MoveBack(kClaimFlight);
    }
}

void CpgPai::ReConnect(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& operarr,
                       const std::array<std::vector<int>, cnPlayerNum>& opertype) {
    for (int seat = 0; seat < cnPlayerNum; ++seat) {
        const auto s = static_cast<std::size_t>(seat);
        // Faces and operations are read in pairs; a longer list's tail is ignored.
        const std::size_t n = std::min(operarr[s].size(), opertype[s].size());
        for (std::size_t k = 0; k < n; ++k) ShowOper(seat, opertype[s][k], operarr[s][k], false);
    }
}

void CpgPai::FindPaiChangecol(std::uint8_t val) {
    for (auto& list : AllPai) {
        for (Majiang* m : list) {
            if (m->Visible() && m->PaiVal() == val) ChangeColor(m, MjColor::select);
        }
    }
}

const std::vector<PlayerOper>& CpgPai::getPlayerOper(int index) const {
    // Gives an index out of range a lasting empty list to refer to. For a real seat the reference
    // is to the live records, which later calls change.
    static const std::vector<PlayerOper> kNone;
    return index >= 0 && index < cnPlayerNum ? currOper[static_cast<std::size_t>(index)] : kNone;
}

void BuhuaPai::Build() {
    if (built_) return;
    built_ = true;
    for (int k = 0; k < cnRowNum; ++k)
        allPaiPos[static_cast<std::size_t>(k)] =
            static_cast<float>(k) * xoffset + Jitter() * kFlowerJitter * zoffset;
    for (int seat = 0; seat < cnPlayerNum; ++seat) {
        for (int p = 0; p < cnRowNum; ++p) {
            Majiang* m = MakeTile(Key(seat), allPaiPos[static_cast<std::size_t>(p)]);
            m->node()->SetLocalPosition(allPaiPos[static_cast<std::size_t>(p)]);
            AllPai[static_cast<std::size_t>(seat)].push_back(m);
        }
    }
}

void BuhuaPai::Init() {
    BuhuaIndex.fill(0);
    for (auto& list : AllPai) {
        for (Majiang* m : list) m->SetVisible(false);
    }
}

// BuhuaIndex is the next free place, 0..11; it moves on only after a tile is shown, so a dropped
// value uses up no place.
void BuhuaPai::ShowOper(int playerIndex, int, std::uint8_t val) {
    if (!SeatOk(playerIndex, "BuhuaPai.ShowOper") || !TileOk(val, "BuhuaPai.ShowOper")) return;
    const auto seat = static_cast<std::size_t>(playerIndex);
    if (BuhuaIndex[seat] >= cnRowNum) {
        eng::Log::Warning("BuhuaPai.ShowOper: seat {} has no free place for tile {}; dropped", playerIndex,
                          val);
        return;
    }
    Majiang* m = AllPai[seat][BuhuaIndex[seat]];
    // An occupied place is not overwritten, and the counter stays where it is.
    if (m->Visible()) return;
    m->SetVisible(true);
    m->SetPaiVal(val);
    m->owner = static_cast<std::uint8_t>(playerIndex);
    m->SetLaizi(LaiziArr(), GangArr());
    ++BuhuaIndex[seat];
}

void BuhuaPai::ReConncet(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& buhua) {
    for (int seat = 0; seat < cnPlayerNum; ++seat) {
        const auto s = static_cast<std::size_t>(seat);
        // Resets the counter but hides nothing, so the tiles must have been hidden by Init for the
        // replay to fill them.
        BuhuaIndex[s] = 0;
        for (std::uint8_t v : buhua[s]) ShowOper(seat, 0, v);
    }
}

// Only adds the highlight to visible matches of all seats; tiles of other faces keep their colour.
void BuhuaPai::FindPaiChangecol(std::uint8_t val) {
    for (auto& list : AllPai) {
        for (Majiang* m : list) {
            if (m->Visible() && m->PaiVal() == val) ChangeColor(m, MjColor::select);
        }
    }
}

}  // namespace mj
