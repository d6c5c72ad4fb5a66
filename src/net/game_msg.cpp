/*
 * Translates between table play and the frames of main id kMainId, in both directions. Each sender
 * builds a frame, appends its fields in wire order and hands it to MessageManage. Incoming frames
 * arrive through the MessageLogic event that Awake subscribes to, and DealGameMsg picks a decoder
 * by sub id. A decoder typically reads the body front to back, turns seat ids into player indices
 * with IndexOf, and passes the result to table or hud, doing without whichever is null. A short
 * body leaves neutral values instead of an error, so loops over counted lists check BodyLeft.
 */
#include "net/game_msg.h"

#include <algorithm>

#include "data/desk.h"
#include "data/room.h"
#include "engine/core/clock.h"
#include "net/connection_manager.h"
#include "net/message_logic.h"

namespace net {

namespace {

// 72 bytes: the fixed reads of one settlement entry, up to and including its last count byte. The
// 4 * r + 1 bytes skipped after that count are not included.
constexpr int kSettlementEntryMinBytes = 1 + 1 + 3 * 8 + 1 + 3 * 8 + 1 + 2 * 8 + 1 + 1 + 1 + 1;
constexpr std::uint8_t kNoHuCallKind = 2;
constexpr std::uint8_t kGameOverCmd = 2;
constexpr std::uint8_t kAfterHandButtons = 2;
constexpr int kShuffleDrawMax = 100;  // draws run 1..99

std::uint8_t IndexOf(std::uint8_t seatId) {
    return mj::Desk::GetPlayerIndexBySiteId(seatId);
}

// n tiles, as many as the body holds.
std::vector<std::uint8_t> ReadTiles(MessageData& msg, int n) {
    // ReadByte gives 0 on a short read, so without this cut a count of 200 with 5 bytes left would
    // add 195 zero tiles.
    n = std::min(n, BodyLeft(msg));
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(std::max(n, 0)));
    for (auto& t : tiles) t = msg.ReadByte();
    return tiles;
}

// Unlike a reader, this moves the cursor even when too few bytes are left: SetReadSize stops it at
// MessageSize. The sum is capped before the cast because 65000 + 1021 would otherwise wrap to 485.
void Skip(MessageData& msg, int n) {
    msg.SetReadSize(static_cast<std::uint16_t>(std::min(msg.GetReadSize() + n, 0xFFFF)));
}

MessageData Frame(std::uint16_t sub) {
    MessageData msg;
    MessageManage::InitMessageHead(msg, GameMsg::kMainId, sub);
    return msg;
}

void Send(MessageData& msg) {
    (void)MessageManage::SendMessage(msg);  // a frame that finds no connection is dropped
}

}  // namespace

// The first instance to wake owns the subscription; a later one returns at once, so a frame is not
// decoded twice.
void GameMsg::Awake() {
    if (self_) return;
    self_ = this;
    sub_ = MessageLogic::event_MessageArrivaled.Subscribe(&DealGameMsg);
}

void GameMsg::OnDestroy() {
    // An instance that never subscribed must not remove the owner's subscription.
    if (self_ != this) return;
    MessageLogic::event_MessageArrivaled.Unsubscribe(sub_);
    self_ = nullptr;
}

void GameMsg::DealGameMsg(MessageData& msg) {
    // msg is shared by reference: a frame for another main id is left with its cursor where it
    // was.
    if (msg.MessageCmd != kMainId) return;
    switch (msg.MessageSCmd) {
        case 1:
            DealMsg_4_1(msg);
            break;
        case 9:
            DealMsg_4_9(msg);
            break;
        case 10:
            DealMsg_4_10(msg);
            break;
        case 11:
            DealMsg_4_11(msg);
            break;
        case 12:
            DealMsg_4_12(msg);
            break;
        case 13:
            DealMsg_4_13(msg);
            break;
        case 20:
            DealMsg_4_20(msg);
            break;
        case 21:
            DealMsg_4_21(msg);
            break;
        case 22:
            DealMsg_4_22(msg);
            break;
        case 48:
            DealMsg_4_48(msg);
            break;
        case 49:
            DealMsg_4_49(msg);
            break;
        case 50:
            DealMsg_4_50(msg);
            break;
        case 60:
            DealMsg_4_60(msg);
            break;
        case 100:
            DealMsg_4_100(msg);
            break;
        default:
            break;
    }
}

