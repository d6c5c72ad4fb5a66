#pragma once
// GameRun: the table's hand-flow controller. It sits on the table scene's controller node beside
// the five tile rows and is the one receiver of the table protocol: GameMsg turns each server
// message of main id 4 into one G_* call (seats already seat indexes). It keeps the running hand
// (DeskData) and the local hand analysis (MJHelper), drives the rows, the effects, the camera and
// the HUD, turns the local player's touches on his tiles into discards, and shows each step of a
// hand as a short sequence of timed steps (game_run_sequences.cpp). It never computes a score.
//
// Lifetime: made with the table scene, which is loaded once and then hidden and shown; Self is the
// first live instance. It installs itself as GameMsg's table handler and drops that before it is
// destroyed. Sequences run as tasks on it: hiding the table (Hide) or resetting it (G_Init) ends
// them all, and the reset also undoes what an ended one had left on the table. The HUD and the lobby forms
// are reached through FlowHud and FlowLobby (flow_hud.h); without them it still plays (claims are passed).
//
// Split by concern: game_run.cpp (creation, reset, server handlers, desk and lobby events),
// game_run_sequences.cpp (the timed steps), game_run_input.cpp (the player's own tiles, show-hand
// choices and the end of a hand). Main thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/desk.h"
#include "data/tile.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/wiring.h"
#include "net/table_handlers.h"
#include "table/flow/flow_hud.h"
#include "table/flow/mj_helper.h"
#include "table/hand_state.h"
#include "table_hud/table_link.h"

namespace eng {
class MeshRenderer;
class Node;
class UILabel;
struct Image;
}  // namespace eng

namespace mj {

class HandsPai;
class DeskPai;
class DachuPai;
class CpgPai;
class BuhuaPai;
class EffectHelper;
class CtrDeskSeat;
class CtrSaizi;
class CameraAni;
class Majiang;
struct CurrRoomInfo;

class GameRun : public eng::Component, public net::ITableHandlers, public IHandState {
  public:
    static constexpr int kSeats = 3;
    static constexpr float kDealStep = 0.1f;
    static constexpr float kClaimSeconds = 8.0f;        // a turn without a draw, or after a meld
    static constexpr float kShowHandSeconds = 20.0f;    // a draw that allows a show-hand
    static constexpr float kClosedDrawSeconds = 12.0f;  // a draw with the hand not shown
    static constexpr float kShownOfferSeconds = 8.0f;   // a shown hand with something offered
    static constexpr float kShownIdleSeconds = 0.5f;    // a shown hand with nothing to decide
    static constexpr float kPiaoSeconds = 5.0f;
    static constexpr std::uint8_t kPiaoChoices = 3;  // the 4/9 the client sends names this
    static constexpr std::uint8_t kNoPiaoOpt = 1;
    static constexpr std::uint8_t kNoDiscardOwner = 100;
    static constexpr int kDoubleStakeItem = 3, kMuteItem = 4, kFlowerItem = 5, kEggItem = 6;
    static constexpr std::uint8_t kLeaveForNewHand = 8;  // G_SuanFenOverState: sit again and be ready
    static constexpr std::uint8_t kContinueCmd = 1, kGameOverCmd = 2;
    static constexpr std::uint8_t kAfterHandContinue = 1;

    [[nodiscard]] static GameRun* Self() { return self_.get(); }

    // ---- fields the HUD reads ----
    DeskData currDeskData;
    MJHelper mjHelper;
    // The four show-hand flags live in the HUD's record, which its bar reads and writes.
    HandFlags handFlags;
    std::array<bool, kSeats>& Liangdao = handFlags.Liangdao;
    bool& canliangdao = handFlags.canliangdao;
    bool& isliangpaiing = handFlags.isliangpaiing;
    bool& isAnpuing = handFlags.isAnpuing;
    std::vector<std::uint8_t> Anpu;
    std::vector<std::uint8_t> canAnpu;
    std::vector<int> Ancandachu;
    std::vector<std::uint8_t> LiangcanGang;
    std::vector<std::uint8_t> allCanHuList;
    bool inPlayLiangDao = false;
    bool isReconcet = false;
    std::array<PaiOper, kSeats> popList{};
    std::uint8_t piaoMax = 0;
    std::vector<std::uint8_t> notBugang;
    bool CanContinue = true;
    std::int64_t menkan = 0;
    int EnterRoomRet = 0;

