/*
 * Keeps one row of tile nodes per seat and shows, hides, sorts and colours them as the hand goes
 * on. Slot 0 is the place of the drawn tile; the other slots hold the standing hand, which sorting
 * packs against the high end with the hidden tiles in front. Nodes are made once by Build, which
 * has to run before the rest, and are then reused: a tile leaves the hand by being hidden, and
 * sorting reorders pointers in AllPai, so a slot number holds only until the next sort. Who has
 * shown his hand is asked of State() at the moment of acting, and that answer decides which tiles
 * are taken away.
 */
#include "table/hands.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "table/table_sound.h"

namespace mj {

namespace {

// Seconds the steps of the animated sort take.
constexpr float kSortLift = 0.1f, kSortInsert = 0.3f, kSortSettle = 0.1f, kSortUnanimated = 0.3f;

bool Has(const std::vector<std::uint8_t>& list, std::uint8_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The hand before any controller: nobody has shown or won.
class NoHandState final : public IHandState {
  public:
    // These answers make every seat count as concealed, so FindRndPaiHide and Chupai take their
    // concealed branch until a controller is set.
    bool SeatShown(int) const override { return false; }
    bool SeatWon(int) const override { return false; }
    const std::vector<std::uint8_t>& CoveredTriplets() const override { return none_; }
    const std::vector<int>& ShowHandDiscards() const override { return noDiscards_; }
    const std::vector<std::uint8_t>& WaitedByOthers() const override { return none_; }
    bool Rebuilding() const override { return false; }
    void ShowHandLaidDown() override {}

  private:
    // The getters return references, so the empty lists are members and live as long as the
    // object.
    std::vector<std::uint8_t> none_;
    std::vector<int> noDiscards_;
};

}  // namespace

// Callers use the result without a null check. The fallback is one static object shared by every
// HandsPai, which works because it has nothing that changes.
IHandState& HandsPai::State() const {
    static NoHandState none;
    return state_ ? *state_ : none;
}

// A second run would append another set of nodes to each row and break the rule that a row has
// cnPaiNum slots, hence the built_ guard.
void HandsPai::Build() {
    if (built_) return;
    built_ = true;
    // Slot 0 stands apart from the row: the last slot lies at -1 * xoffset and slot 0 at +0.5 *
    // xoffset, a gap of 1.5 steps where neighbours in the row are 1 step apart.
    allPaiPos[0] = 0.5f * xoffset;
    for (int k = 1; k < cnPaiNum; ++k)
        allPaiPos[static_cast<std::size_t>(k)] = static_cast<float>(k - cnPaiNum) * xoffset;
    for (int seat = 0; seat < cnPlayerNum; ++seat) {
        auto& list = AllPai[static_cast<std::size_t>(seat)];
        for (int slot = 0; slot < cnPaiNum; ++slot) {
            Majiang* mj = MakeTile(Key(seat), allPaiPos[static_cast<std::size_t>(slot)]);
            if (seat == 0) {
                // The handler passes on the tile and not its slot, since sorting moves tiles
                // between slots. It reaches the row through a Ref and does nothing when that
                // yields null.
                eng::Ref<HandsPai> self(this);
                (void)mj->eventPai.Subscribe([self](Majiang* m, int way) {
                    if (HandsPai* h = self.get()) h->myPaiEvents(m, way);
                });
            }
            list.push_back(mj);
        }
    }
}

// Nodes stay in the order the last sorts left them; each takes the position of the slot it is in
// now. Tile values are not reset here, so searches have to test Visible before they compare a
// value.
void HandsPai::Init() {
    // A sort or show-hand display of the old rows would move or lay tiles of the emptied ones.
    StopAllTasks();
    for (auto& list : AllPai) {
        for (std::size_t slot = 0; slot < list.size(); ++slot) {
            list[slot]->ForceLocalPos(allPaiPos[slot]);
            list[slot]->SetVisible(false);
        }
    }
}

// The slots come out in ascending order and are stale after any sort of the row.
std::vector<std::uint8_t> HandsPai::GetHandsPaiIndex(int playerIndex) const {
    std::vector<std::uint8_t> out;
    if (!SeatOk(playerIndex, "HandsPai.GetHandsPaiIndex")) return out;
    const auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i]->Visible()) out.push_back(static_cast<std::uint8_t>(i));
    }
    return out;
}

int HandsPai::VisibleCount(int playerIndex) const {
    if (!SeatOk(playerIndex, "HandsPai.VisibleCount")) return 0;
    const auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](Majiang* m) { return m->Visible(); }));
}

