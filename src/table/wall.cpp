/*
 * Turns the dealer and dice into PaiIndex, a shrinking list of indexes into AllPai, and shows,
 * hides or re-values tiles through it. A hand runs Init, SetSaiziArr, Show, then the draws, and
 * SetLeftPai works on whatever entries are left. Drawn tiles are hidden and lose their entry but
 * stay in AllPai, so positions hold for the next hand.
 */
#include "table/wall.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace mj {

namespace {
constexpr float kWallJitter = 0.03f;
constexpr int kAllZeroMin = 7;  // the smallest die when every entry is 0
}  // namespace

// Runs once. One side's 28 places are worked out first and reused under each side's key point, so
// the three sides share the same jitter. The push order side, stack, layer is what makes an index
// in AllPai a wall position: side 1, stack 3, layer 1 is 28 + 6 + 1 = 35.
void DeskPai::Build() {
    if (built_) return;
    built_ = true;
    for (int t = 0; t < cnRowNum; ++t) {
        for (int l = 0; l < cnLayerNum; ++l) {
            allPaiPos[static_cast<std::size_t>(t * 2 + l)] = static_cast<float>(t) * xoffset +
                                                             static_cast<float>(l) * yoffset +
                                                             Jitter() * kWallJitter * zoffset;
        }
    }
    for (int side = 0; side < cnPlayerNum; ++side) {
        for (int t = 0; t < cnRowNum; ++t) {
            for (int l = 0; l < cnLayerNum; ++l)
                AllPai.push_back(MakeTile(Key(side), allPaiPos[static_cast<std::size_t>(t * 2 + l)]));
        }
    }
    Laizipi = MakeTile(node(), glm::vec3(0.0f));
}

void DeskPai::Init() {
    StopAllTasks();  // the old wall's reveal would write faces into the new one
    visible_ = true;
    if (Laizipi) Laizipi->SetVisible(false);
    for (Majiang* m : AllPai) m->SetVisible(false);
}

// The sum of the dice picks the side and the smallest die the stack. Dealer 1 with dice 3 and 5
// gives side (1 + 8 - 1) % 3 = 2 and start 56 + (13 - 3) * 2 = 76, so the order is 77 down to 0,
// then 83 down to 78.
void DeskPai::SetSaiziArr(int zhuangIdx, std::span<const std::uint8_t> saizi) {
    if (!visible_) return;
    if (!SeatOk(zhuangIdx, "DeskPai.SetSaiziArr")) return;
    PaiIndex.clear();
    int m = kAllZeroMin;
    std::uint8_t s = 0;
    bool any = false;
    for (std::uint8_t d : saizi) {
        if (d == 0) continue;
        any = true;
        m = std::min(m, static_cast<int>(d));
        s = static_cast<std::uint8_t>(s + d);
    }
    if (!any) {
        // The server always rolls; without dice there is no order to show, so the wall keeps none
        // rather than one that starts outside it.
        eng::Log::Warning("DeskPai.SetSaiziArr: no dice, the wall has no draw order");
        return;
    }
    // A die above 6 would start the head outside its side; it is read as a 6.
    m = std::min(m, 6);
    const int side = (zhuangIdx + s - 1) % cnPlayerNum;
    const int start = side * kSideTiles + (cnRowNum - 1 - m) * 2;
    // The upper tile of the starting stack; counting down from an odd position takes each stack's
    // upper tile before its lower one.
    const int c = start + 1;
    for (int p = c; p >= 0; --p) PaiIndex.push_back(p);
    if (c <= kTiles - 2) {
        for (int p = kTiles - 1; p > c; --p) PaiIndex.push_back(p);
    }
}

void DeskPai::Show() {
    for (Majiang* m : AllPai) m->SetVisible(true);
}

// The last stack also gives its upper tile first. With 79, 78 at the end the difference is 1, so
// 79 goes; then 80, 78 differ by 2 and 78 goes. An empty order yields -1, so callers must rule
// that out.
int DeskPai::TailEntry() const {
    const int L = static_cast<int>(PaiIndex.size());
    if (L >= 2 && PaiIndex[static_cast<std::size_t>(L - 2)] - PaiIndex[static_cast<std::size_t>(L - 1)] == 1)
        return L - 2;
    return L - 1;
}

// All or nothing: asking for more tiles than remain hides none. The tail is looked up again on
// each pass because every removal changes the last stack.
void DeskPai::Fapai(int num, bool ishead) {
    if (!visible_ || num <= 0 || static_cast<int>(PaiIndex.size()) < num) return;
    for (int i = 0; i < num; ++i) {
        const int entry = ishead ? 0 : TailEntry();
        AllPai[static_cast<std::size_t>(PaiIndex[static_cast<std::size_t>(entry)])]->SetVisible(false);
        PaiIndex.erase(PaiIndex.begin() + entry);
    }
}

// Here indx is a place in the draw order, not a wall position.
void DeskPai::Fapai(int indx) {
    if (!visible_ || indx < 0 || indx >= static_cast<int>(PaiIndex.size())) return;
    AllPai[static_cast<std::size_t>(PaiIndex[static_cast<std::size_t>(indx)])]->SetVisible(false);
    PaiIndex.erase(PaiIndex.begin() + indx);
}

Majiang* DeskPai::Head() const {
    return PaiIndex.empty() ? nullptr : AllPai[static_cast<std::size_t>(PaiIndex.front())];
}

Majiang* DeskPai::Tail() const {
    return PaiIndex.empty()
               ? nullptr
               : AllPai[static_cast<std::size_t>(PaiIndex[static_cast<std::size_t>(TailEntry())])];
}

void DeskPai::Hide() {
    visible_ = false;
    if (Laizipi) Laizipi->SetVisible(false);
    for (Majiang* m : AllPai) m->SetVisible(false);
}

// The arguments are ignored: after a reconnect the wall stays out of use until the next Init.
void DeskPai::ReConncet(int, std::span<const std::uint8_t>, int, int, int) {
    Hide();
}

void DeskPai::SetLeftPai(std::vector<std::uint8_t> deskPai) {
    if (!visible_) return;
    if (deskPai.size() > PaiIndex.size()) {
        eng::Log::Warning("DeskPai.SetLeftPai: {} tiles for {} places, the rest dropped", deskPai.size(),
                          PaiIndex.size());
        deskPai.resize(PaiIndex.size());
    }
    StartTask(Reveal(std::move(deskPai)));
}

// The values are taken by value so that they live in the coroutine across frames. The size of
// PaiIndex is tested at each step since a draw may shorten it between frames. A bad value leaves
// its tile's face alone but still uses up a frame.
eng::Task DeskPai::Reveal(std::vector<std::uint8_t> values) {
    for (std::size_t i = 0; i < values.size() && i < PaiIndex.size(); ++i) {
        if (TileOk(values[i], "DeskPai.SetLeftPai"))
            AllPai[static_cast<std::size_t>(PaiIndex[i])]->SetPaiVal(values[i]);
        co_await eng::NextFrame();
    }
}

}  // namespace mj
