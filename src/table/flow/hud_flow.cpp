// The HUD's way back into the controller (TableFlow): its buttons and time-outs land here.

#include "table/flow/game_run.h"
#include "table/tile_row.h"

namespace mj {

namespace {

// Passes each HUD call on to GameRun, its mjHelper or the tile rows, and holds no game state of
// its own. currDeskData, flags and CurrOper return references, so the HUD sees the controller's
// live data, and can change the first two directly.
class GameRunFlow final : public TableFlow {
  public:
    explicit GameRunFlow(GameRun& run) : run_(run) {}

    DeskData& currDeskData() override { return run_.currDeskData; }
    HandFlags& flags() override { return run_.handFlags; }
    const std::vector<PlayerOper>& CurrOper() override { return run_.mjHelper.CurrOper; }
    bool IsAskingHu() override { return run_.mjHelper.IsAskingHu(); }
    // A seat outside the table gives an empty list instead of indexing past the array. The result
    // is a copy, so it stays intact when ShowHand later replaces that seat's list.
    std::vector<std::uint8_t> CurrCanhuPai(int seat) override {
        if (seat < 0 || seat >= GameRun::kSeats) return {};
        return run_.mjHelper.CurrCanhuPai[static_cast<std::size_t>(seat)];
    }
    int GetDeskNoShow(std::uint8_t tile) override { return run_.GetDeskNoShow(tile); }
    void CheckAnpuafter() override { run_.mjHelper.CheckAnpuafter(); }
    bool CanChupai() override { return run_.CanChupai(); }
    void LiangDaoGuo() override { run_.LiangDaoGuo(); }
    void LiangDaoCaozuo(eng::UILabel* hint, eng::Node* confirm) override {
        run_.LiangDaoCaozuo(hint, confirm);
    }
    void LiangDaoHandPai() override { run_.LiangDaoHandPai(); }
    void ActiveOperPai(const PlayerOper& oper) override { run_.ActiveOperPai(oper); }
    void ReColor() override { PaiArr::ReColor(); }
    void DaojishiOver() override { run_.DaojishiOver(); }
    void waitForPiao() override { run_.waitForPiao(); }
    void G_Init(bool caifu) override { run_.G_Init(caifu); }
    void G_SuanFenOver() override { run_.G_SuanFenOver(); }
    void showPay() override { run_.showPay(); }

  private:
    // Not owned: the GameRun must outlive this object.
    GameRun& run_;
};

}  // namespace

// The caller owns the returned object.
std::unique_ptr<TableFlow> MakeTableFlow(GameRun& run) {
    return std::make_unique<GameRunFlow>(run);
}

}  // namespace mj