    // The rows and objects, taken from the table node on the first frame; null before.
    HandsPai* playerHandsPai = nullptr;
    DeskPai* playerDeskPai = nullptr;
    DachuPai* playerDachupai = nullptr;
    CpgPai* playerCpgPai = nullptr;
    BuhuaPai* playerBuhuaPai = nullptr;
    EffectHelper* effects = nullptr;
    CtrDeskSeat* deskSeat = nullptr;
    CtrSaizi* ctrSaizi = nullptr;
    CameraAni* ctrCamera = nullptr;
    // The advertisement surface on the table: hidden until a picture arrives for it.
    eng::MeshRenderer* ad_Material = nullptr;

    // The HUD and the lobby forms; the defaults do nothing. Set by their owners, which keep them
    // alive while set.
    static void InstallHud(FlowHud* hud) { hud_ = hud; }
    static void InstallLobby(FlowLobby* lobby) { lobby_ = lobby; }
    [[nodiscard]] static FlowHud& Hud();
    [[nodiscard]] static FlowLobby& Lobby();

    // ---- visibility and reset ----
    void Show();
    void Hide();
    void G_CameraAni();
    void G_Init(bool caifu);

    // ---- table messages (net::ITableHandlers) ----
    void G_PlayerReady(std::uint8_t index, std::uint8_t state) override;
    void G_PlayerSelectPiao(std::uint8_t index, std::uint8_t piaoMax, std::uint8_t opt) override;
    void G_Begin(std::uint8_t dealerIndex, const std::array<std::uint8_t, 4>& dice,
                 const std::vector<std::uint8_t>& tiles) override;
    void G_SetCaifu(std::int32_t caifu, std::int32_t zhuozidijin) override;
    void G_LiangDao(std::uint8_t index, const std::vector<std::uint8_t>& tiles, std::uint8_t annum) override;
    void G_Qipai(std::uint8_t index, PaiOper oper, std::uint8_t pai, std::int32_t leftnum) override;
    void G_Oper(std::uint8_t index, PaiOper oper, std::uint8_t pai, std::uint8_t hold) override;
    void G_SetLeftPai(const net::LeftTiles& left) override;
    void G_Suanfen(const net::SuanfenRet& sf) override;
    void G_ReConnect(const net::ReconnectSnapshot& snapshot) override;
    void laterShowHu(const net::GameHuRet& ret) override;
    void G_Hupai(const net::GameHuRet& ret) { laterShowHu(ret); }
    void AskHuCallBack(std::uint8_t ret, std::int64_t hutype0, std::int64_t hutype1,
                       std::int64_t hutype2) override;
    [[nodiscard]] DeskData& CurrDeskData() override { return currDeskData; }
    void SetEnterRoomRet(int reason) override { EnterRoomRet = reason; }
    // The wild tile (not a table message of its own).
    void G_Fanlaizi(std::uint8_t pizi, std::vector<std::uint8_t> laiziArr, std::vector<std::uint8_t> gangArr);

    // ---- desk and lobby events ----
    void OnRoomAnswer(int ret, int opt, const CurrRoomInfo& roomInfo, const std::string& desc);
    void OnDesk(int type, const std::string& desc);
    void OnDeskPlayerChange(Player& p, int type);
    void OnItemUse(int itemId, int count, int effectId, int userUid, int targetUid, int coinType,
                   int coinValue, int length, const std::string& desc);
    void Rec_Gift(const std::string& desc);
    // A picture download's answer: with ret 0 and the argument 3 (the table's advertisement) the
    // picture goes onto the advertisement surface, which is then shown; anything else is ignored.
    static constexpr int kAdPictureArg = 3;
    void GetimgCallback(int ret, const eng::Image* picture, int arg);

    // ---- the player's input and the end of a hand (game_run_input.cpp) ----
    [[nodiscard]] bool CanChupai() const;
    void ActiveOperPai(const PlayerOper& oper);
    [[nodiscard]] Majiang* GetHupaiLookAt(int seat) const;
    [[nodiscard]] int GetDeskNoShow(std::uint8_t tile) const { return mjHelper.GetDeskNoShow(tile); }
    void waitForPiao();
    void DaojishiOver();
    void LiangDaoCaozuo(eng::UILabel* label, eng::Node* marker);
    void LiangDaoHandPai();
    void LiangDaoGuo();
    void G_SuanFenOver();
    void showPay();
    // A tile event of the local hand: way 0 click, 1 select, 2 deselect.
    void playerHandsPai_eventsHandsPai(Majiang* tile, int way);