// ---- encoders ----

void GameMsg::SendMsg_4_1(bool isReady) {
    MessageData msg = Frame(1);
    msg.WriteDate(isReady ? kReady : kNotReady);
    Send(msg);
}

void GameMsg::SendMsg_4_9(std::uint8_t piaomax, std::uint8_t opt) {
    MessageData msg = Frame(9);
    msg.WriteDate(mj::Desk::GetMySiteID());
    msg.WriteDate(piaomax);
    msg.WriteDate(opt);
    Send(msg);
}

void GameMsg::SendMsg_4_10() {
    MessageData msg = Frame(10);
    msg.WriteDate(mj::Desk::GetMySiteID());
    Send(msg);
}

void GameMsg::SendMsg_4_11() {
    MessageData msg = Frame(11);
    msg.WriteDate(mj::Desk::GetMySiteID());
    Send(msg);
}

void GameMsg::SendMsg_4_13(std::vector<std::uint8_t>& Liangpai, std::uint8_t annum) {
    constexpr int kHead = 3, kTail = 1;
    // Sorts the caller's own vector, so its order may have changed after the call.
    std::sort(Liangpai.begin(), Liangpai.end());
    const std::size_t n = std::min<std::size_t>(Liangpai.size(), MessageData::kMaxBodySize - kHead - kTail);
    MessageData msg = Frame(13);
    msg.WriteDate(std::uint8_t{1});
    msg.WriteDate(mj::Desk::GetMySiteID());
    msg.WriteDate(static_cast<std::uint8_t>(n));
    msg.WriteDate(std::span<const std::uint8_t>(Liangpai.data(), n));
    // annum goes out tripled, 2 as 6; above 85 the product no longer fits in the byte.
    msg.WriteDate(static_cast<std::uint8_t>(annum * 3));
    Send(msg);
}

void GameMsg::SendMsg_4_21(mj::PaiOper oper, std::uint8_t pai, std::uint8_t type) {
    MessageData msg = Frame(21);
    msg.WriteDate(mj::Desk::GetMySiteID());
    msg.WriteDate(static_cast<std::uint8_t>(oper));
    msg.WriteDate(pai);
    msg.WriteDate(type);
    Send(msg);
}

void GameMsg::SendMsg_4_22() {
    MessageData msg = Frame(22);
    msg.WriteDate(mj::Desk::GetMySiteID());
    // The braces pick the one-byte overload; a plain 0 would be an int and write four bytes.
    msg.WriteDate(std::uint8_t{0});
    Send(msg);
}

void GameMsg::SendMsg_4_100() {
    MessageData msg = Frame(100);
    msg.WriteDate(std::uint8_t{1});
    Send(msg);
}

// ---- helpers ----

void GameMsg::Shuffle(std::vector<std::uint8_t>& tiles) {
    const int n = static_cast<int>(tiles.size());
    if (n == 0) return;
    for (int i = 0; i < kShuffleSwaps; ++i) {
        const int a = eng::Random::Range(1, kShuffleDrawMax);
        const int b = eng::Random::Range(1, kShuffleDrawMax);
        // The remainder maps a draw onto a position: with 13 tiles, 13 gives 0 and 99 gives 8.
        // Both draws may land on the same tile, which swaps nothing. Only the order changes, never
        // the set of tiles.
        std::swap(tiles[static_cast<std::size_t>(a % n)], tiles[static_cast<std::size_t>(b % n)]);
    }
}

std::vector<std::uint8_t> GameMsg::ReadPairs(MessageData& msg, std::uint8_t count) {
    // The running count is not kept in 8 bits: a count that wrapped would read on past the hand.
    std::vector<std::uint8_t> tiles;
    int total = 0;
    // Each pair is a tile and its number of copies: (5, 2) (7, 3) gives 5 5 7 7 7. A zero number
    // adds no tile but uses two bytes, so the loop still ends; the last pair may carry the total
    // past count.
    while (total < count && BodyLeft(msg) >= 2) {
        const std::uint8_t tile = msg.ReadByte();
        const std::uint8_t k = msg.ReadByte();
        tiles.insert(tiles.end(), k, tile);
        total += k;
    }
    return tiles;
}

