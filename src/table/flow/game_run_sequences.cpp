// The hand's timed steps: each starts from a handler, runs its first step at once and the rest
// over later frames, while later messages may already arrive. Hiding or resetting the table ends
// one.

#include <algorithm>

#include "data/text_tables.h"
#include "engine/core/node.h"
#include "net/game_msg.h"
#include "net/message_logic.h"
#include "table/discard_row.h"
#include "table/effects.h"
#include "table/flow/game_run.h"
#include "table/hands.h"
#include "table/meld_row.h"
#include "table/seat_compass.h"
#include "table/table_camera.h"
#include "table/table_sound.h"
#include "table/wall.h"

namespace mj {

namespace {

constexpr int kDealPasses = 3, kDealTiles = 4;
constexpr int kDrawnSlot = 0, kLastSlot = 13;
constexpr int kDealerExtraSecond = 3;  // the dealer's second extra tile: position 3 of what is left
constexpr float kDiceSeconds = 1.5f;
constexpr float kHuangSeconds = 5.0f;
constexpr float kCameraSeconds = 0.5f;

[[nodiscard]] bool IsMeld(PaiOper o) {
    return o >= PaiOper::OPER_CHI_L && o <= PaiOper::OPER_AGANG;
}

}  // namespace

void GameRun::ShowOffers(bool flgdachu, std::uint8_t tile) {
    if (Hud().HasOperationBar()) {
        Hud().CheckOper(flgdachu, tile);
        return;
    }
    // No bar to answer with: a claim is declined at once, so the others never wait on us.
    if (flgdachu) net::GameMsg::SendMsg_4_21(PaiOper::OPER_GUO, 0, 0);
}

void GameRun::OfferOwnTurn(std::uint8_t tile, bool drawn) {
    if (drawn && OwnShown()) mjHelper.CheckLiangGang(true, tile);
    mjHelper.CheckOperZimo(tile, currDeskData.DeskLeftPai);
    if (!OwnShown()) mjHelper.Checkliangdao();
    ShowOffers(false, tile);
    float seconds = kClaimSeconds;
    if (drawn) {
        seconds = canliangdao                  ? kShowHandSeconds
                  : !OwnShown()                ? kClosedDrawSeconds
                  : !mjHelper.CurrOper.empty() ? kShownOfferSeconds
                                               : kShownIdleSeconds;
    }
    Hud().ShowCountdown(2, seconds);
}

eng::Task GameRun::Deal(std::uint8_t dealer, std::array<std::uint8_t, 4> dice) {
    Hud().HideGameBegin();
    co_await eng::Seconds(1.0f);
    for (int s = 0; s < kSeats; ++s) {
        if (effects) effects->ShowOperEffect(static_cast<std::uint8_t>(s), static_cast<int>(popList[s]));
    }
    co_await eng::Seconds(3.0f);
    Hud().ShowUserBei();
    co_await eng::Seconds(1.0f);
    if (deskSeat) deskSeat->ShowZhuang(dealer);
    TableSound::Play("begin");
    co_await eng::Seconds(0.5f);
    if (playerDeskPai) playerDeskPai->Show();
    if (ctrSaizi) ctrSaizi->Play(dice[0], dice[1], kDiceSeconds, true);
    TableSound::Play("saizi");
    co_await eng::Seconds(kDiceSeconds);
    const int first = SeatOk(dealer) ? dealer : 0;
    for (int pass = 0; pass < kDealPasses; ++pass) {
        for (int k = 0; k < kSeats; ++k) {
            const int seat = (first + k) % kSeats;
            if (playerDeskPai) playerDeskPai->Fapai(kDealTiles, true);
            if (playerHandsPai) playerHandsPai->Fapai(seat, kDealTiles * pass + 1, kDealTiles);
            co_await eng::Seconds(kDealStep);
        }
    }
    if (playerDeskPai) {
        playerDeskPai->Fapai(0);
        playerDeskPai->Fapai(kDealerExtraSecond);
    }
    if (playerHandsPai) {
        playerHandsPai->Fapai(first, kLastSlot, 1);
        playerHandsPai->Fapai(first, kDrawnSlot, 1);
    }
    co_await eng::Seconds(kDealStep);
    for (int k = 1; k < kSeats; ++k) {
        const int seat = (first + k) % kSeats;
        if (playerDeskPai) playerDeskPai->Fapai(1, true);
        if (playerHandsPai) playerHandsPai->Fapai(seat, kLastSlot, 1);
        co_await eng::Seconds(kDealStep);
    }
    net::GameMsg::SendMsg_4_10();
    co_await eng::Seconds(1.0f);
    if (playerDeskPai) playerDeskPai->Hide();
    if (playerHandsPai) playerHandsPai->SortHandsPai(0, false);
}

eng::Task GameRun::Draw(std::uint8_t seat, PaiOper oper, std::uint8_t tile) {
    if (playerDachupai) playerDachupai->ClearDachu();
    co_await eng::NextFrame();
    const bool own = seat == 0;
    if (IsTailDraw(oper)) {
        if (playerDeskPai) playerDeskPai->Fapai(1, false);
        if (playerHandsPai) playerHandsPai->Qipai(seat, static_cast<int>(oper), tile);
        if (!own) co_return;
        if (playerHandsPai) playerHandsPai->OpenEvents(false);
        co_await eng::Seconds(0.3f);
    } else if (oper == PaiOper::OPER_HAIDILAO || oper == PaiOper::OPER_FAPAI) {
        if (playerDeskPai) playerDeskPai->Fapai(1, true);
        if (playerHandsPai) playerHandsPai->Qipai(seat, static_cast<int>(oper), tile);
        if (own && oper == PaiOper::OPER_HAIDILAO && playerHandsPai) playerHandsPai->OpenEvents(false);
    }
    if (!own) co_return;
    if (oper == PaiOper::OPER_HAIDILAO) {
        // Only a win is possible; the bar passes by itself when there is none, and a win offer
        // runs the claim countdown, so an idle player does not hold the table.
        mjHelper.CheckHaidinao(tile);
        ShowOffers(true, tile);
        co_return;
    }
    OfferOwnTurn(tile, true);
    co_await eng::Seconds(0.2f);
    if (playerHandsPai) playerHandsPai->OpenEvents(true);
}

void GameRun::StartDiscard(std::uint8_t seat, std::uint8_t tile) {
    ++discardSerial_;
    StartTask(Discard(seat, tile));
}

eng::Task GameRun::Discard(std::uint8_t seat, std::uint8_t tile) {
    const std::uint64_t serial = discardSerial_;
    currDeskData.CurrPaiVal = tile;
    if (playerHandsPai) playerHandsPai->Chupai(seat, tile);
    if (playerDachupai) playerDachupai->Chupai(seat, tile);
    co_await eng::Seconds(kDealStep);
    if (playerHandsPai) playerHandsPai->SortHandsPai(seat, seat != 0);
    if (seat == 0) co_return;
    // By now a later discard, a draw or a claim may have taken the tile's place: offers for it
    // would answer a question the server no longer asks.
    const Majiang* current = PaiArr::CurrDachuPai();
    if (serial != discardSerial_ || !current || current->PaiVal() != tile ||
        currDeskData.CurrGameState != DeskData::kPlaying)
        co_return;
    if (OwnShown()) mjHelper.CheckLiangGang(false, tile);
    mjHelper.CheckOper(tile, currDeskData.DeskLeftPai);
    ShowOffers(true, tile);
}

eng::Task GameRun::Meld(std::uint8_t seat, PaiOper oper, std::uint8_t tile) {
    if (playerHandsPai) {
        playerHandsPai->HideOperPai(seat, static_cast<int>(oper), tile);
    }
    if (playerCpgPai) playerCpgPai->ShowOper(seat, static_cast<int>(oper), tile, true);
    if (playerHandsPai) playerHandsPai->SortHandsPai(seat, false);
    if (oper != PaiOper::OPER_BGANG && PaiArr::CurrDachuPai() && playerDachupai) playerDachupai->Hide();
    co_await eng::NextFrame();
    if (seat != 0) {
        if (oper == PaiOper::OPER_BGANG) {
            mjHelper.CheckOperQG(tile);  // robbing the kong
            ShowOffers(true, tile);
        }
        co_return;
    }
    if (!CanChupai()) co_return;  // a kong: its replacement draw follows
    mjHelper.CheckOperNoHu(currDeskData.DeskLeftPai);
    if (oper == PaiOper::OPER_PENG && !OwnShown()) mjHelper.Checkliangdao();
    ShowOffers(false, tile);
    Hud().ShowCountdown(2, kClaimSeconds);
}

eng::Task GameRun::ShowHand(std::uint8_t seat, std::vector<std::uint8_t> tiles, std::uint8_t annum) {
    if (effects) effects->ShowOperEffect(seat, static_cast<int>(PaiOper::OPER_LIANGDAO));
    SetLiangdao(seat, true);
    if (isReconcet && seat == 0 && playerHandsPai) {
        // The hidden triplets are what the shown tiles leave out of the hand.
        for (const Majiang* m : playerHandsPai->MyPaiArr()) {
            if (!m || !m->Visible()) continue;
            const std::uint8_t v = m->PaiVal();
            if (std::find(tiles.begin(), tiles.end(), v) == tiles.end() &&
                std::find(Anpu.begin(), Anpu.end(), v) == Anpu.end())
                Anpu.push_back(v);
        }
    }
    if (playerHandsPai) {
        playerHandsPai->changeHuase(seat, annum);
        playerHandsPai->PlayPupaiAnim(seat, tiles, annum);
    }
    co_await eng::Seconds(2.0f);
    const TileList wins = MJHelper::Getcanhu(tiles);
    if (wins.empty()) co_return;
    Hud().ShowTingArr(wins, seat);
    mjHelper.CurrCanhuPai[seat] = wins;
    if (seat != 0) {
        allCanHuList.insert(allCanHuList.end(), wins.begin(), wins.end());
    }
}

eng::Task GameRun::HuScreen(net::GameHuRet ret) {
    co_await eng::Seconds(2.0f);
    Hud().ShowHupai(ret);
}

eng::Task GameRun::Settlement(net::SuanfenRet sf) {
    co_await eng::Seconds(1.0f);
    if (playerHandsPai) {
        playerHandsPai->PlayDaoPaiAnim(1);
        if (Majiang* look = playerHandsPai->GetLookAtPai(); look && ctrCamera)
            ctrCamera->LaiziBegin(look->node(), kCameraSeconds);
    }
    co_await eng::Seconds(2.0f);
    if (ctrCamera) ctrCamera->LaiziEnd(kCameraSeconds);
    if (playerHandsPai) playerHandsPai->PlayDaoPaiAnim(2);
    co_await eng::Seconds(0.5f);
    if (hud_) {
        Hud().ShowSuanfen(sf);
        co_return;
    }
    // No score sheet to end the hand: it ends after a moment to look at the tiles.
    co_await eng::Seconds(2.0f);
    G_SuanFenOver();
}

eng::Task GameRun::DrawnGame() {
    if (playerHandsPai) playerHandsPai->To3D();
    if (effects) {
        effects->ShowEffect(static_cast<int>(EffectNameIndex::Huang), node(), kHuangSeconds);
        effects->HideCurrDachu();
    }
    co_await eng::Seconds(1.0f);
    Hud().HideOper();
    Hud().HideAllTing();
}

eng::Task GameRun::WildTile() {
    co_await eng::Seconds(1.5f);
    if (playerHandsPai) {
        playerHandsPai->SetLaiziFlg(0);
        playerHandsPai->SortHandsPai(0, true);
    }
    Hud().ShowLaizi(currDeskData.LaiziArr, currDeskData.GangArr);
    co_await eng::Seconds(0.5f);
    net::GameMsg::SendMsg_4_11();
}

eng::Task GameRun::PiaoWait() {
    co_await eng::Seconds(0.5f);
    if (piaoSettled_) co_return;
    if (piaoMax == 0) {  // the server waits for an answer even in a room without side bets
        net::GameMsg::SendMsg_4_9(kPiaoChoices, kNoPiaoOpt);
        co_return;
    }
    Hud().ShowPiao(piaoMax);
    Hud().ShowCountdown(4, kPiaoSeconds);
}

eng::Task GameRun::ReconnectContinue(std::uint8_t waitfor, std::uint8_t lastpai, int leftNum) {
    while (inPlayLiangDao) co_await eng::NextFrame();
    co_await eng::Seconds(0.5f);
    constexpr std::uint8_t kToDiscard = 1, kToAnswer = 2;
    if (waitfor == kToAnswer) {
        net::GameMsg::SendMsg_4_21(PaiOper::OPER_GUO, 0, 0);
    } else if (waitfor == kToDiscard) {
        if (playerHandsPai) playerHandsPai->Qipai(0, static_cast<int>(PaiOper::OPER_FAPAI), lastpai);
        mjHelper.AddPai(PaiOper::OPER_FAPAI, lastpai);
        currDeskData.DeskLeftPai = leftNum;
        mjHelper.CheckOperZimo(lastpai, leftNum);
        ShowOffers(false, lastpai);
        Hud().ShowCountdown(2, kClaimSeconds);
        if (playerHandsPai) playerHandsPai->OpenEvents(true);
    }
}

// ---- reconnect ----

void GameRun::G_ReConnect(const net::ReconnectSnapshot& r) {
    // The snapshot is the whole table, laid on empty rows: whatever reached them since the
    // sign-in (the hand goes on while the table loads, so a meld may already lie there) and any
    // sequence still playing from before the connection was lost would be laid a second time.
    G_Init(false);
    isReconcet = true;
    piaoSettled_ = true;
    net::MessageLogic::OnGameStart();
    Hud().HideAfterHand();
    Hud().ReconnectSeats();
    currDeskData.CurrGameState = DeskData::kPlaying;
    currDeskData.DeskDijin = DeskData::StakeOf(r.caifu, r.dijin);
    for (std::uint8_t id = 0; id < kSeats; ++id) {
        const std::uint8_t idx = Desk::GetPlayerIndexBySiteId(id);
        if (const Player* p = Desk::At(idx)) currDeskData.JiaBeiVal[idx] = p->JiabeiNum;
    }
    if (Desk::Players[0] && Desk::Me().JinYan == 1) Hud().MuteChat(true, nullptr);
    Hud().ShowUserBei();
    Hud().ReShowFunctionDrawer();
    if (ctrCamera) ctrCamera->Begin();
    Lobby().HideTips();
    if (deskSeat && SeatOk(r.dealerIndex)) deskSeat->ShowZhuang(r.dealerIndex);

    // The log: 4 bytes an entry; a meld's entries are marked used as its first one is read.
    std::array<std::vector<std::uint8_t>, kSeats> discards, meldTiles, flowers;
    std::array<std::vector<int>, kSeats> meldKinds;
    std::vector<bool> used(r.groups.size(), false);
    int replacements = 0;
    const auto seatOf = [&](std::size_t i) -> int {
        return i < r.groups.size() ? Desk::GetPlayerIndexBySiteId(r.groups[i].seatId) : kNoSeat;
    };
    for (std::size_t i = 0; i < r.groups.size(); ++i) {
        const net::PlayedGroup& e = r.groups[i];
        if (used[i] || e.oper < static_cast<int>(PaiOper::OPER_CHUPAI) ||
            e.oper > static_cast<int>(PaiOper::OPER_BUHUA))
            continue;
        const auto op = static_cast<PaiOper>(e.oper);
        int owner = seatOf(i);
        std::uint8_t tile = e.tile;
        int follow = 0;  // later entries that belong to this one
        if (op == PaiOper::OPER_CHUPAI) {
            if (SeatOk(owner)) discards[owner].push_back(tile);
        } else if (op >= PaiOper::OPER_CHI_L && op <= PaiOper::OPER_PENG) {
            owner = seatOf(i + 1);
            follow = 2;
            for (std::size_t k = i + 1; k <= i + 2 && k < r.groups.size(); ++k)
                tile = std::min(tile, r.groups[k].tile);
        } else if (op == PaiOper::OPER_MGANG) {
            owner = seatOf(i + 1);
            follow = 3;
            ++replacements;
        } else if (op == PaiOper::OPER_BGANG) {
            ++replacements;
        } else if (op == PaiOper::OPER_AGANG) {
            follow = 3;
            ++replacements;
        } else {
            if (SeatOk(owner)) flowers[owner].push_back(tile);
            ++replacements;
        }
        for (int k = 1; k <= follow && i + k < used.size(); ++k) used[i + k] = true;
        if (!SeatOk(owner)) continue;
        if (IsMeld(op)) {
            meldTiles[owner].push_back(tile);
            meldKinds[owner].push_back(e.oper);
        }
        mjHelper.Re_Oper(owner, op, tile, 0);
    }

    constexpr std::uint8_t kToDiscard = 1, kAnswering = 2;
    const std::uint8_t owner = r.waitfor >= kAnswering && !r.groups.empty()
                                   ? Desk::GetPlayerIndexBySiteId(r.groups.back().seatId)
                                   : kNoDiscardOwner;
    std::vector<std::uint8_t> mine = r.myTiles;
    if (r.waitfor == kToDiscard) {
        if (auto it = std::find(mine.begin(), mine.end(), r.lastpai); it != mine.end()) mine.erase(it);
    }
    if (playerHandsPai) playerHandsPai->ReConncet(r.handCounts, mine);
    if (playerCpgPai) playerCpgPai->ReConnect(meldTiles, meldKinds);
    if (playerBuhuaPai) playerBuhuaPai->ReConncet(flowers);
    if (playerDeskPai) playerDeskPai->ReConncet(r.dealerIndex, r.dice, r.leftNum, replacements, 0);
    if (playerDachupai) playerDachupai->ReConncet(discards, owner);
    mjHelper.ReConncet(r.wildTiles, r.kongTiles, mine, meldTiles[0], meldKinds[0]);

    // The wall count and, at the own turn, whose turn it is, as a draw would have set them.
    currDeskData.DeskLeftPai = r.leftNum;
    if (deskSeat) deskSeat->ShowLeft(r.leftNum);
    if (r.waitfor == kToDiscard) {
        currDeskData.CurrPlayerIndex = 0;
        if (deskSeat) deskSeat->ShowOper(0);
    }

    const CNString* text = GameString::cnString.get();
    constexpr std::uint8_t kNoPiaoByte = 2;
    for (std::uint8_t id = 0; id < kSeats; ++id) {
        const std::uint8_t idx = Desk::GetPlayerIndexBySiteId(id);
        if (!SeatOk(idx) || !text) continue;
        const int v = r.piao[id];
        // A byte below 2 names no piao the server would send; it reads as none.
        Hud().ShowPiaoFen(idx,
                          v <= kNoPiaoByte ? text->Sf_BuPiao : text->Sf_Piao + " " + std::to_string(v - 1));
    }
    StartTask(ReconnectContinue(r.waitfor, r.lastpai, r.leftNum));
}

}  // namespace mj