// A hand at rest has 3k+1 tiles and one that owes a discard 3k+2. From 13 tiles a draw gives 14
// and a pung leaves 11, both 2 modulo 3; an exposed kong leaves 10, which is 1, so a draw has to
// come first.
bool HandsPai::CanChupai() const {
    return VisibleCount(0) % 3 == 2;
}

// Counts from slot 1, so a tile in the drawn place is left out; VisibleCount includes it.
int HandsPai::getPlayerVisPai(int index) const {
    if (!SeatOk(index, "HandsPai.getPlayerVisPai")) return 0;
    const auto& list = AllPai[static_cast<std::size_t>(index)];
    return static_cast<int>(
        std::count_if(list.begin() + 1, list.end(), [](Majiang* m) { return m->Visible(); }));
}

// The result has cnPaiNum entries even for a bad seat, and entry i belongs to slot i, with 0 for a
// hidden tile. When the drawn place is empty, entry 0 is filled from CurrDachuPai() if there is
// one.
std::vector<std::uint8_t> HandsPai::GetPlayerPai(int playerindex) const {
    std::vector<std::uint8_t> out(cnPaiNum, 0);
    if (!SeatOk(playerindex, "HandsPai.GetPlayerPai")) return out;
    const auto& list = AllPai[static_cast<std::size_t>(playerindex)];
    for (std::size_t i = 0; i < list.size(); ++i) out[i] = list[i]->Visible() ? list[i]->PaiVal() : 0;
    if (!list[0]->Visible() && CurrDachuPai()) out[0] = CurrDachuPai()->PaiVal();
    return out;
}

void HandsPai::OpenEvents(bool val) {
    for (Majiang* m : AllPai[0]) {
        if (m->Visible()) m->SetEventsEnable(val);
    }
}

// Unlike OpenEvents this reaches hidden tiles too, so a tile that becomes visible later is not
// left with its input switched off.
void HandsPai::ReConncetEnable() {
    for (Majiang* m : AllPai[0]) m->SetEventsEnable(true);
}

void HandsPai::myPaiEvents(Majiang* val, int way) {
    eventsHandsPai.Raise(val, way);
}

// Sets values only; Fapai brings the tiles into view. Values TileOk refuses are dropped before
// counting, so they use up no slot.
void HandsPai::SetPlayerHandsPai(int playerIndex, std::span<const std::uint8_t> paiArr) {
    if (!SeatOk(playerIndex, "HandsPai.SetPlayerHandsPai")) return;
    std::vector<std::uint8_t> tiles;
    for (std::uint8_t v : paiArr) {
        if (TileOk(v, "HandsPai.SetPlayerHandsPai")) tiles.push_back(v);
    }
    if (tiles.size() > static_cast<std::size_t>(cnPaiNum)) {
        eng::Log::Warning("HandsPai.SetPlayerHandsPai: {} tiles for seat {}, the last {} dropped",
                          tiles.size(), playerIndex, tiles.size() - cnPaiNum);
        tiles.resize(cnPaiNum);
    }
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    // A shorter hand starts at slot 1 and leaves the drawn place free; only a full set of cnPaiNum
    // tiles needs slot 0 as well. Either way first + i stays within the row.
    const std::size_t first = tiles.size() == static_cast<std::size_t>(cnPaiNum) ? 0 : 1;
    for (std::size_t i = 0; i < tiles.size(); ++i) list[first + i]->SetPaiVal(tiles[i]);
}

// Reveals slots index to index + num - 1, so index 1 with num 4 deals slots 1 to 4. A range that
// runs past the row is refused whole, without the sound.
void HandsPai::Fapai(int playerIndex, int index, int num) {
    if (!SeatOk(playerIndex, "HandsPai.Fapai") || index < 0 || num < 0 || index + num > cnPaiNum) return;
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    for (int slot = index; slot < index + num; ++slot) {
        Majiang* m = list[static_cast<std::size_t>(slot)];
        if (playerIndex == 0) {
            m->To2D(true);
            m->PlayAni(MjAni::mjStandAni, true);
        } else {
            m->SetVisible(true);
            m->PlayAni(MjAni::mjStandAni1, true);
        }
    }
    TableSound::Play("qipai");
}

