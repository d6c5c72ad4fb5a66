#pragma once
// The client's picture of the server's matches: three lists by match type (2, 3, 4), one record per
// match with its times, fees, prizes and ranking, the local player's state in it, the application
// checks and requests, and the prize texts. The hall decoders fill it; a check every 50 server
// seconds asks for fresh lists once matches have ended. Main thread only.
//
// The model sends through MatchLink, which the connection layer implements and sets; without a
// link nothing is sent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/wiring.h"

namespace mj {

class Player;

// What the match model needs of the connection layer.
class MatchLink {
  public:
    virtual ~MatchLink() = default;
    [[nodiscard]] virtual std::int32_t ServerTime() const = 0;
    [[nodiscard]] virtual bool IsInSuanFen() const = 0;
    virtual void SendMatchList(std::uint8_t type) = 0;                                          // 2/20
    virtual void SendApply(std::uint8_t type, std::int32_t bsIndex, std::int32_t matchId) = 0;  // 2/23
    virtual void SendEnterMatchRoom(std::int32_t roomIndex, std::uint8_t type,
                                    std::int32_t bsIndex) = 0;  // 2/11
    virtual void SendLeaveRoom(std::int32_t roomIndex) = 0;     // 2/11
};

struct MatchCoin {
    std::uint8_t coinType = 0;
    std::int32_t coinNum = 0;
};

struct MatchRanking {
    std::string Nick;
    std::int32_t index = 0;
    std::int32_t uid = 0;
    std::int32_t JiFen = 0;
    std::int32_t BskValue = 0;
};

namespace ApplyResult {
inline constexpr int kSent = 0;
inline constexpr int kRoomLimits = 1;
inline constexpr int kFee = 2;
inline constexpr int kAlreadyApplied = 10;
inline constexpr int kBusy = 11;  // seated at a table or in a settlement
}  // namespace ApplyResult

class GameMatchInfo {
  public:
    static constexpr std::int32_t kTypeFourIndex = 200000000;  // type-4 applications name this index
    static constexpr int kStateGone = 5;

    std::uint8_t match_type = 0;
    std::int32_t bsIndex = 0;
    std::string matchName;
    std::int32_t matchId = 0, applyTime = 0, btime = 0, etime = 0, match_minnum = 0, match_maxnum = 0;
    std::int32_t applyNum = 0, match_order = 0, roomIndex = 0;
    std::int32_t PlayerState = 0;  // 0 not applied, 1 applied, 100 out
    bool IsUpdate = false;
    std::int32_t bskCount = 1, bsk_Value = 0, normalMaxNum = 1, vipMaxNum = 1, bsk_PrizeCoin = 0,
                 bsk_PrizeValue = 0;
    std::int32_t m_matchState = 0;
    std::string MatchDesc;
    std::vector<MatchCoin> Award, applyMoney, extraFirstAward;
    std::vector<std::int32_t> awardGiving;  // tenths: first, second, third, the rest together
    std::int32_t peopleWinNum = 0;
    std::string FirstNick;
    std::int32_t MatchAllNum = 0, myRanking = 0, myJiFen = 0, myJiFenJiaChen = 0, MyBskCount = 0;
    std::vector<MatchRanking> matchRanking;
    eng::Event<GameMatchInfo&> event_matchInfo;

    GameMatchInfo() = default;
    GameMatchInfo(const GameMatchInfo&) = delete;
    GameMatchInfo& operator=(const GameMatchInfo&) = delete;

    // The announced state when above 0, else by the server clock: 0 before applications, 1 open,
    // 3 running, 4 ended.
    [[nodiscard]] int matchState() const;
    void SetMatchState(int v) { m_matchState = v; }
    [[nodiscard]] bool IsShowMatch(std::int32_t nowTime) const;
    void OnUpdateChange();

    [[nodiscard]] std::string GetMatchRuleDesc() const { return MatchDesc; }
    [[nodiscard]] std::string GetApplyMoneyDesc() const;
    [[nodiscard]] std::int64_t GetExtraFirstAward(std::uint8_t coinType) const;
    [[nodiscard]] static std::string GetCoinNumStr(std::int64_t num);
    [[nodiscard]] std::string GetAllPrizeDesc() const;
    [[nodiscard]] std::string GetMatchPrizeByIndex(int idx) const;
    [[nodiscard]] std::string GetMatchPrizeDesc() const;

    [[nodiscard]] static int CheckApplyMatch(const GameMatchInfo& match, const Player& p);
    static int ApplyMatch(GameMatchInfo& match, const Player& p);
    static int ApplyMatchNoEnterRoom(GameMatchInfo& match, const Player& p);

  private:
    // The prize of a share for each pool entry (extra first-place prize on idx 0); empty when the
    // share has none.
    [[nodiscard]] std::vector<std::pair<std::int64_t, std::uint8_t>> SharePrizes(int idx) const;
};

class GameMatchs {
  public:
    static inline std::vector<std::unique_ptr<GameMatchInfo>> matchList2, matchList3, matchList4;
    static inline MatchLink* link = nullptr;
    MJ_WIRING(GameMatchs, link, eng::Need::Always);

    // The list of a type; null for a type other than 2, 3, 4.
    [[nodiscard]] static std::vector<std::unique_ptr<GameMatchInfo>>* ListOf(std::uint8_t type);
    [[nodiscard]] static GameMatchInfo* GetGameMatchByTypeAndID(std::uint8_t type, std::int32_t bsIndex);
    [[nodiscard]] static GameMatchInfo* GetGameMatchByRoomIndex(std::uint8_t type, std::int32_t roomIndex);
    [[nodiscard]] static std::vector<GameMatchInfo*> GetMatchListByRoomIndex(std::int32_t roomindex);
    [[nodiscard]] static GameMatchInfo* GetCurrRoomMatch();
    static void RemoveMatch(std::uint8_t type, std::int32_t bsIndex);
    static void CheckReconnectMachInfo();
    static void CheckUpdate();
    static void CheckUpdateMatchListByType(std::uint8_t type);
    static void Clear();
};

}  // namespace mj