// ---- decoders ----

void GameMsg::DealMsg_4_1(MessageData& msg) {
    const std::uint8_t index = IndexOf(msg.ReadByte());
    const std::uint8_t state = msg.ReadByte();
    if (index == mj::kNoSeat || !table) return;
    table->G_PlayerReady(index, state);
}

void GameMsg::DealMsg_4_9(MessageData& msg) {
    // Passed on even without a seat: the start of the hand (opt 0) names none.
    const std::uint8_t index = IndexOf(msg.ReadByte());
    const std::uint8_t piaoMax = msg.ReadByte();
    const std::uint8_t opt = msg.ReadByte();
    if (table) table->G_PlayerSelectPiao(index, piaoMax, opt);
}

void GameMsg::DealMsg_4_10(MessageData& msg) {
    const std::uint8_t index = IndexOf(msg.ReadByte());
    const std::uint8_t dealer = IndexOf(msg.ReadByte());
    std::array<std::uint8_t, 4> dice{};
    for (auto& d : dice) d = msg.ReadByte();
    (void)msg.ReadByte();
    std::vector<std::uint8_t> tiles = ReadTiles(msg, msg.ReadByte());
    // Index 0 is this client's own player, so a deal for another seat is dropped. dealer is not
    // checked and may be kNoSeat.
    if (index != 0 || !table) return;
    Shuffle(tiles);
    table->G_Begin(dealer, dice, tiles);
}

void GameMsg::DealMsg_4_11(MessageData& /*msg*/) {
    SendMsg_4_11();
}

void GameMsg::DealMsg_4_12(MessageData& msg) {
    const std::int32_t caifu = msg.ReadInt32();
    (void)msg.ReadInt32();
    const std::int32_t dijin = msg.ReadInt32();
    (void)msg.ReadInt32();
    if (table) table->G_SetCaifu(caifu, dijin);
}

// Same layout as SendMsg_4_13 writes: a leading byte, the seat, the counted tiles, then annum,
// which is passed on as received.
void GameMsg::DealMsg_4_13(MessageData& msg) {
    (void)msg.ReadByte();
    const std::uint8_t index = IndexOf(msg.ReadByte());
    const std::vector<std::uint8_t> tiles = ReadTiles(msg, msg.ReadByte());
    const std::uint8_t annum = msg.ReadByte();
    if (index == mj::kNoSeat || !table) return;
    table->G_LiangDao(index, tiles, annum);
}

void GameMsg::DealMsg_4_20(MessageData& msg) {
    const std::uint8_t index = IndexOf(msg.ReadByte());
    // The operation is four bytes wide here but one byte in sub id 21.
    const auto oper = static_cast<mj::PaiOper>(msg.ReadInt32());
    const std::uint8_t tile = msg.ReadByte();
    const std::int32_t leftnum = msg.ReadInt32();
    if (index == mj::kNoSeat || !table) return;
    table->G_Qipai(index, oper, tile, leftnum);
}

void GameMsg::DealMsg_4_21(MessageData& msg) {
    const std::uint8_t index = IndexOf(msg.ReadByte());
    const auto oper = static_cast<mj::PaiOper>(msg.ReadByte());
    const std::uint8_t tile = msg.ReadByte();
    const std::uint8_t hold = msg.ReadByte();
    if (index == mj::kNoSeat || !table) return;
    table->G_Oper(index, oper, tile, hold);
}

void GameMsg::DealMsg_4_22(MessageData& msg) {
    const std::uint8_t index = IndexOf(msg.ReadByte());
    const std::uint8_t ret = msg.ReadByte();
    // Declarators are initialised left to right, which keeps wire order; as call arguments the
    // three reads could run in any order.
    const std::int64_t h0 = msg.ReadInt64(), h1 = msg.ReadInt64(), h2 = msg.ReadInt64();
    if (index != 0 || !table) return;
    table->AskHuCallBack(ret, h0, h1, h2);
}