// For another seat no value is set: the draw is just a tile appearing in slot 0. For the local
// player the node in slot 0 is overwritten, so an earlier drawn tile has to be sorted into the row
// before this is called.
void HandsPai::Qipai(int playerIndex, int oper, std::uint8_t val) {
    if (!SeatOk(playerIndex, "HandsPai.Qipai")) return;
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    if (playerIndex != 0) {
        // Sorting moves the tile still in the drawn place into the row and brings a hidden node to
        // slot 0, if the row has one, so the new draw adds a tile.
        if (list[0]->Visible()) SortHandsPai(playerIndex, false);
        list[0]->SetVisible(true);
        return;
    }
    if (!TileOk(val, "HandsPai.Qipai")) return;
    Majiang* m = list[0];
    m->SetPaiVal(val);
    // The node is reused and may still carry the tint of an earlier highlight or lock.
    m->SetColor(MjColor::normal);
    m->To2D(true);
    // This is a range test, so it depends on the numeric order of the PaiOper values between these
    // two.
    if (oper >= Op(PaiOper::OPER_MGANG) && oper <= Op(PaiOper::OPER_BUHUA))
        m->PlayAni(MjAni::mjStandBigAni, true);
    m->SetLaizi(LaiziArr(), GangArr());
}

void HandsPai::Chupai(int playerIndex, std::uint8_t val) {
    if (!SeatOk(playerIndex, "HandsPai.Chupai")) return;
    if (playerIndex == 0) {
        if (Majiang* m = FindPai(val, 0)) {
            m->SetVisible(false);
            ReColor();
        }
        return;
    }
    // A concealed seat loses some tile of its row, as which one it was is not to be seen. A shown
    // seat gives up only the tile in the drawn place.
    if (!State().SeatShown(playerIndex)) {
        FindRndPaiHide(playerIndex, 1);
    } else if (Majiang* m = AllPai[static_cast<std::size_t>(playerIndex)][0]; m->Visible()) {
        m->SetVisible(false);
    }
}

// Takes out the tiles the hand itself contributes, so the claimed discard is not counted: two for
// a chow or pung, three for an exposed kong, four for a concealed one, one for an added kong. In a
// chow val is the lowest tile of the run: with val 5, OPER_CHI_L hides 6 and 7, OPER_CHI_M 5 and
// 7, OPER_CHI_R 5 and 6.
void HandsPai::HideOperPai(int playerIndex, int oper, std::uint8_t val) {
    if (!SeatOk(playerIndex, "HandsPai.HideOperPai")) return;
    const auto v1 = static_cast<std::uint8_t>(val + 1), v2 = static_cast<std::uint8_t>(val + 2);
    // Repeating a value in the list hides that many tiles, because FindPai skips the one hidden
    // just before.
    auto mine = [&](std::initializer_list<std::uint8_t> values) {
        for (std::uint8_t v : values) FindAndHide(v, 0);
    };
    const bool me = playerIndex == 0;
    switch (static_cast<PaiOper>(oper)) {
        case PaiOper::OPER_CHI_L:
            me ? mine({v1, v2}) : FindRndPaiHide(playerIndex, 2);
            break;
        case PaiOper::OPER_CHI_M:
            me ? mine({val, v2}) : FindRndPaiHide(playerIndex, 2);
            break;
        case PaiOper::OPER_CHI_R:
            me ? mine({val, v1}) : FindRndPaiHide(playerIndex, 2);
            break;
        case PaiOper::OPER_PENG:
            me ? mine({val, val}) : FindRndPaiHide(playerIndex, 2);
            break;
        case PaiOper::OPER_MGANG:
            me ? mine({val, val, val}) : FindRndPaiHide(playerIndex, 3, val);
            break;
        case PaiOper::OPER_BGANG:
            me ? mine({val}) : FindRndPaiHide(playerIndex, 1, val);
            break;
        case PaiOper::OPER_AGANG:
            me ? mine({val, val, val, val}) : FindRndPaiHide(playerIndex, 4, val);
            break;
        case PaiOper::OPER_PIZI:
        case PaiOper::OPER_LAIZIG:
        case PaiOper::OPER_BUHUA:
            me ? mine({val}) : FindRndPaiHide(playerIndex, 1);
            break;
        default:
            break;
    }
}

// The search starts at slot 0, so the drawn tile is found before an equal one in the row.
Majiang* HandsPai::FindPai(std::uint8_t pai, int playerIndex) const {
    if (!SeatOk(playerIndex, "HandsPai.FindPai")) return nullptr;
    for (Majiang* m : AllPai[static_cast<std::size_t>(playerIndex)]) {
        if (m->Visible() && m->PaiVal() == pai) return m;
    }
    return nullptr;
}

void HandsPai::FindAndHide(std::uint8_t pai, int playerIndex) {
    if (Majiang* m = FindPai(pai, playerIndex)) m->SetVisible(false);
}

