// What the local player does himself: touches on his tiles (which become discards), the
// show-hand choices the operation bar drives, the discard made for him at a time-out, and the
// end of a hand after the score sheet.

#include <algorithm>

#include "data/room.h"
#include "data/text_tables.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "net/game_msg.h"
#include "net/message_logic.h"
#include "table/discard_row.h"
#include "table/flow/game_run.h"
#include "table/hands.h"
#include "table/meld_row.h"
#include "table/table_sound.h"

namespace mj {

namespace {

template <class List, class V>
[[nodiscard]] bool Contains(const List& list, V v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// An absent text table yields an empty string, so callers can hand the result straight to a
// message or label.
std::string GameText(std::string CNString::*field) {
    const CNString* t = GameString::cnString.get();
    return t ? t->*field : std::string();
}

}  // namespace

// Any click gets past its sound only while this holds, including the one DaojishiOver makes at a
// time-out.
bool GameRun::CanChupai() const {
    return playerHandsPai && currDeskData.CurrGameState == DeskData::kPlaying && playerHandsPai->CanChupai();
}

// OPER_TING locks the hand by its own tile table and ends there: without a table it does nothing,
// and it does not fall back to highlighting Pai.
void GameRun::ActiveOperPai(const PlayerOper& oper) {
    if (!playerHandsPai) return;
    if (oper.Oper == PaiOper::OPER_TING) {
        if (oper.tingPaiDic) playerHandsPai->LockOperPai(*oper.tingPaiDic);
        return;
    }
    playerHandsPai->ActiveOperPai(oper.Pai, static_cast<int>(oper.Oper));
}

Majiang* GameRun::GetHupaiLookAt(int seat) const {
    return playerHandsPai ? playerHandsPai->GetHupaiLookAt(seat) : nullptr;
}

void GameRun::waitForPiao() {
    StartTask(PiaoWait());
}

void GameRun::ResetChoiceColours() {
    if (!playerHandsPai) return;
    for (Majiang* m : playerHandsPai->MyPaiArr()) {
        if (!m || !m->Visible()) continue;
        m->SetSelected(false);
        m->SetEventsEnable(true);
        m->ReColor();
    }
}

// A click has three outcomes: it toggles a hidden triplet while these are being picked, shows the
// hand together with its discard, or makes a plain discard. Both discards go to the server and
// onto the table at once, without waiting for a reply.
void GameRun::playerHandsPai_eventsHandsPai(Majiang* tile, int way) {
    if (!tile || !playerHandsPai) return;
    const std::uint8_t v = tile->PaiVal();
    // While picking, colour and enabled events mark the tiles that may be chosen, so selecting and
    // deselecting leave them alone.
    const bool picking = isliangpaiing && isAnpuing && !OwnShown();
    if (way == MjWay::kSelect) {
        if (picking) return;
        tile->SetSelected(true);
        TableSound::Play("mouseIn");
        if (playerDachupai) playerDachupai->FindPaiChangecol(v);
        if (playerCpgPai) playerCpgPai->FindPaiChangecol(v);
        return;
    }
    if (way == MjWay::kDeselect) {
        if (picking) return;
        tile->SetSelected(false);
        PaiArr::ReColor();
        return;
    }
    if (way != MjWay::kClick) return;
    TableSound::Play("mouseClick");
    if (!CanChupai()) return;

    if (picking) {
        // A second click on a chosen value takes it back. The list has to change before
        // mjHelper.CanAnpu(), which works out from the current choice what may still be picked;
        // the loop below then paints that answer.
        if (Contains(Anpu, v)) {
            Anpu.erase(std::remove(Anpu.begin(), Anpu.end(), v), Anpu.end());
            playerHandsPai->AnpupaiClick(v, false);
        } else {
            playerHandsPai->AnpupaiClick(v, true);
            Anpu.push_back(v);
        }
        mjHelper.CanAnpu();
        for (Majiang* m : playerHandsPai->MyPaiArr()) {
            if (!m || !m->Visible()) continue;
            const bool can = Contains(canAnpu, m->PaiVal());
            m->SetEventsEnable(can);
            if (can)
                m->ReColor();
            else
                m->SetColor(MjColor::unclick);
        }
        return;
    }

    // With the picking done, this click names the tile to throw while showing the hand. A tile
    // that getIfOnlyDachu refuses leaves the choice open for another click.
    if (isliangpaiing && !OwnShown()) {
        if (!playerHandsPai->getIfOnlyDachu(v)) {
            Hud().ShowMessage(GameText(&CNString::Msg_not));
            return;
        }
        std::sort(Anpu.begin(), Anpu.end());
        net::GameMsg::SendMsg_4_21(PaiOper::OPER_CHUPAI, v, 0);
        std::vector<std::uint8_t> shown = playerHandsPai->Liangpai();
        // The hand still holds the discard here, since StartDiscard comes later. One copy of it is
        // dropped: 3, 4, 5, 5 with discard 5 is sent as 3, 4, 5.
        if (auto it = std::find(shown.begin(), shown.end(), v); it != shown.end()) shown.erase(it);
        canliangdao = false;
        isliangpaiing = false;
        isAnpuing = false;
        // Only the number of hidden triplets is sent, not their values.
        net::GameMsg::SendMsg_4_13(shown, static_cast<std::uint8_t>(Anpu.size()));
        Hud().HideOper();
        Hud().HideCountdown();
        ownDiscardSent_ = v;
        StartDiscard(0, v);
        return;
    }

    // Once the hand is shown, getIfOnlyDachu no longer holds a discard back.
    if (!playerHandsPai->getIfOnlyDachu(v) && !OwnShown()) {
        Hud().ShowMessage(GameText(&CNString::Msg_not));
        return;
    }
    net::GameMsg::SendMsg_4_21(PaiOper::OPER_CHUPAI, v, 0);
    Hud().HideOper();
    Hud().HideCountdown();  // the discard is made: its time-out must not make another
    PaiArr::ReColor();
    PaiArr::UnLockColor();
    ownDiscardSent_ = v;
    StartDiscard(0, v);
}

// ---- show-hand choices ----

void GameRun::LiangDaoCaozuo(eng::UILabel* label, eng::Node* marker) {
    // Sets up one of two steps. While canAnpu has entries, only those tiles respond and the marker
    // is visible; when it is empty, only the discards listed in Ancandachu respond, and the label
    // asks for a discard.
    if (!playerHandsPai) return;
    const bool pick = !canAnpu.empty();
    if (pick) isAnpuing = true;
    for (Majiang* m : playerHandsPai->MyPaiArr()) {
        if (!m || !m->Visible()) continue;
        const bool on =
            pick ? Contains(canAnpu, m->PaiVal()) : Contains(Ancandachu, static_cast<int>(m->PaiVal()));
        m->SetEventsEnable(on);
        if (on)
            m->ReColor();
        else
            m->SetColor(MjColor::unclick);
    }
    if (marker) marker->SetActive(pick);
    if (label) {
        label->SetText(GameText(pick ? &CNString::Liang_xuanze : &CNString::Liang_dachu));
        label->node()->SetActive(true);
    }
}

void GameRun::LiangDaoHandPai() {
    if (playerHandsPai) playerHandsPai->Anpuenable();
}

// Undoes an unfinished show-hand choice. Each chosen triplet is released while Anpu still lists
// it, and the colours are reset last, over the released tiles.
void GameRun::DropShowHandChoice() {
    isliangpaiing = false;
    isAnpuing = false;
    if (playerHandsPai) {
        for (std::uint8_t v : Anpu) playerHandsPai->AnpupaiClick(v, false);
    }
    Anpu.clear();
    canAnpu.clear();
    ResetChoiceColours();
}

void GameRun::LiangDaoGuo() {
    // Passing drops the choice made so far, as a time-out does.
    DropShowHandChoice();
    // DropShowHandChoice leaves canliangdao as it was, so passing lowers it here before the
    // remaining offers are shown again.
    canliangdao = false;
    Hud().ShowOffers(mjHelper.CurrOper);
}

void GameRun::DaojishiOver() {
    // The open choice must go first: with isliangpaiing still set, the click below would toggle a
    // triplet or show the hand instead of making a plain discard.
    if (isliangpaiing && !OwnShown()) {
        DropShowHandChoice();
    }
    if (!playerHandsPai) return;
    if (Majiang* m = playerHandsPai->GetMyHandRandomPai()) playerHandsPai_eventsHandsPai(m, MjWay::kClick);
    PaiArr::ReColor();
}

// ---- the end of a hand ----

void GameRun::G_SuanFenOver() {
    currDeskData.CurrGameState = DeskData::kAfterSettlement;
    net::MessageLogic::OnSuanFenOver();
    for (int s = 0; s < kSeats; ++s) Hud().RefreshSeat(s);
    // When the next hand follows directly, the answer goes out at once, and neither the minimum is
    // worked out nor the buttons shown.
    if (currDeskData.rec4_100Cmd == kContinueCmd) {
        net::GameMsg::SendMsg_4_100();
        CanContinue = true;
        return;
    }
    // A room that is gone, or one without a limit for its coin kind, sets no minimum.
    menkan = 0;
    if (const RoomType* room = Room::GetCurrRoomType()) {
        const std::size_t kind = Room::currRoomInfo.coinType;
        if (kind < room->LimitCoin.size()) menkan = room->LimitCoin[kind].limitMin;
    }
    Hud().ShowAfterHandButtons(kAfterHandContinue);
    CanContinue = false;
}

void GameRun::showPay() {
    // Relies on the menkan and CanContinue that G_SuanFenOver leaves behind. With menkan at 1000,
    // a balance of 999 brings up the offer and 1000 does not.
    if (CanContinue || Room::currRoomInfo.coinType != 0) return;
    if (!Desk::Players[0] || Desk::Me().GetCoin(0) >= menkan) return;
    Hud().ShowPayOne();
}

}  // namespace mj