    // ---- what the hands read of the hand (IHandState) ----
    [[nodiscard]] bool SeatShown(int seat) const override {
        return SeatOk(seat) && Liangdao[static_cast<std::size_t>(seat)];
    }
    [[nodiscard]] bool SeatWon(int seat) const override {
        return SeatOk(seat) && currDeskData.HaveHupai[static_cast<std::size_t>(seat)];
    }
    [[nodiscard]] const std::vector<std::uint8_t>& CoveredTriplets() const override { return Anpu; }
    [[nodiscard]] const std::vector<int>& ShowHandDiscards() const override { return Ancandachu; }
    [[nodiscard]] const std::vector<std::uint8_t>& WaitedByOthers() const override { return allCanHuList; }
    [[nodiscard]] bool Rebuilding() const override { return isReconcet; }
    void ShowHandLaidDown() override { inPlayLiangDao = false; }

    // ---- engine ----
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // Sequences (game_run_sequences.cpp).
    eng::Task Deal(std::uint8_t dealer, std::array<std::uint8_t, 4> dice);
    eng::Task Draw(std::uint8_t seat, PaiOper oper, std::uint8_t tile);
    void StartDiscard(std::uint8_t seat, std::uint8_t tile);
    eng::Task Discard(std::uint8_t seat, std::uint8_t tile);
    eng::Task Meld(std::uint8_t seat, PaiOper oper, std::uint8_t tile);
    eng::Task ShowHand(std::uint8_t seat, std::vector<std::uint8_t> tiles, std::uint8_t annum);
    eng::Task HuScreen(net::GameHuRet ret);
    eng::Task Settlement(net::SuanfenRet sf);
    eng::Task DrawnGame();
    eng::Task WildTile();
    eng::Task PiaoWait();
    eng::Task ReconnectContinue(std::uint8_t waitfor, std::uint8_t lastpai, int leftNum);

    // The offers of the latest check go to the bar; flgdachu as FlowHud::CheckOper. Without a bar
    // an answer to another seat's tile is a pass, so the hand never waits on a missing screen.
    void ShowOffers(bool flgdachu, std::uint8_t tile);
    // The own turn's offers and its discard countdown, after a draw (tile) or a turn without one.
    void OfferOwnTurn(std::uint8_t tile, bool drawn);
    void SetLiangdao(int seat, bool on);
    void ResetChoiceColours();
    // Ends picking the tiles to show: the picked ones go back into the hand, the colours reset.
    void DropShowHandChoice();
    void ClaimHuIfCurrent(std::uint8_t tile);
    [[nodiscard]] bool OwnShown() const { return Liangdao[0]; }
    [[nodiscard]] static bool SeatOk(int seat) { return seat >= 0 && seat < kSeats; }
    void TakeRows();

    static inline eng::Ref<GameRun> self_;
    static inline FlowHud* hud_ = nullptr;
    MJ_WIRING(GameRun, hud_, eng::Need::Table);
    static inline FlowLobby* lobby_ = nullptr;
    MJ_WIRING(GameRun, lobby_, eng::Need::Table);
    eng::SubscriptionId handsSub_ = 0, roomSub_ = 0, deskSub_ = 0, playerSub_ = 0, itemSub_ = 0;
    // Counts discards, so a late claim check can tell it is stale.
    std::uint64_t discardSerial_ = 0;
    // The tile the player threw himself and whose echo is still due; none once it came. An echo of
    // another tile is the dealer playing for him (auto-play, time-out), which the table then shows.
    std::optional<std::uint8_t> ownDiscardSent_;
    // The hand has no piao question left for the player: the server announced his choice (made
    // by him, or for him when its time ran out) or began the deal. A piao step that comes late,
    // after a slow double-stake choice, then neither opens the panel nor answers a second time.
    bool piaoSettled_ = false;
    std::unique_ptr<TableFlow> flow_;  // what the HUD's buttons call back, installed while alive
};

}  // namespace mj
