// The match messages 2/20 to 2/26 that fill and update the match model, and the match model's
// way to send.

#include "data/game_sdk.h"
#include "data/match.h"
#include "engine/core/log.h"
#include "net/message_logic.h"
#include "net/send_fields.h"

namespace net {

namespace {

constexpr int kMatchRecordBytes = 4 * 9 + 32;  // after its type and index
constexpr int kMatchExtraBytes = 5 + 4;
constexpr int kRankingRowBytes = 32 + 4 + 4;
constexpr int kAppliedRecordBytes = 1 + 4 + 4 + 1;
constexpr int kCoinKinds = 7;
constexpr int kAwardShares = 4;
constexpr int kMatchRunning = 3, kMatchEnded = 4, kMatchGone = 5, kMatchOut = 6;
constexpr int kPlayerApplied = 1, kPlayerOut = 100;

// Seven amounts by coin kind; only those above 0 are listed.
std::vector<mj::MatchCoin> ReadCoins(MessageData& msg) {
    std::vector<mj::MatchCoin> list;
    for (int k = 0; k < kCoinKinds; ++k) {
        const std::int32_t v = msg.ReadInt32();
        if (v > 0) list.push_back({static_cast<std::uint8_t>(k), v});
    }
    return list;
}

void LogMissingMatch(int type, int bsIndex) {
    eng::Log::Error(" not find match : matchtype={}  bsIndex={}", type, bsIndex);
}

class Link final : public mj::MatchLink {
  public:
    [[nodiscard]] std::int32_t ServerTime() const override { return MessageLogic::Time_Server; }
    [[nodiscard]] bool IsInSuanFen() const override { return MessageLogic::IsInSuanFen; }
    void SendMatchList(std::uint8_t type) override { (void)MessageLogic::SendMsg_2_20(type); }
    void SendApply(std::uint8_t type, std::int32_t bsIndex, std::int32_t matchId) override {
        (void)MessageLogic::SendMsg_2_23(1, type, bsIndex, matchId);
    }
    void SendEnterMatchRoom(std::int32_t roomIndex, std::uint8_t type, std::int32_t bsIndex) override {
        (void)MessageLogic::SendMsg_2_11(1, roomIndex, 0, 1, type, bsIndex);
    }
    void SendLeaveRoom(std::int32_t roomIndex) override {
        (void)MessageLogic::SendMsg_2_11(2, roomIndex, 0, 0, 0, 0);
    }
};

}  // namespace

std::unique_ptr<mj::MatchLink> MessageLogic::MakeMatchLink() {
    return std::make_unique<Link>();
}

// ---- requests ----

int MessageLogic::SendMsg_2_20(std::uint8_t type) {
    return SendFields(2, 20, type);
}

int MessageLogic::SendMsg_2_21(std::uint8_t matchType, int bsIndex, int Matchid) {
    return SendFields(2, 21, matchType, static_cast<std::int32_t>(bsIndex),
                      static_cast<std::int32_t>(Matchid));
}

int MessageLogic::SendMsg_2_22(std::uint8_t matchType, int bsIndex) {
    return SendFields(2, 22, matchType, static_cast<std::int32_t>(bsIndex));
}

int MessageLogic::SendMsg_2_23(std::uint8_t opt, std::uint8_t matchType, int bsIndex, int Matchid) {
    return SendFields(2, 23, opt, matchType, static_cast<std::int32_t>(bsIndex),
                      static_cast<std::int32_t>(Matchid));
}

int MessageLogic::SendMsg_2_24() {
    return SendFields(2, 24, std::uint8_t{1});
}

int MessageLogic::SendMsg_2_25(std::uint8_t opt, int roomIndex, std::uint8_t matchType, int bsIndex,
                               int matchID) {
    return SendFields(2, 25, opt, static_cast<std::int32_t>(roomIndex), matchType,
                      static_cast<std::int32_t>(bsIndex), static_cast<std::int32_t>(matchID));
}

// ---- replies ----

int MessageLogic::DecodeMsg_2_20(MessageData& msg) {
    (void)msg.ReadByte();
    const int n = msg.ReadByte();
    std::vector<mj::GameMatchInfo*> order;
    for (int i = 0; i < n && BodyLeft(msg) >= 1 + 4; ++i) {
        const std::uint8_t type = msg.ReadByte();
        const std::int32_t bsIndex = msg.ReadInt32();
        auto* list = mj::GameMatchs::ListOf(type);
        if (!list) {
            eng::Log::Error(" not define match_type ={}", type);
            order.push_back(nullptr);
            continue;
        }
        if (BodyLeft(msg) < kMatchRecordBytes) break;
        mj::GameMatchInfo* match = mj::GameMatchs::GetGameMatchByTypeAndID(type, bsIndex);
        const bool isNew = match == nullptr;
        if (isNew) match = list->emplace_back(std::make_unique<mj::GameMatchInfo>()).get();
        match->match_type = type;
        match->bsIndex = bsIndex;
        match->matchId = msg.ReadInt32();
        match->applyTime = msg.ReadInt32();
        match->btime = msg.ReadInt32();
        match->etime = msg.ReadInt32();
        match->match_minnum = msg.ReadInt32();
        match->match_maxnum = msg.ReadInt32();
        match->applyNum = msg.ReadInt32();
        match->match_order = msg.ReadInt32();
        match->roomIndex = msg.ReadInt32();
        match->matchName = mj::GameSDK::GetUTF8String(msg.ReadString(32));
        order.push_back(match);
        if (isNew) (void)SendMsg_2_21(type, bsIndex, match->matchId);
    }
    // Second-part records beyond the first part's have no match to go to and are dropped.
    const int m = std::min<int>(msg.ReadByte(), BodyLeft(msg) / kMatchExtraBytes);
    for (int k = 0; k < m; ++k) {
        const int bskCount = msg.ReadByte(), bskValue = msg.ReadByte(), normalMax = msg.ReadByte(),
                  vipMax = msg.ReadByte(), prizeCoin = msg.ReadByte();
        const std::int32_t prizeValue = msg.ReadInt32();
        if (k >= static_cast<int>(order.size()) || !order[static_cast<std::size_t>(k)]) continue;
        mj::GameMatchInfo* match = order[static_cast<std::size_t>(k)];
        match->bskCount = bskCount;
        match->bsk_Value = bskValue;
        match->normalMaxNum = normalMax;
        match->vipMaxNum = vipMax;
        match->bsk_PrizeCoin = prizeCoin;
        match->bsk_PrizeValue = prizeValue;
    }
    mj::GameMatchs::CheckReconnectMachInfo();
    event_DecodeMsg_2_20.Raise();
    return 0;
}

int MessageLogic::DecodeMsg_2_21(MessageData& msg) {
    const std::uint8_t type = msg.ReadByte();
    const std::int32_t bsIndex = msg.ReadInt32();
    (void)msg.ReadInt32();
    mj::GameMatchInfo* match = mj::GameMatchs::GetGameMatchByTypeAndID(type, bsIndex);
    if (!match) {
        LogMissingMatch(type, bsIndex);
        return 0;
    }
    match->bsIndex = bsIndex;
    match->applyNum = msg.ReadInt32();
    match->match_order = msg.ReadInt32();
    match->MatchDesc = msg.ReadString(100);
    match->Award = ReadCoins(msg);
    match->applyMoney = ReadCoins(msg);
    match->extraFirstAward = ReadCoins(msg);
    match->awardGiving.clear();
    for (int i = 0; i < kAwardShares; ++i) match->awardGiving.push_back(msg.ReadByte());
    match->peopleWinNum = msg.ReadInt32();
    match->FirstNick = msg.ReadString(32);
    match->OnUpdateChange();
    return 0;
}

int MessageLogic::DecodeMsg_2_22(MessageData& msg) {
    const std::uint8_t type = msg.ReadByte();
    const std::int32_t bsIndex = msg.ReadInt32();
    mj::GameMatchInfo* match = mj::GameMatchs::GetGameMatchByTypeAndID(type, bsIndex);
    if (!match) {
        LogMissingMatch(type, bsIndex);
        return 0;
    }
    match->MatchAllNum = msg.ReadInt32();
    match->myRanking = msg.ReadInt32();
    match->myJiFen = msg.ReadInt32();
    const int count = std::min<int>(std::max<int>(msg.ReadInt32(), 0), BodyLeft(msg) / kRankingRowBytes);
    match->matchRanking.clear();
    for (int i = 0; i < count; ++i) {
        mj::MatchRanking row;
        row.Nick = msg.ReadString(32);
        row.uid = msg.ReadInt32();
        row.JiFen = msg.ReadInt32();
        row.index = i;
        match->matchRanking.push_back(std::move(row));
    }
    match->myJiFenJiaChen = msg.ReadInt16();
    match->MyBskCount = msg.ReadByte();
    // One value per ranking row, in row order; values beyond the rows have no row to go to.
    const int k = std::min<int>(std::max<int>(msg.ReadInt16(), 0), BodyLeft(msg) / 2);
    for (int p = 0; p < k; ++p) {
        const std::int16_t value = msg.ReadInt16();
        if (p < static_cast<int>(match->matchRanking.size()))
            match->matchRanking[static_cast<std::size_t>(p)].BskValue = value;
    }
    match->OnUpdateChange();
    return 0;
}

int MessageLogic::DecodeMsg_2_23(MessageData& msg) {
    const int ret = msg.ReadByte();
    const std::uint8_t opt = msg.ReadByte();
    if (ret != 1) {
        event_DecodeMsg_2_23.Raise(nullptr, opt, msg.ReadString());
        return 0;
    }
    const std::uint8_t type = msg.ReadByte();
    const std::int32_t bsIndex = msg.ReadInt32();
    mj::GameMatchInfo* match = mj::GameMatchs::GetGameMatchByTypeAndID(type, bsIndex);
    if (match) {
        match->PlayerState = opt == 1 ? kPlayerApplied : 0;
        match->OnUpdateChange();
    }
    event_DecodeMsg_2_23.Raise(match, opt, "");
    return 0;
}

int MessageLogic::DecodeMsg_2_24(MessageData& msg) {
    (void)msg.ReadByte();
    const int n = std::min<int>(msg.ReadByte(), BodyLeft(msg) / kAppliedRecordBytes);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t type = msg.ReadByte();
        const std::int32_t bsIndex = msg.ReadInt32();
        (void)msg.ReadInt32();
        (void)msg.ReadByte();
        if (mj::GameMatchInfo* match = mj::GameMatchs::GetGameMatchByTypeAndID(type, bsIndex))
            match->PlayerState = kPlayerApplied;
    }
    return 0;
}