void GameMsg::DealMsg_4_48(MessageData& msg) {
    if (IndexOf(msg.ReadByte()) != 0) return;
    GameHuRet ret;
    ret.userNames[0] = mj::Desk::Me().Nick();
    ret.fangjiandijin = msg.ReadInt32();
    ret.caifubeilv = msg.ReadInt32();
    (void)msg.ReadInt32();
    Skip(msg, 3);
    const std::int64_t h0 = msg.ReadInt64(), h1 = msg.ReadInt64(), h2 = msg.ReadInt64();
    ret.winfan = msg.ReadInt32();
    ret.losecount = msg.ReadByte();
    Skip(msg, ret.losecount);
    ret.Init(h0, h1, h2, table ? table->CurrDeskData().JiaBeiVal[0] : 1);
    if (table) table->laterShowHu(ret);
}

void GameMsg::DealMsg_4_49(MessageData& msg) {
    LeftTiles left;
    const int n = msg.ReadByte();
    for (int i = 0; i < n && BodyLeft(msg) >= 2; ++i) {
        const std::uint8_t index = IndexOf(msg.ReadByte());
        std::vector<std::uint8_t> hand = ReadPairs(msg, msg.ReadByte());
        // A hand without a seat has still been read in full, so the cursor stands at the next
        // entry.
        if (index != mj::kNoSeat) left.hands[index] = std::move(hand);
    }
    left.wall = ReadTiles(msg, msg.ReadByte());
    const int m = msg.ReadByte();
    // The smallest entry is 4 bytes: seat, two zero counts and the last tile. A truncated list
    // ends the loop, and what was read still goes to the table.
    for (int i = 0; i < m && BodyLeft(msg) >= 4; ++i) {
        const std::uint8_t index = IndexOf(msg.ReadByte());
        std::vector<std::uint8_t> kongs = ReadTiles(msg, msg.ReadByte());
        std::vector<std::uint8_t> shown = ReadTiles(msg, msg.ReadByte());
        const std::uint8_t last = msg.ReadByte();
        if (index == mj::kNoSeat) continue;
        left.concealedKongs[index] = std::move(kongs);
        left.shownHands[index] = std::move(shown);
        left.lastTiles[index] = last;
    }
    if (table) table->G_SetLeftPai(left);
}

void GameMsg::DealMsg_4_50(MessageData& msg) {
    SuanfenRet sf;
    const std::uint8_t kind = msg.ReadByte();
    (void)msg.ReadByte();
    sf.fangjiandijing = msg.ReadInt32();
    sf.caifubeilv = msg.ReadInt32();
    sf.daipiao = msg.ReadInt32();
    sf.fengdinglevel = msg.ReadInt32();
    (void)msg.ReadInt32();
    Skip(msg, 3);
    const int count = msg.ReadByte();
    // The room's least amount to go on playing, for the knocked-out flag.
    const mj::RoomType* room = mj::Room::GetRoomTypeByRoomIndex(mj::Room::currRoomInfo.roomIndex);
    const std::size_t coinType = mj::Room::currRoomInfo.coinType;
    const bool hasLimit = room && coinType < room->LimitCoin.size();
    // The entries carry no seat id; their position is the seat. The loop stops when less than a
    // full fixed part is left.
    for (int seat = 0; seat < count && BodyLeft(msg) >= kSettlementEntryMinBytes; ++seat) {
        const std::uint8_t index = seat <= 0xFF ? IndexOf(static_cast<std::uint8_t>(seat)) : mj::kNoSeat;
        const bool keep = index != mj::kNoSeat;
        (void)msg.ReadByte();
        const std::uint8_t piaoCount = msg.ReadByte();
        const std::int64_t piaoFen = msg.ReadInt64(), gangfen = msg.ReadInt64(), hupai = msg.ReadInt64();
        (void)msg.ReadByte();
        const std::int64_t h0 = msg.ReadInt64(), h1 = msg.ReadInt64(), h2 = msg.ReadInt64();
        if (keep) {
            sf.userNames[index] = mj::Desk::At(index)->Nick();
            sf.piaoCount[index] = piaoCount;
            sf.piaoFen[index] = piaoFen;
            sf.gangfen[index] = gangfen;
            sf.hupai[index] = hupai;
            if (h1 != 0) sf.WinerIndex.push_back(index);
            sf.Sethutype(h0, h1, h2, index);
            sf.AllAddAniString(index);
            if (hud && kind != kNoHuCallKind && h1 != 0)
                hud->PlayOper(index, mj::PaiOper::OPER_HU, sf.huSoundId);
        }
        const std::uint8_t l = msg.ReadByte();
        const std::int64_t defen = msg.ReadInt64();
        (void)msg.ReadInt64();
        const std::uint8_t bao = msg.ReadByte();
        const std::uint8_t discarder = msg.ReadByte();
        (void)msg.ReadByte();
        const int r = msg.ReadByte();
        // r counts four-byte items, and one more byte closes the entry: r = 3 skips 13. This must
        // run before the continue, or the next seat would start inside this entry.
        Skip(msg, 4 * r + 1);
        if (!keep) continue;
        sf.isliangdao[index] = l == 1;
        sf.liangdaobyte[index] = l;
        sf.defen[index] = defen;
        // Baohuseat is one value for the whole frame, so the last entry that names a guarantor
        // decides it. It keeps the raw byte, while dianpao below is converted to an index.
        if (bao != SuanfenRet::kNoGuarantor) sf.Baohuseat = bao;
        if (discarder <= 2 && h1 != 0 && sf.isdianpao) sf.dianpao = IndexOf(discarder);
        // With 500 coins, a defen of -450 and a limitMin of 100, 50 is left and the flag is set.
        if (hasLimit)
            sf.isdafei[index] = mj::Desk::At(index)->GetCoin(0) + defen < room->LimitCoin[coinType].limitMin;
    }
    if (table) table->G_Suanfen(sf);
}

