// The hands' show-hand, win, settlement, reveal and reconnect displays.

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "table/effects.h"
#include "table/hands.h"
#include "table/table_sound.h"

namespace mj {

namespace {

// At most this many copies of a face count as its covered triplet; a fourth copy in the hand is
// passed over.
constexpr int kTripletSize = 3;
constexpr float kLayStep = 0.5f;  // seconds between the show-hand's lay-down steps
constexpr float kHuMove = 0.5f;   // the won discard flying into the winner's hand
constexpr float kFangpaoTime = 0.5f, kZimoTime = 5.0f;
// The self-draw character stands this far over the winning tile, so that it clears the laid-down
// hand and the table's rim instead of sinking into them.
constexpr float kZimoLift = 0.75f;
constexpr float kDaopaiSoundDelay = 0.1f;
constexpr int kVoiceDiscardWin = 58, kVoiceSelfDrawn = 59;
constexpr std::uint8_t kCoveredValue = 1;  // another seat's covered tile, face unknown

bool Has(const std::vector<std::uint8_t>& list, std::uint8_t v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The seat's slots the client may look at: index 0 (the drawn place) only when asked.
void LayEach(const std::vector<Majiang*>& list, int from, const std::function<void(Majiang*)>& f) {
    for (std::size_t i = static_cast<std::size_t>(from); i < list.size(); ++i) {
        if (list[i]->Visible()) f(list[i]);
    }
}

// Keeps the order of the accepted values but closes the gaps, so an index into the result is not
// an index into the input.
std::vector<std::uint8_t> Valid(const std::vector<std::uint8_t>& in, const char* where) {
    std::vector<std::uint8_t> out;
    for (std::uint8_t v : in) {
        if (TileOk(v, where)) out.push_back(v);
    }
    return out;
}

}  // namespace

// Marks or unmarks up to three visible tiles of the face, counting from slot 0. With four copies
// in hand the last one is left alone, and because the walk order is fixed, a second call with
// isclick false reaches the same three tiles as long as the hand has not changed.
void HandsPai::AnpupaiClick(std::uint8_t val, bool isclick) {
    int n = 0;
    for (Majiang* m : AllPai[0]) {
        if (n >= kTripletSize) break;
        if (m->Visible() && m->PaiVal() == val) {
            m->SetSelected(isclick);
            ++n;
        }
    }
}

// Locks the whole hand first, hidden tiles included, then reopens just the visible tiles whose
// face is among the show-hand discards. Selection is dropped for covered faces, so tiles raised by
// AnpupaiClick go back.
void HandsPai::Anpuenable() {
    const IHandState& st = State();
    const auto& discards = st.ShowHandDiscards();
    for (Majiang* m : AllPai[0]) {
        m->SetEventsEnable(false);
        m->SetColor(MjColor::unclick);
        if (!m->Visible()) continue;
        if (Has(st.CoveredTriplets(), m->PaiVal())) m->SetSelected(false);
        if (std::find(discards.begin(), discards.end(), m->PaiVal()) != discards.end()) {
            m->SetColor(MjColor::normal);
            m->SetEventsEnable(true);
        }
    }
}

// Faces are listed in slot order, slot 0 included. A covered face drops out with every copy: with
// 5 covered, a hand of 5 5 5 6 7 gives 6 7.
std::vector<std::uint8_t> HandsPai::Liangpai() const {
    std::vector<std::uint8_t> out;
    for (Majiang* m : AllPai[0]) {
        if (m->Visible() && !Has(State().CoveredTriplets(), m->PaiVal())) out.push_back(m->PaiVal());
    }
    return out;
}

// The own hand is matched by face, since its values are known. For the other seats only a number
// is known, so the first annum visible tiles from slot 1 on are marked; annum counts tiles, not
// triplets, and zero or less marks none.
void HandsPai::changeHuase(int playerindex, int annum) {
    if (!SeatOk(playerindex, "HandsPai.changeHuase")) return;
    const auto& list = AllPai[static_cast<std::size_t>(playerindex)];
    if (playerindex == 0) {
        LayEach(list, 0, [this](Majiang* m) {
            if (Has(State().CoveredTriplets(), m->PaiVal())) m->SetHuase(kCoveredClass);
        });
    } else {
        LayEach(list, 1, [&annum](Majiang* m) {
            if (annum-- > 0) m->SetHuase(kCoveredClass);
        });
    }
    // Sorting comes after the marking, so it runs once over tiles that already have their final
    // class.
    SortHandsPai(playerindex, false);
}

// The last argument is not read: the number of covered tiles follows from how many visible tiles
// remain once the faces in seepai are used up.
void HandsPai::PlayPupaiAnim(int playerIndex, std::vector<std::uint8_t> seepai, int) {
    if (!SeatOk(playerIndex, "HandsPai.PlayPupaiAnim")) return;
    StartTask(PupaiTask(playerIndex, Valid(seepai, "HandsPai.PlayPupaiAnim")));
}

void HandsPai::LayDown(int playerIndex, int fromSlot) {
    // Laid on the table, the own tiles leave the hand's camera for the table's: a tile drawn in
    // the same moment as the hand ended is still on the hand's layer otherwise.
    const int layer = playerIndex == 0 ? eng::Layers::Get("3d") : -1;
    LayEach(AllPai[static_cast<std::size_t>(playerIndex)], fromSlot, [layer](Majiang* m) {
        if (layer >= 0) Majiang::SetLayer(m->node(), layer);
        m->PlayAni(MjAni::mjDaopai, true);
    });
}

// Runs over several frames, so seepai is taken by value and lives in the task across the waits. On
// a rebuilt table the steps are shortened, but both paths end by reporting to the controller.
eng::Task HandsPai::PupaiTask(int playerIndex, std::vector<std::uint8_t> seepai) {
    auto& list = AllPai[static_cast<std::size_t>(playerIndex)];
    const bool me = playerIndex == 0;
    // Read once before the first wait, so the task keeps to one path even if the controller's
    // state changes meanwhile.
    const bool reconnect = State().Rebuilding();
    const int layer3d = eng::Layers::Get("3d");
    // Fills visible tiles from slot 1 with the shown faces and turns the rest into covered ones.
    // With 13 visible tiles and 10 faces, the last 3 get the value 1 and the covered class.
    auto giveValues = [&] {
        std::size_t next = 0;
        LayEach(list, 1, [&](Majiang* m) {
            if (next < seepai.size()) {
                m->SetPaiVal(seepai[next++]);
            } else {
                m->SetPaiVal(kCoveredValue);
                m->SetHuase(kCoveredClass);
            }
        });
    };
    auto toTable = [&] {
        for (Majiang* m : list) {
            if (me) m->SetColor(MjColor::normal);
            if (m->Visible()) Majiang::SetLayer(m->node(), layer3d);
        }
    };
    // Lays one half of the own hand per call: first the tiles outside the covered triplets, then
    // the covered ones, which also change colour.
    auto layMine = [&](bool covered) {
        LayEach(list, 0, [this, covered](Majiang* m) {
            if (Has(State().CoveredTriplets(), m->PaiVal()) != covered) return;
            m->PlayAni(MjAni::mjDaopai, true);
            if (covered) m->SetColor(MjColor::active);
        });
    };
    // Tells covered tiles by the value 1, so it relies on giveValues having run. Slot 0 is not
    // laid down here.
    auto layOther = [&] {
        LayEach(list, 1, [](Majiang* m) {
            m->PlayAni(m->PaiVal() == kCoveredValue ? MjAni::mjPupai : MjAni::mjDaopai, true);
        });
    };

    // Both branches take three steps of 0.5 s, so the report at the end comes after 1.5 s
    // whichever seat shows. Another seat's values are given before the sort, which needs the faces
    // to order them.
    if (!reconnect) {
        if (!me) {
            giveValues();
            SortHandsPai(playerIndex, false);
        }
        toTable();
        co_await eng::Seconds(kLayStep);
        if (me) {
            layMine(false);
            co_await eng::Seconds(kLayStep);
            layMine(true);
            co_await eng::Seconds(kLayStep);
        } else {
            co_await eng::Seconds(kLayStep);
            layOther();
            co_await eng::Seconds(kLayStep);
        }
    } else {
        toTable();
        if (!me) giveValues();
        SortHandsPai(playerIndex, false);
        if (me) {
            layMine(false);
            layMine(true);
        } else {
            co_await eng::Seconds(kLayStep);
            layOther();
        }
        co_await eng::Seconds(kLayStep);
    }
    // State() is asked again instead of keeping a reference over the waits, as the controller may
    // have been cleared in between.
    State().ShowHandLaidDown();
}

// A current discard decides the case: with one, the win is on that discard; with none, it is
// self-drawn. Missing effects are skipped, while the tile, sound and layer changes still happen.
void HandsPai::PlayerHuAni(int playerIndex, std::uint8_t pai) {
    if (!SeatOk(playerIndex, "HandsPai.PlayerHuAni")) return;
    Majiang* slot0 = AllPai[static_cast<std::size_t>(playerIndex)][0];
    EffectHelper* fx = EffectHelper::Self();
    int voice = kVoiceSelfDrawn;
    if (Majiang* discard = CurrDachuPai()) {
        TableSound::Play("effDianpao");
        if (fx) fx->ShowEffect(static_cast<int>(EffectNameIndex::Fangpao), discard->node(), kFangpaoTime);
        slot0->SetVisible(true);
        // Starting at the discard and then moving back to the rest place of slot 0 makes the tile
        // fly into the hand; the two calls must stay in this order.
        slot0->PlaceAt(discard->node());
        if (IsTileValue(pai)) slot0->SetPaiVal(pai);
        slot0->MoveBack(allPaiPos[0], kHuMove);
        slot0->PlayAni(MjAni::mjDaopai, true);
        voice = kVoiceDiscardWin;
    } else {
        // Seat 0 already knows the face it drew, so only another seat's tile needs its value
        // filled in before it is laid open.
        if (playerIndex != 0 && IsTileValue(pai)) slot0->SetPaiVal(pai);
        slot0->PlayAni(MjAni::mjDaopai, true);
        TableSound::Play("effHu");
        if (fx) {
            fx->ShowEffect(static_cast<int>(EffectNameIndex::Zimo),
                           slot0->node()->position() + glm::vec3(0, kZimoLift, 0), kZimoTime);
        }
    }
    TableSound::PlayOper(playerIndex, Op(PaiOper::OPER_HU), voice);
    OpenEvents(false);
    // Comes after slot 0 was made visible, because To3D skips hidden tiles and would leave the
    // winning one on the hand's layer.
    To3D();
}

void HandsPai::To3D() {
    const int layer3d = eng::Layers::Get("3d");
    for (Majiang* m : AllPai[0]) {
        if (m->Visible()) Majiang::SetLayer(m->node(), layer3d);
    }
}

// The tile is returned whether or not it is visible, so it serves as a position; a seat out of
// range gives null.
Majiang* HandsPai::GetHupaiLookAt(int playerindex) const {
    static constexpr std::array<std::size_t, cnPlayerNum> kSlot{3, 5, 4};
    if (!SeatOk(playerindex, "HandsPai.GetHupaiLookAt")) return nullptr;
    return AllPai[static_cast<std::size_t>(playerindex)][kSlot[static_cast<std::size_t>(playerindex)]];
}

// The lowest winning seat decides. Slot 7 is the middle of slots 1..13; the result is null while
// nobody has won.
Majiang* HandsPai::GetLookAtPai() const {
    constexpr std::size_t kLookSlot = 7;
    for (std::size_t seat = 0; seat < cnPlayerNum; ++seat) {
        if (State().SeatWon(static_cast<int>(seat))) return AllPai[seat][kLookSlot];
    }
    return nullptr;
}

// 1 lays down the first winner's hand, 2 the hands of all seats that have not won, 3 every hand.
// Any other value moves no tile, but the sound still plays, once per call.
void HandsPai::PlayDaoPaiAnim(int ret) {
    const IHandState& st = State();
    if (ret == 1) {
        for (int seat = 0; seat < cnPlayerNum; ++seat) {
            if (st.SeatWon(seat)) {
                // Slot 0 is left out because PlayerHuAni lays the winning tile down itself.
                LayDown(seat, 1);
                break;
            }
        }
    } else if (ret == 2) {
        for (int seat = 0; seat < cnPlayerNum; ++seat) {
            // From slot 0: a seat that drew the last tile of a drawn game holds it there, and it
            // lies down with the rest rather than standing alone.
            if (!st.SeatWon(seat)) LayDown(seat, 0);
        }
    } else if (ret == 3) {
        for (int seat = 0; seat < cnPlayerNum; ++seat) LayDown(seat, 0);
    }
    StartTask(DaopaiSound());
}

eng::Task HandsPai::DaopaiSound() {
    co_await eng::Seconds(kDaopaiSoundDelay);
    TableSound::Play("daopai");
}

// Writes the final faces into the other seats' hands; seat 0 is skipped. A seat that has shown
// only needs its covered tiles resolved, any other seat gets its whole row.
void HandsPai::SetLeftPai(const std::array<std::vector<std::uint8_t>, cnPlayerNum>& PlayerHandpai,
                          const std::array<std::vector<std::uint8_t>, cnPlayerNum>& PlayerseepuPai,
                          std::array<std::uint8_t, cnPlayerNum> hupaival) {
    std::array<int, cnPlayerNum> seen{};
    for (int seat = 1; seat < cnPlayerNum; ++seat)
        seen[static_cast<std::size_t>(seat)] = getPlayerVisPai(seat);
    for (std::size_t seat = 1; seat < cnPlayerNum; ++seat) {
        const auto hand = Valid(PlayerHandpai[seat], "HandsPai.SetLeftPai");
        auto& list = AllPai[seat];
        if (State().SeatShown(static_cast<int>(seat))) {
            // Faces in the hand but not among the shown ones must be the covered triplets, each
            // listed once. With hand 4 4 4 7 8 9 and 7 8 9 shown, only 4 remains and goes to three
            // tiles marked 1.
            std::vector<std::uint8_t> hidden;
            for (std::uint8_t v : hand) {
                if (!Has(PlayerseepuPai[seat], v) && !Has(hidden, v)) hidden.push_back(v);
            }
            for (std::uint8_t v : hidden) {
                int given = 0;
                for (Majiang* m : list) {
                    if (given >= kTripletSize) break;
                    if (m->PaiVal() == kCoveredValue) {
                        m->SetPaiVal(v);
                        ++given;
                    }
                }
            }
        } else {
            std::size_t i = 0;
            for (std::size_t slot = 1; slot < list.size(); ++slot) {
                if (!list[slot]->Visible()) continue;
                // Differing sizes mean the list also holds the winning tile: with 14 values for 13
                // visible tiles, its first copy is skipped. Clearing hupaival limits this to one
                // copy, so a second tile of that face is still written.
                if (i < hand.size() && hand[i] == hupaival[seat] &&
                    hand.size() != static_cast<std::size_t>(seen[seat])) {
                    // The winning tile is shown in slot 0 already; it is not written into the row.
                    hupaival[seat] = 0;
                    ++i;
                }
                // When the values run out, the remaining visible tiles keep what they had.
                if (i >= hand.size()) continue;
                list[slot]->SetPaiVal(hand[i++]);
            }
        }
    }
    SetLaiziFlg(1);
    SetLaiziFlg(2);
}

// Other seats are restored from a tile count alone, the own hand from its values.
void HandsPai::ReConncet(std::array<std::uint8_t, cnPlayerNum> hands, std::span<const std::uint8_t> mypai) {
    for (int seat = 1; seat < cnPlayerNum; ++seat) {
        const int n = hands[static_cast<std::size_t>(seat)];
        if (n > cnPaiNum) {
            eng::Log::Warning("HandsPai.ReConncet: {} tiles for seat {} dropped", n, seat);
            continue;
        }
        auto& list = AllPai[static_cast<std::size_t>(seat)];
        auto showSlots = [&list](int from, int to) {
            for (int s = from; s <= to; ++s) list[static_cast<std::size_t>(s)]->SetVisible(true);
        };
        // A remainder of 2 means the seat holds a drawn tile: 11 tiles become slots 1..10 plus
        // slot 0, which is shown after the sort so that the sort runs without it. As 14 also lands
        // here, the other branch gets at most 13 and never passes the last slot.
        if (n % 3 == 2) {
            showSlots(1, n - 1);
            SortHandsPai(seat, false);
            list[0]->SetVisible(true);
        } else {
            showSlots(1, n);
            SortHandsPai(seat, false);
        }
        // Tiles still visible from before make the count too high; the hand is then hidden and
        // exactly n slots are shown, from 0 on.
        if (VisibleCount(seat) != n) {
            for (Majiang* m : list) m->SetVisible(false);
            showSlots(0, n - 1);
            SortHandsPai(seat, false);
        }
    }
    auto mine = Valid(std::vector<std::uint8_t>(mypai.begin(), mypai.end()), "HandsPai.ReConncet");
    // Checked after the invalid values are gone, so only usable tiles count towards the 14.
    if (mine.size() > static_cast<std::size_t>(cnPaiNum)) {
        eng::Log::Warning("HandsPai.ReConncet: {} own tiles, the last {} dropped", mine.size(),
                          mine.size() - cnPaiNum);
        mine.resize(cnPaiNum);
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
        AllPai[0][i]->SetPaiVal(mine[i]);
        AllPai[0][i]->To2D(true);
    }
    SortHandsPai(0, false);
    ReConncetEnable();
}

}  // namespace mj