int MessageLogic::DecodeMsg_2_25(MessageData& msg) {
    const int ret = msg.ReadByte();
    const int kind = msg.ReadByte();
    const std::int32_t roomIndex = msg.ReadInt32();
    const std::uint8_t type = msg.ReadByte();
    const std::int32_t bsIndex = msg.ReadInt32();
    if (ret == 1 && (kind == 1 || kind == 2)) (void)SendMsg_2_11(1, roomIndex, 0, 1, type, bsIndex);
    return 0;
}

int MessageLogic::DecodeMsg_2_26(MessageData& msg) {
    (void)msg.ReadInt32();
    const std::int32_t type = msg.ReadInt32();
    const std::int32_t bsIndex = msg.ReadInt32();
    const std::int32_t state = msg.ReadInt32();
    const bool knownType = type >= 0 && type <= 255;
    mj::GameMatchInfo* match =
        knownType ? mj::GameMatchs::GetGameMatchByTypeAndID(static_cast<std::uint8_t>(type), bsIndex)
                  : nullptr;
    if (state == kMatchRunning && match && match->PlayerState == kPlayerApplied)
        (void)SendMsg_2_21(match->match_type, match->bsIndex, match->matchId);
    if (match) {
        if (state == kMatchOut) {
            if (match->PlayerState == kPlayerApplied) match->PlayerState = kPlayerOut;
        } else {
            match->SetMatchState(state);
        }
    }
    if (state == kMatchRunning || state == kMatchEnded) (void)SendMsg_3_5(1);
    event_MatchState.Raise(type, bsIndex, state);
    if (state == kMatchGone && knownType)
        mj::GameMatchs::RemoveMatch(static_cast<std::uint8_t>(type), bsIndex);
    return 0;
}

}  // namespace net