void GameMsg::DealMsg_4_60(MessageData& msg) {
    ReconnectSnapshot s;
    (void)msg.ReadByte();
    s.dijin = msg.ReadInt32();
    (void)msg.ReadInt32();
    (void)msg.ReadInt32();
    for (std::uint8_t seat = 0; seat < mj::Desk::DeskPlayerNum; ++seat) {
        const std::uint8_t count = msg.ReadByte();
        if (const std::uint8_t index = IndexOf(seat); index != mj::kNoSeat) s.handCounts[index] = count;
    }
    // Needs the counts above: handCounts[0] tells ReadPairs when this client's own hand is
    // complete.
    s.myTiles = ReadPairs(msg, s.handCounts[0]);
    for (auto& d : s.dice) d = msg.ReadByte();
    (void)msg.ReadByte();
    s.wildTiles = ReadTiles(msg, msg.ReadByte());
    for (std::uint8_t t : ReadTiles(msg, msg.ReadByte())) {
        // wildTiles must be read first, as this list may repeat them: wild 5 and a list of 5 9
        // leave only 9 in kongTiles.
        if (std::find(s.wildTiles.begin(), s.wildTiles.end(), t) == s.wildTiles.end())
            s.kongTiles.push_back(t);
    }
    const int groups = std::min(static_cast<int>(msg.ReadByte()), BodyLeft(msg) / 4);
    for (int i = 0; i < groups; ++i) {
        PlayedGroup g;
        g.oper = msg.ReadByte();
        g.seatId = msg.ReadByte();
        g.tile = msg.ReadByte();
        g.extra = msg.ReadByte();
        s.groups.push_back(g);
    }
    s.waitfor = msg.ReadByte();
    s.leftNum = msg.ReadByte();
    s.dealerIndex = IndexOf(msg.ReadByte());
    s.caifu = msg.ReadInt32();
    s.lastpai = msg.ReadByte();
    for (auto& p : s.piao) p = msg.ReadByte();
    if (table) table->G_ReConnect(s);
}

void GameMsg::DealMsg_4_100(MessageData& msg) {
    const std::uint8_t cmd = msg.ReadByte();
    // Recorded for every command; the steps after the return are for 2 alone.
    if (table) table->CurrDeskData().rec4_100Cmd = cmd;
    if (cmd != kGameOverCmd) return;
    // OnGameOver must stay on the left: it runs even when hud is null, and its result of 0 is what
    // lets the buttons appear.
    if (MessageLogic::OnGameOver() == 0 && hud) hud->ShowGameOper(kAfterHandButtons);
}

}  // namespace net
