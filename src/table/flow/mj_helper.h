#pragma once
// MJHelper: the local player's hand analysis as the hand goes on. It counts his concealed tiles and
// the tiles shown on the table, keeps his melds, and at each point where he may act fills the list
// of offers the operation bar shows (CurrOper). It decides only what to offer: a win is offered
// together with a query to the server, whose answer may withdraw it (AskHuCallBack).
//
// The pure tests (the win test, the ready search, the show-hand checks) are in table/rules; this
// class feeds them the counts and keeps their answers in the controller's lists, which it reaches
// through Links. One object, owned by the hand-flow controller for the life of the table; Init
// prepares it for each hand. Main thread only.
//
// Tiles and seats come from the server: a value above kMaxTileValue, or a seat outside 0..2, is
// ignored wherever it would index something.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "data/player.h"
#include "data/tile.h"
#include "table/rules/hand_counts.h"
#include "table/rules/ready_search.h"

namespace mj {

class MJHelper {
  public:
    static constexpr int kSeats = 3;
    static constexpr int kOwnSeat = 0;
    static constexpr std::uint8_t kHuAccepted = 0;  // the server's answer that a win stands
    static constexpr std::uint8_t kDrawnWin = 4;    // the type of an OPER_HU won on a drawn tile

    // The controller's show-hand lists and the win query's sender. The controller owns the lists
    // and keeps them alive as long as the helper; a null list reads as empty and takes no writes.
    struct Links {
        const std::array<bool, kSeats>* Liangdao = nullptr;  // by seat index: the seat has shown
        bool* canliangdao = nullptr;
        std::vector<std::uint8_t>* Anpu = nullptr;             // triplets kept hidden in the shown hand
        std::vector<std::uint8_t>* canAnpu = nullptr;          // triplets that may stay hidden
        std::vector<int>* Ancandachu = nullptr;                // the discards that complete a show-hand
        std::vector<std::uint8_t>* LiangcanGang = nullptr;     // kongs a shown hand may still make
        const std::vector<std::uint8_t>* notBugang = nullptr;  // no added kong offered on these
        std::function<void()> sendAskHu;                       // the win query (4/22)
        std::function<void(bool)> showTingBtn;                 // the bar's ready button
    };

    HandCounts MyHandsPai{};
    HandCounts DeskShow{};
    std::vector<PlayerOper> MyOper;
    std::vector<PlayerOper> CurrOper;
    std::array<std::vector<std::uint8_t>, kSeats> CurrCanhuPai;
    std::vector<std::uint8_t> LaiziArr, GangArr;

    void Bind(Links links) { links_ = std::move(links); }

    [[nodiscard]] bool IsAskingHu() const { return flgAskingServerHu_; }

    // ---- counting ----
    void Init();
    void AddPai(std::span<const std::uint8_t> tiles);
    void AddPai(PaiOper oper, std::uint8_t tile);
    [[nodiscard]] bool CheckPaicount(std::uint8_t tile, int count) const;
    [[nodiscard]] int GetDeskNoShow(std::uint8_t tile) const;
    void SetLaizi(std::vector<std::uint8_t> laizi, std::vector<std::uint8_t> gang);
    // One operation of a table message; codes outside 3..16 change nothing.
    void Oper(int seat, PaiOper oper, std::uint8_t tile, std::uint8_t type);
    // The same for a replayed reconnect log: the table counts only.
    void Re_Oper(int seat, PaiOper oper, std::uint8_t tile, std::uint8_t type);
    // After a reconnect: the wild lists, the concealed tiles and the melds in the order made.
    void ReConncet(std::vector<std::uint8_t> laizi, std::vector<std::uint8_t> gang,
                   std::span<const std::uint8_t> tiles, std::span<const std::uint8_t> meldTiles,
                   std::span<const int> meldKinds);

    // ---- offers (each empties CurrOper first) ----
    // Another seat's discard: pung, exposed kong (tiles left), win.
    void CheckOper(std::uint8_t tile, int leftNum);
    // Another seat's added kong: a win on the tile (robbing the kong).
    void CheckOperQG(std::uint8_t tile);
    // A local draw (tile 0: a turn without a draw): kongs when tiles are left, then a win.
    void CheckOperZimo(std::uint8_t tile, int leftNum);
    // The last-tile draw: only a win.
    void CheckHaidinao(std::uint8_t tile);
    // After a local meld: concealed kongs when tiles are left.
    void CheckOperNoHu(int leftNum);
    // The server's answer to the win query: ret other than 0 withdraws every win offer.
    void AskHuCallBack(std::uint8_t ret, std::int64_t hutype0, std::int64_t hutype1, std::int64_t hutype2);

    // ---- show-hand ----
    // Is a show-hand possible now? Fills Ancandachu, canAnpu and canliangdao; adds OPER_LIANGDAO.
    void Checkliangdao();
    // While picking hidden triplets: recomputes canAnpu from Anpu.
    void CanAnpu();
    // The hidden triplets are confirmed: the show-hand discards.
    void CheckAnpuafter();
    // With the own hand shown: the kongs still allowed (drawn: after a local draw).
    void CheckLiangGang(bool drawn, std::uint8_t tile);
    // The winning tiles of a seat's shown tiles.
    [[nodiscard]] static TileList Getcanhu(std::span<const std::uint8_t> shownTiles);

    // The win test as the analysis applies it: with the own hand shown, the hidden triplets are
    // taken out of counts first (counts itself changes).
    [[nodiscard]] bool hu23333(HandCounts& counts) const;

  private:
    [[nodiscard]] bool OwnShown() const { return links_.Liangdao && (*links_.Liangdao)[kOwnSeat]; }
    [[nodiscard]] static bool Has(const std::vector<std::uint8_t>* list, std::uint8_t v);
    [[nodiscard]] bool HasMelds() const { return !MyOper.empty(); }
    [[nodiscard]] std::span<const std::uint8_t> Anpu() const;
    void Take(std::uint8_t tile, int n);
    void Show(std::uint8_t tile, int n);
    // The own pung of tile, if there is one, becomes the kong a fourth tile added to it makes.
    void UpgradePung(std::uint8_t tile);
    void Offer(PaiOper oper, std::uint8_t tile) { CurrOper.emplace_back(kOwnSeat, oper, tile); }
    void OfferPeng(std::uint8_t tile);
    void OfferMgang(std::uint8_t tile);
    void OfferBgang(std::uint8_t tile);
    void OfferAgang();
    // Offers a win when counts are complete, and asks the server.
    void OfferHu(HandCounts counts, std::uint8_t tile);

    Links links_;
    bool flgAskingServerHu_ = false;
};

}  // namespace mj
