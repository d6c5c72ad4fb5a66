/*
 * Creates, recolours and validates tiles for the rows. A recoloured tile is filed in one of two
 * shared lists, so ReColor and UnLockColor can each undo their own kind. Both lists hold
 * references that are tested for null before use, and both are emptied once undone.
 */
#include "table/tile_row.h"

#include "data/res_helper.h"
#include "data/tile.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace mj {

// Only unclick counts as a lock; any other colour, normal included, is recorded as a highlight. A
// tile coloured twice is listed twice, which merely resets it twice.
void PaiArr::ChangeColor(Majiang* mj, MjColor col) {
    if (!mj) return;
    (col == MjColor::unclick ? locked_ : changed_).emplace_back(mj);
    mj->SetColor(col);
}

void PaiArr::ReColor() {
    if (changed_.empty()) return;
    for (auto& r : changed_) {
        Majiang* m = r.get();
        // A covered tile keeps its colour but still leaves the list, so a later ReColor won't
        // reach it unless it is recorded again.
        if (m && m->Huase() != kCoveredClass) m->SetColor(MjColor::normal);
    }
    changed_.clear();
}

void PaiArr::UnLockColor() {
    if (locked_.empty()) return;
    for (auto& r : locked_) {
        if (Majiang* m = r.get()) m->SetColor(MjColor::normal);
    }
    locked_.clear();
}

void PaiArr::SetLaizi(std::vector<std::uint8_t> lzArr, std::vector<std::uint8_t> gArr) {
    laizi_ = std::move(lzArr);
    gang_ = std::move(gArr);
}

void PaiArr::ResetShared() {
    currDachu_ = {};
    changed_.clear();
    locked_.clear();
    laizi_.clear();
    gang_.clear();
}

float PaiArr::Jitter() {
    return eng::Random::Range(-1.0f, 1.0f);
}

Majiang* PaiArr::MakeTile(eng::Node* parent, const glm::vec3& pos) {
    eng::Node* n = ResHelper::Instantiate(prefPai, parent);
    if (!n) {
        // A table without its art still keeps its rules: a bare tile with nothing to draw.
        n = eng::Node::Create("mjPai", parent);
        // The GetComponent call below must find a Majiang on this node too, because its result is
        // used without a null test.
        n->AddComponent<Majiang>();
    }
    auto* mj = n->GetComponent<Majiang>();
    mj->SetLocalPos(pos);
    mj->SetVisible(false);
    return mj;
}

eng::Node* PaiArr::Key(int seat) const {
    // A null entry falls back just like an index out of range.
    if (seat >= 0 && static_cast<std::size_t>(seat) < keyPoint.size() &&
        keyPoint[static_cast<std::size_t>(seat)])
        return keyPoint[static_cast<std::size_t>(seat)];
    return node();
}

bool SeatOk(int seat, const char* where) {
    if (seat >= 0 && seat < PaiArr::cnPlayerNum) return true;
    eng::Log::Warning("{}: seat index {} dropped", where, seat);
    return false;
}

bool TileOk(int value, const char* where) {
    if (IsTileValue(value)) return true;
    eng::Log::Warning("{}: tile value {} dropped", where, value);
    return false;
}

}  // namespace mj
