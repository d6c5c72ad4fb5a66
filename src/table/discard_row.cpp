/*
 * Shows the discards of each seat on tiles that are made once and then only shown, hidden and
 * given new values. DachuIndex counts a seat's used places and so is also the index of its next
 * free tile. Chupai takes that tile and makes it the current discard; then either ClearDachu sends
 * it into the row or a Hide takes it away and gives the place back. ReConncet fills the rows
 * directly from lists.
 */
#include "table/discard_row.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "table/effects.h"
#include "table/table_sound.h"

namespace mj {

namespace {
constexpr float kDiscardJitter = 0.01f;
constexpr float kIntoRow = 0.2f;  // seconds the discard takes into its row, and until its sound
}  // namespace

void DachuPai::Build() {
    if (built_) return;
    built_ = true;
    for (int line = 0; line < cnLineNum; ++line) {
        for (int k = 0; k < cnRowNum; ++k) {
            allPaiPos[static_cast<std::size_t>(line * cnRowNum + k)] = static_cast<float>(k) * xoffset +
                                                                       static_cast<float>(line) * zoffset +
                                                                       Jitter() * kDiscardJitter * zoffset;
        }
    }
    for (int seat = 0; seat < cnPlayerNum; ++seat) {
        for (int p = 0; p < kPlaces; ++p)
            AllPai[static_cast<std::size_t>(seat)].push_back(
                MakeTile(Key(seat), allPaiPos[static_cast<std::size_t>(p)]));
    }
}

// The tiles are kept and only hidden; with the counts at zero the next round fills them again from
// the first place.
void DachuPai::Init() {
    DachuIndex.fill(0);
    SetCurrDachuPai(nullptr);
    for (auto& list : AllPai) {
        for (Majiang* m : list) m->SetVisible(false);
    }
}

void DachuPai::Chupai(int playerIndex, std::uint8_t val) {
    if (!SeatOk(playerIndex, "DachuPai.Chupai") || !TileOk(val, "DachuPai.Chupai")) return;
    const auto seat = static_cast<std::size_t>(playerIndex);
    // The count may reach 24, while the last valid index is 23.
    if (DachuIndex[seat] >= kPlaces) {
        eng::Log::Warning("DachuPai.Chupai: seat {} has no free place for tile {}; dropped", playerIndex,
                          val);
        return;
    }
    Majiang* t = AllPai[seat][DachuIndex[seat]];
    t->SetVisible(true);
    t->SetPaiVal(val);
    SetCurrDachuPai(t);
    t->owner = static_cast<std::uint8_t>(playerIndex);
    t->PlaceAt(DachuPoint[seat]);
    if (EffectHelper* fx = EffectHelper::Self()) fx->ShowCurrDachu(t->node());
    t->SetLaizi(LaiziArr(), GangArr());
    // Raised last, since the lines above still use the old count as this tile's index.
    ++DachuIndex[seat];
}

void DachuPai::ClearDachu() {
    Majiang* t = CurrDachuPai();
    // A won discard stays current after Hide(true) but is invisible, so it gets neither flight nor
    // sound.
    if (t && t->Visible()) {
        t->MoveBack(kIntoRow);
        StartTask(DapaiSound());
    }
    SetCurrDachuPai(nullptr);
    if (EffectHelper* fx = EffectHelper::Self()) fx->HideCurrDachu();
}

eng::Task DachuPai::DapaiSound() {
    // Waits as long as the flight takes, so the sound falls on the tile's arrival.
    co_await eng::Seconds(kIntoRow);
    TableSound::Play("dapai");
}

void DachuPai::Hide() {
    Majiang* t = CurrDachuPai();
    if (!t) return;
    // The current discard is its seat's newest, so lowering the count frees exactly its place, and
    // the next Chupai reuses the same tile.
    if (t->owner < cnPlayerNum && DachuIndex[t->owner] > 0) --DachuIndex[t->owner];
    t->SetVisible(false);
    SetCurrDachuPai(nullptr);
}

// Acts only on a win and, unlike the other Hide, leaves the tile set as the current discard.
void DachuPai::Hide(bool isHu) {
    Majiang* t = CurrDachuPai();
    if (!isHu || !t) return;
    // A robbed added kong lies in a meld; its owner is no discarding seat.
    const bool fromRow = t->owner < cnPlayerNum;
    if (fromRow && DachuIndex[t->owner] > 0) --DachuIndex[t->owner];
    t->SetVisible(false);
}

// Places past the end of a list are not hidden here, so the rows should have been cleared with
// Init first. No tile becomes current.
void DachuPai::ReConncet(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& DacPai, int player) {
    for (int seat = 0; seat < cnPlayerNum; ++seat) {
        const auto s = static_cast<std::size_t>(seat);
        std::vector<std::uint8_t> list;
        for (std::uint8_t v : DacPai[s]) {
            if (TileOk(v, "DachuPai.ReConncet")) list.push_back(v);
        }
        // The pending seat's last discard is still on its way and is shown by the flow; an empty
        // list has nothing pending.
        if (seat == player && !list.empty()) list.pop_back();
        // Checked after the pending discard is removed: 25 discards with the last one pending fit
        // the 24 places, and nothing is dropped.
        if (list.size() > static_cast<std::size_t>(kPlaces)) {
            eng::Log::Warning("DachuPai.ReConncet: {} discards for seat {}, the last {} dropped", list.size(),
                              seat, list.size() - kPlaces);
            list.resize(kPlaces);
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            AllPai[s][i]->SetVisible(true);
            AllPai[s][i]->SetPaiVal(list[i]);
            AllPai[s][i]->owner = static_cast<std::uint8_t>(seat);
            AllPai[s][i]->SetLaizi(LaiziArr(), GangArr());
        }
        // The next Chupai of this seat continues right behind the restored tiles.
        DachuIndex[s] = static_cast<std::uint8_t>(list.size());
    }
}

void DachuPai::FindPaiChangecol(std::uint8_t val) {
    for (auto& list : AllPai) {
        for (Majiang* m : list) {
            // Hidden tiles are skipped, as they stand for no discard on the table. Other tiles
            // keep the colour they have.
            if (m->Visible() && m->PaiVal() == val) ChangeColor(m, MjColor::select);
        }
    }
}

}  // namespace mj