// On a concealed row, hides num neighbouring visible tiles from a random start. On a shown row it
// hides the first visible ones, the drawn tile foremost.
void HandsPai::FindRndPaiHide(int playerIndex, int num) {
    if (!SeatOk(playerIndex, "HandsPai.FindRndPaiHide")) return;
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    if (State().SeatShown(playerIndex)) {
        for (Majiang* m : list) {
            if (num <= 0) break;
            if (m->Visible()) {
                m->SetVisible(false);
                --num;
            }
        }
        return;
    }
    const auto shown = GetHandsPaiIndex(playerIndex);
    const int c = static_cast<int>(shown.size());
    // Nothing is hidden when num would empty the row; this also keeps the modulo below from having
    // a zero divisor.
    if (num <= 0 || num >= c) return;
    const int r = eng::Random::Range(0, 100);
    // With 5 visible tiles, num 2 and r 37, start is 37 % 3 = 1, so the second and third visible
    // tiles go.
    const int start = r % (c - num);
    for (int i = start; i < start + num; ++i) list[shown[static_cast<std::size_t>(i)]]->SetVisible(false);
}

// On a shown row the tiles of value val go first, and any shortage is made up from the front, so
// the row still shrinks by num while it has that many visible. With num 3 and two matches, the
// third is the drawn tile if it is visible.
void HandsPai::FindRndPaiHide(int playerIndex, int num, std::uint8_t val) {
    if (!SeatOk(playerIndex, "HandsPai.FindRndPaiHide")) return;
    if (!State().SeatShown(playerIndex)) {
        FindRndPaiHide(playerIndex, num);
        return;
    }
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    int h = 0;
    for (Majiang* m : list) {
        if (h >= num) break;
        if (m->Visible() && m->PaiVal() == val) {
            m->SetVisible(false);
            ++h;
        }
    }
    if (h < num && h > 0 && list[0]->Visible()) {
        list[0]->SetVisible(false);
        ++h;
    }
    for (Majiang* m : list) {
        if (h >= num) break;
        if (m->Visible()) {
            m->SetVisible(false);
            ++h;
        }
    }
}

// Hidden tiles come first, then the higher Huase, then the lower value. Equal tiles give false
// both ways, so BubbleSort never swaps them and keeps their order.
bool HandsPai::Before(Majiang* a, Majiang* b) {
    const bool va = a->Visible(), vb = b->Visible();
    if (va != vb) return !va;
    const std::uint8_t ha = a->Huase(), hb = b->Huase();
    if (ha != hb) return ha > hb;
    return a->PaiVal() < b->PaiVal();
}

// Reorders the pointers only; nodes stay where they are on the table until PlaceAll runs. Indexes
// up to cnPaiNum - 1 are read, so the row has to be built.
void HandsPai::BubbleSort(int playerIndex) {
    if (!SeatOk(playerIndex, "HandsPai.BubbleSort")) return;
    auto& t = AllPai[static_cast<std::size_t>(playerIndex)];
    for (int i = 0; i <= cnPaiNum - 2; ++i) {
        for (int j = cnPaiNum - 2; j >= i; --j) {
            const auto uj = static_cast<std::size_t>(j);
            if (Before(t[uj + 1], t[uj])) std::swap(t[uj], t[uj + 1]);
        }
    }
}

// Does not check the seat, so callers must have done so.
void HandsPai::PlaceAll(int playerIndex, float time) {
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        list[slot]->ForceLocalPos(allPaiPos[slot]);
        list[slot]->MoveTo(allPaiPos[slot], time);
    }
}

// needAni means two things: for another seat it starts the timed display, which goes on after this
// returns; for the local player it only asks for a tile to be set apart in slot 0.
void HandsPai::SortHandsPai(int playerIndex, bool needAni) {
    if (!SeatOk(playerIndex, "HandsPai.SortHandsPai")) return;
    if (playerIndex != 0 && needAni) {
        StartTask(Sort(playerIndex));
        return;
    }
    BubbleSort(playerIndex);
    // When a discard is due, the last tile of the sorted row moves to the drawn place and the rest
    // shift up one slot. Five visible tiles fill the last five slots after the sort; the rotation
    // leaves four there and one in slot 0.
    if (playerIndex == 0 && needAni && VisibleCount(0) % 3 == 2) {
        auto& list = AllPai[0];
        std::rotate(list.rbegin(), list.rbegin() + 1, list.rend());
    }
    PlaceAll(playerIndex, 0);
}

