/*
 * Gives the HUD a match and a connection that live entirely in memory. The fake flow hands out
 * references to its own public fields, so what a test writes there is what the HUD reads on its
 * next call, and what the HUD writes shows up in the test. Calls worth checking add to a counter
 * or append to a list in call order; the rest do nothing or return a fixed value.
 */
#pragma once
// A table flow and a wire that record what the HUD asks of them.

#include <string>
#include <vector>

#include "data/desk.h"
#include "data/text_tables.h"
#include "table_hud/table_link.h"

namespace mj::test {

// Field order matters: the wire fills this by braces as oper, pai, type, and two of the fields
// share one type, so a swap would still compile.
struct SentClaim {
    PaiOper oper;
    std::uint8_t pai, type;
};

class FakeFlow : public TableFlow {
  public:
    DeskData desk;
    HandFlags hand;
    std::vector<PlayerOper> offers;
    bool asking = false;
    bool canDiscard = false;
    int discardsForPlayer = 0, recolours = 0, piaoSteps = 0;

    // A reference, not a copy: a test can change the desk between two HUD calls without
    // registering the flow again.
    DeskData& currDeskData() override { return desk; }
    HandFlags& flags() override { return hand; }
    const std::vector<PlayerOper>& CurrOper() override { return offers; }
    bool IsAskingHu() override { return asking; }
    std::vector<std::uint8_t> CurrCanhuPai(int) override { return {}; }
    int GetDeskNoShow(std::uint8_t) override { return 0; }
    void CheckAnpuafter() override {}
    bool CanChupai() override { return canDiscard; }
    void LiangDaoGuo() override {}
    void LiangDaoCaozuo(eng::UILabel*, eng::Node*) override {}
    void LiangDaoHandPai() override {}
    void ActiveOperPai(const PlayerOper&) override {}
    void ReColor() override { ++recolours; }
    // Only counted: no tile leaves the desk and canDiscard keeps its value, so a test that needs
    // the turn to end must set that itself.
    void DaojishiOver() override { ++discardsForPlayer; }
    void waitForPiao() override { ++piaoSteps; }
    void G_Init(bool) override {}
    void G_SuanFenOver() override { ++handsOver; }
    void showPay() override { ++payChecks; }
    int handsOver = 0, payChecks = 0;
};

class FakeWire : public TableWire {
  public:
    std::vector<SentClaim> claims;
    std::vector<std::pair<int, int>> piao;  // (max, opt)
    std::vector<std::string> sounds;
    int loginState = 3;

    void SendMsg_4_21(PaiOper oper, std::uint8_t pai, std::uint8_t type) override {
        claims.push_back({oper, pai, type});
    }
    // Kept as (max, opt), the order of the parameters; both bytes widen to int, so tests compare
    // them with plain numbers.
    void SendMsg_4_9(std::uint8_t piaomax, std::uint8_t opt) override { piao.emplace_back(piaomax, opt); }
    void SendMsg_4_1(bool) override {}
    void SendMsg_3_1(std::uint8_t, std::int32_t, std::int32_t) override {}
    void SendMsg_2_11_Leave() override {}
    void SendMsg_2_74(std::int32_t, std::int32_t, std::uint8_t, std::int32_t, std::int32_t,
                      const std::string&) override {}
    void SendMsg_3_7(std::uint8_t, std::int32_t, std::uint8_t) override {}
    void SendMsg_3_10(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, const std::string&) override {}
    int LoginState() override { return loginState; }
    std::int64_t TimeServer() override { return 0; }
    bool IsInGameing() override { return false; }
    void PlaySound(const std::string& name) override { sounds.push_back(name); }
    void PlayOper(std::uint8_t, PaiOper, int) override {}
    void LeaveGame() override {}
    void ShowNoLeave() override {}
    void ShowQuickPay(int roomIndex) override { quickPays.push_back(roomIndex); }
    std::vector<int> quickPays;
    void ShowBuyItem(int, int) override {}
    void ShowWaiting() override {}
    void ShowTip(const std::string&, float) override {}
    void HostScreenshot(bool, const std::string&) override {}
};

}  // namespace mj::test