eng::Task HandsPai::Sort(int playerIndex) {
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    if (!list[0]->Visible()) {
        BubbleSort(playerIndex);
        PlaceAll(playerIndex, kSortUnanimated);
        co_return;
    }
    Majiang* drawn = list[0];
    const int n = std::max(1, VisibleCount(playerIndex));  // the drawn tile itself is visible
    const int r = eng::Random::Range(0, 100);
    // k falls in the last n slots, where the visible tiles end up: with n 5 and r 37, k is 2 +
    // cnPaiNum - 5 = cnPaiNum - 3.
    const int k = (r % n) + cnPaiNum - n;
    // The row holds the drawn tile twice until the erase. No co_await stands between the two
    // lines, so no other code sees it with an extra entry.
    list.insert(list.begin() + k, drawn);
    list.erase(list.begin());
    BubbleSort(playerIndex);
    drawn->PlayAni(MjAni::mjMoveBeg, false);
    co_await eng::Seconds(kSortLift);
    drawn->MoveTo(allPaiPos[static_cast<std::size_t>(k)], kSortInsert);
    co_await eng::Seconds(kSortInsert);
    // BubbleSort changed the order before the first wait, but only the drawn tile has moved since;
    // this brings the other nodes to their new slots.
    PlaceAll(playerIndex, kSortSettle);
    co_await eng::Seconds(kSortSettle);
    drawn->PlayAni(MjAni::mjMoveEnd, true);
}

void HandsPai::SetLaiziFlg(int playerindex) {
    if (!SeatOk(playerindex, "HandsPai.SetLaiziFlg")) return;
    for (Majiang* m : AllPai[static_cast<std::size_t>(playerindex)]) {
        if (m->Visible()) m->SetLaizi(LaiziArr(), GangArr());
    }
}

// Highlights the tiles HideOperPai would take from the local hand for the same operation, so a
// change to the values or counts in one switch belongs in the other too. OPER_BUHUA has no
// highlight.
void HandsPai::ActiveOperPai(std::uint8_t val, int oper) {
    const auto v1 = static_cast<std::uint8_t>(val + 1), v2 = static_cast<std::uint8_t>(val + 2);
    switch (static_cast<PaiOper>(oper)) {
        case PaiOper::OPER_CHI_L:
            FindpaiChangecol(v1);
            FindpaiChangecol(v2);
            break;
        case PaiOper::OPER_CHI_M:
            FindpaiChangecol(val);
            FindpaiChangecol(v2);
            break;
        case PaiOper::OPER_CHI_R:
            FindpaiChangecol(val);
            FindpaiChangecol(v1);
            break;
        case PaiOper::OPER_PENG:
            FindpaiChangecol(val, 2);
            break;
        case PaiOper::OPER_MGANG:
            FindpaiChangecol(val, 3);
            break;
        case PaiOper::OPER_BGANG:
        case PaiOper::OPER_PIZI:
        case PaiOper::OPER_LAIZIG:
            FindpaiChangecol(val);
            break;
        case PaiOper::OPER_AGANG:
            FindpaiChangecol(val, 4);
            break;
        default:
            break;
    }
}

void HandsPai::FindpaiChangecol(std::uint8_t val) {
    if (Majiang* m = FindPai(val, 0)) ChangeColor(m, MjColor::active);
}

// Calling the single version several times would colour the same tile again, since colouring does
// not hide it from FindPai; this one walks on to further copies.
void HandsPai::FindpaiChangecol(std::uint8_t val, int count) {
    for (Majiang* m : AllPai[0]) {
        if (count <= 0) break;
        if (m->Visible() && m->PaiVal() == val) {
            ChangeColor(m, MjColor::active);
            --count;
        }
    }
}

// The keys of tingPaiDic are the discards left open; with an empty map every visible tile is
// greyed.
void HandsPai::LockOperPai(const TingPaiDic& tingPaiDic) {
    for (Majiang* m : AllPai[0]) {
        if (m->Visible() && !tingPaiDic.contains(m->PaiVal())) ChangeColor(m, MjColor::unclick);
    }
}

// Nothing is random here: the pick is the first visible tile, from slot 0 on, that no other shown
// hand waits on. If all are waited on, the last slot is returned, which is where sorting leaves a
// visible tile. A shown hand gives its drawn tile, or the last slot when there is none.
Majiang* HandsPai::GetMyHandRandomPai() const {
    const auto& list = AllPai[0];
    if (State().SeatShown(0)) return list[0]->Visible() ? list[0] : list[cnPaiNum - 1];
    const auto& waited = State().WaitedByOthers();
    for (Majiang* m : list) {
        if (m->Visible() && !Has(waited, m->PaiVal())) return m;
    }
    return list[cnPaiNum - 1];
}

bool HandsPai::getIfOnlyDachu(std::uint8_t) const {
    return true;
}

}  // namespace mj
