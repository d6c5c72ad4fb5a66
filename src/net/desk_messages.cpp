// The desk messages (main id 3): seats, the desk with its players, coin changes, a player's
// details, notices, chat and auto-play, and the 122-byte player record.

#include "data/desk.h"
#include "data/game_config.h"
#include "data/game_sdk.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/ui/utf8.h"
#include "net/game_msg.h"
#include "net/little_endian.h"
#include "net/message_logic.h"
#include "net/send_fields.h"

namespace net {

namespace {

// Codes of the 3/1 request. SendMsg_3_1 runs the room check for 1, 3 and 4, while the leave code
// skips it. The reply knows further codes, which DecodeMsg_3_1 compares as plain numbers.
constexpr std::uint8_t kSeatAny = 1, kSeatLeave = 2, kSeatPrivate = 3, kSeatStake = 4;
constexpr int kRechargeChange = 3;
// Where the first player record of 3/3 starts: four 32-bit values (16 bytes), two bytes that are
// not read, and the record count at offset 18.
constexpr int kDeskHeaderBytes = 19;
constexpr int kChatHeaderBytes = 24;
// The last byte of the 24-byte chat header. In a received chat it is a seat only for desk chat;
// for other types the text already starts here.
constexpr int kChatSeatOffset = 23;
constexpr int kSeatedState = 10;
constexpr std::uint8_t kDirectionGain = 1, kDirectionLoss = 2;
constexpr int kBagPairBytes = 8;

mj::Player& Me() {
    return mj::Desk::Me();
}

// Little-endian readers at a fixed offset of a body; 0 past its end.
template <class T>
T At(const MessageData& msg, int offset) {
    // The smaller of the announced size and the bytes really held is the limit, so a size field
    // that claims too much cannot lead a read past the buffer.
    const int size = std::min<int>(msg.MessageSize, static_cast<int>(msg.MessageValue.size()));
    // The whole value must fit: in a 20-byte body a 32-bit read at offset 16 succeeds, and one at
    // 17 gives 0.
    if (offset < 0 || offset + static_cast<int>(sizeof(T)) > size) return T{};
    return LoadLittle<T>(msg.MessageValue.data() + offset);
}

// A range that runs past the body gives an empty text, not a shortened one: offset 13 with length
// 32 needs 45 bytes, so a 40-byte body yields nothing.
std::string TextAt(const MessageData& msg, int offset, int len) {
    const int size = std::min<int>(msg.MessageSize, static_cast<int>(msg.MessageValue.size()));
    if (offset < 0 || len < 0 || offset + len > size) return {};
    return eng::utf8::Encode(eng::utf8::Decode(std::string_view(
        reinterpret_cast<const char*>(msg.MessageValue.data()) + offset, static_cast<std::size_t>(len))));
}

// Uid 1001 with version 3 gives "1001_3"; a version of 0 or less gives an empty text. It reads
// m_Uid, so the uid must be in the player before this is called.
std::string NewheadOf(const mj::Player& p, std::int16_t version) {
    return version > 0 ? std::to_string(p.m_Uid) + "_" + std::to_string(version) : std::string();
}

// The player block of 3/5 and 3/7 after its uid.
void ReadPlayerBlock(MessageData& msg, mj::Player& p) {
    // Reads 114 bytes in wire order from the message's read position, so the caller must have
    // consumed the uid just before. The discarded reads keep the later fields aligned and must
    // stay.
    p.chatLevel = msg.ReadInt32();
    p.playerType = msg.ReadInt32();
    p.DiBao = msg.ReadInt64();
    (void)msg.ReadByte();
    (void)msg.ReadInt32();
    p.SetGameWinNum(msg.ReadInt32());
    p.SetGameLoseNum(msg.ReadInt32());
    p.WinNun = msg.ReadInt64();
    p.LoseNum = msg.ReadInt64();
    // Here the coin slots 0 to 6 arrive in order, unlike the player record, where Bytes2PlayerInfo
    // assigns each slot by its own offset.
    for (int k = 0; k < 7; ++k) p.SetCoin(k, msg.ReadInt64());
    p.SetTitle(msg.ReadInt32());
    (void)msg.ReadInt64();
    (void)msg.ReadByte();
}

void LogMissingPlayer(std::int32_t uid, int index, int siteid) {
    eng::Log::Error(" not find uid={} player uid={}  sIndex={} siteid={}", uid, Me().Uid(), index, siteid);
}

// Pairs of item id and count into a bag list, as many as the body holds; a pair whose count is 0
// or less, or whose id the catalogue lacks (or that has no catalogue), is skipped.
void ReadBagList(MessageData& msg, std::vector<mj::ItemSrc>& list) {
    const int n = std::min<int>(std::max<int>(msg.ReadInt16(), 0), BodyLeft(msg) / kBagPairBytes);
    const mj::SrcItemConfig* items = mj::GameConfig::SrcItemList();
    for (int i = 0; i < n; ++i) {
        const std::int32_t id = msg.ReadInt32();
        // Both numbers are read before any test, so a skipped pair still moves the reader on by 8
        // bytes and the next pair starts in the right place.
        const std::int32_t count = msg.ReadInt32();
        if (count <= 0 || !items) continue;
        if (auto copy = items->CloneItem(id, count)) list.push_back(std::move(*copy));
    }
}

}  // namespace

// Replaces both lists instead of adding to them. The second list follows directly on the first in
// the body, so the two reads cannot be swapped.
void ReadBagLists(MessageData& msg, mj::PlayerBag& bag) {
    bag.MyItem.clear();
    bag.RecItem.clear();
    ReadBagList(msg, bag.MyItem);
    ReadBagList(msg, bag.RecItem);
}

// ---- requests ----

int MessageLogic::SendMsg_3_1(std::uint8_t opt, int deskid, int pwd, std::uint8_t dijin) {
    // May be null when no table is installed; the request is still checked and sent, but a refusal
    // reason is then not kept.
    ITableHandlers* table = GameMsg::table;
    if (opt == kSeatAny || opt == kSeatPrivate || opt == kSeatStake) {
        // Only a seat request sets the reason: the leaves that follow a refusal keep it for the
        // table, which shows it once the leave is answered.
        if (table) table->SetEnterRoomRet(0);
        // Without a current room type there is nothing to check against, and the seat request goes
        // out unchecked.
        if (const mj::RoomType* room = mj::Room::GetCurrRoomType()) {
            if (const int r = mj::Room::checkCanEnterRoom2(Me(), *room); r != 0) {
                if (table) table->SetEnterRoomRet(r);
                // This recursion ends after one step, because the leave code does not enter the
                // checking block.
                if (mj::Desk::IsInDesk()) (void)SendMsg_3_1(kSeatLeave, mj::Desk::Deskid, 0);
                (void)SendMsg_2_11(2, room->RoomIndex, 0, 0, 0, 0);
                // A local refusal also returns 0, although no seat request was sent. The reason is
                // found only through SetEnterRoomRet.
                return 0;
            }
        }
    }
    (void)SendFields(3, 1, opt, static_cast<std::int32_t>(deskid), static_cast<std::int32_t>(pwd), dijin);
    return 0;
}

// The result of the send is dropped and 0 returned, as in SendMsg_3_1, SendMsg_3_5, SendMsg_3_7
// and SendMsg_3_10, so a caller cannot learn here that nothing was sent.
int MessageLogic::SendMsg_3_3(int uid) {
    (void)SendFields(3, 3, static_cast<std::int32_t>(uid));
    return 0;
}

int MessageLogic::SendMsg_3_5(int type) {
    (void)SendFields(3, 5, static_cast<std::int32_t>(type));
    return 0;
}

// Type and seat travel as single bytes, so only their low 8 bits are sent: 256 would go out as 0.
int MessageLogic::SendMsg_3_7(int type, int uid, int siteid) {
    (void)SendFields(3, 7, static_cast<std::uint8_t>(type), static_cast<std::int32_t>(uid),
                     static_cast<std::uint8_t>(siteid));
    return 0;
}

int MessageLogic::SendMsg_3_10(std::uint8_t type1, std::uint8_t bype2, std::uint8_t range, int frmID,
                               const std::string& str) {
    MessageData msg;
    InitMessageHead(msg, 3, 10);
    msg.WriteDate(type1);
    msg.WriteDate(bype2);
    msg.WriteDate(range);
    msg.WriteDate(static_cast<std::uint8_t>(frmID & 0xFF));  // only the low byte of the form id
    // Four bytes are written so far; these 15 zeros bring the length field to offset 19 and, after
    // it and two more zero bytes, the seat to offset 23.
    for (int i = 0; i < 3 + 4 + 4 + 4; ++i) msg.WriteDate(std::uint8_t{0});
    // Counts UTF-16 units plus one, not the UTF-8 bytes that follow: two Chinese characters of
    // three bytes each give 3 here and 6 bytes of text.
    msg.WriteDate(static_cast<std::uint16_t>(eng::utf8::Utf16Length(str) + 1));
    msg.WriteDate(std::uint16_t{0});
    msg.WriteDate(mj::Desk::GetMySiteID());
    const std::size_t room = static_cast<std::size_t>(MessageData::kMaxBodySize - kChatHeaderBytes);
    // Limits the text, in bytes, to what a full body leaves after the 24 header bytes.
    const std::string_view text = std::string_view(str).substr(0, room);
    msg.WriteDate(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    (void)SendMessage(msg);
    return 0;
}

// Unlike the other requests of main id 3 here, this one passes on SendMessage's result, so -1
// tells the caller that nothing was connected.
int MessageLogic::SendMsg_3_11(std::uint8_t type, int uid, std::uint8_t site, std::uint8_t isauto,
                               const std::string& nick, const std::string& filename) {
    MessageData msg;
    InitMessageHead(msg, 3, 11);
    msg.WriteDate(type);
    msg.WriteDate(static_cast<std::int32_t>(uid));
    msg.WriteDate(site);
    msg.WriteDate(isauto);
    msg.WriteDate(nick, 32);
    const int n = static_cast<int>(eng::utf8::Utf16Length(filename));
    msg.WriteDate(static_cast<std::int16_t>(n));
    msg.WriteDate(filename, n);
    return SendMessage(msg);
}

int MessageLogic::SendMsg_4_1(std::uint8_t opt) {
    return SendFields(4, 1, opt);
}

// ---- the player record ----

int MessageLogic::Bytes2PlayerInfo(const MessageData& msg, int offset, mj::Player& p) {
    // Works by fixed offsets from the record's start and leaves the read position alone. A field
    // past the body's end reads as 0 or empty, so the caller must check that the whole record
    // fits, as DecodeMsg_3_3 does.
    p.SetSiteid(At<std::uint8_t>(msg, offset + 0));
    p.SetState(At<std::int32_t>(msg, offset + 5));
    // Must come before Newhead is built below, which puts this uid into its text.
    p.m_Uid = At<std::int32_t>(msg, offset + 9);
    p.SetNick(TextAt(msg, offset + 13, 32));
    p.SetTouX(At<std::int32_t>(msg, offset + 45));
    p.SetUsex(At<std::uint8_t>(msg, offset + 49));
    p.SetVipLevel(At<std::int32_t>(msg, offset + 50));
    p.chatLevel = At<std::int32_t>(msg, offset + 54);
    p.playerType = At<std::int32_t>(msg, offset + 58);
    p.SetCoin(0, At<std::int64_t>(msg, offset + 62));
    p.SetCoin(5, At<std::int64_t>(msg, offset + 70));
    p.SetCoin(3, At<std::int64_t>(msg, offset + 78));
    p.SetCoin(6, At<std::int64_t>(msg, offset + 86));
    p.SetGameWinNum(At<std::int32_t>(msg, offset + 94));
    p.SetGameLoseNum(At<std::int32_t>(msg, offset + 98));
    p.SetCoin(7, At<std::int64_t>(msg, offset + 102));
    p.Ip = At<std::int32_t>(msg, offset + 110);
    p.PlatformType = At<std::uint8_t>(msg, offset + 114);
    p.JiabeiNum = At<std::uint8_t>(msg, offset + 115);
    p.MotoringID = At<std::int16_t>(msg, offset + 116);
    p.Newhead = NewheadOf(p, At<std::int16_t>(msg, offset + 118));
    p.JinYan = At<std::uint8_t>(msg, offset + 120);
    return kPlayerRecordSize;
}

// ---- replies ----

int MessageLogic::DecodeMsg_3_1(MessageData& msg) {
    // Any first byte other than 1 is a refusal: only its text follows, and the seat and desk state
    // stay as they were.
    const int ret = msg.ReadByte();
    if (ret != 1) {
        OnDeskChange(DeskChange::kRefused, msg.ReadString());
        return 0;
    }
    const int opt = msg.ReadByte();
    const std::uint8_t seat = msg.ReadByte();
    // The three reads in one declaration run left to right, which keeps the wire order; as
    // arguments of a single call their order would not be guaranteed.
    const std::int32_t deskid = msg.ReadInt32(), pwd = msg.ReadInt32(), baseRate = msg.ReadInt32();
    mj::Player& me = Me();
    if (opt == 1 || opt == 3 || opt == 4 || opt == 6) {
        me.SetSiteid(seat);
        me.Deskid = deskid;
        mj::Desk::Deskid = deskid;
        mj::Desk::DeskPwd = pwd;
        mj::Desk::BaseRate = baseRate;
        if (me.Deskid > 0) me.SetState(kSeatedState);
        mj::Desk::DeskType = pwd > 0 ? 1 : 0;
        // Seat 0 can be a real seat, so only seat 0 together with desk 0 means that no seat was
        // given.
        if (seat != 0 || deskid != 0) {
            OnDeskChange(DeskChange::kSeated, "");
            // Cleared after the call, so OnDeskChange can still see the code of the last leave.
            SuanFenOverSend3_1 = 0;
        } else {
            OnDeskChange(DeskChange::kNoSeat, "");
        }
    } else if (opt == 2 || opt == 7 || opt == 8 || opt == 9) {
        SuanFenOverSend3_1 = opt;
        mj::Desk::DeskType = 0;
        // Raised before the reset below, so the handler still finds the old desk id and seat, and
        // the leave code already stored. Moving it down would show it an empty desk.
        OnDeskChange(DeskChange::kLeft, "");
        me.SetState(0);
        mj::Desk::Deskid = 0;
        me.SetSiteid(0);
        me.Deskid = 0;
        mj::Desk::DeskPwd = 0;
        mj::Desk::Update_deskPlayer({false, false, false});
    }
    return 0;
}

int MessageLogic::DecodeMsg_3_3(MessageData& msg) {
    mj::Desk::Deskid = At<std::int32_t>(msg, 0);
    mj::Desk::BaseRate = At<std::int32_t>(msg, 4);
    mj::Desk::CoinRate = At<std::int32_t>(msg, 8);
    mj::Desk::Owner = At<std::int32_t>(msg, 12);
    const int n = At<std::uint8_t>(msg, 18);
    // Seats start as absent and are marked only by a record, so a player missing from the message
    // is reported as gone to Update_deskPlayer.
    std::array<bool, mj::Desk::DeskPlayerNum> seats{};
    // Records that the body does not hold, or that name no seat of this desk, are left out.
    const int size = std::min<int>(msg.MessageSize, static_cast<int>(msg.MessageValue.size()));
    // The announced count is only an upper limit: with 122-byte records, a 263-byte body holds two
    // (19 + 2 * 122), so a count of 3 still reads two.
    for (int i = 0, offset = kDeskHeaderBytes; i < n && offset + kPlayerRecordSize <= size;
         ++i, offset += kPlayerRecordSize) {
        const std::uint8_t index = mj::Desk::GetSiteIndexBySiteId(At<std::uint8_t>(msg, offset));
        mj::Player* p = mj::Desk::At(index);
        if (!p) continue;
        seats[index] = true;
        (void)Bytes2PlayerInfo(msg, offset, *p);
    }
    mj::Desk::Update_deskPlayer(seats);
    return 0;
}

int MessageLogic::DecodeMsg_3_5(MessageData& msg) {
    const std::int32_t type = msg.ReadInt32();
    const std::uint8_t kind = msg.ReadByte();
    const std::uint8_t direction = msg.ReadByte();
    std::int64_t amount = msg.ReadInt64();
    // Makes the sign agree with the direction byte: direction 2 with 500 becomes -500, direction 1
    // with -500 becomes 500. Other directions keep the amount as sent.
    if ((direction == kDirectionLoss && amount > 0) || (direction == kDirectionGain && amount < 0))
        amount = -amount;
    const std::uint8_t seat = msg.ReadByte();
    (void)msg.ReadInt32();
    (void)msg.ReadInt32();
    const std::int32_t uid = msg.ReadInt32();
    mj::Player* p = nullptr;
    const std::uint8_t index = mj::Desk::GetSiteIndexBySiteId(seat);
    // The own player is matched by uid alone, whatever the seat says. Another player needs both
    // the seat and the uid to agree, so a change for someone who has since left the seat is not
    // booked on the successor.
    if (uid == Me().Uid()) {
        p = &Me();
    } else if ((index == 1 || index == 2) && mj::Desk::At(index)->Uid() == uid) {
        p = mj::Desk::At(index);
    }
    if (!p) {
        LogMissingPlayer(uid, index, seat);
        return 0;
    }
    ReadPlayerBlock(msg, *p);
    // Other change types update the player silently. The player block is already stored, so
    // handlers of these events see the new coins.
    if (type == kRechargeChange) {
        event_Chat.Raise(1, 1, 0, 3, mj::ConstString::Texts().strCongzhiOK);
        event_InputMoney.Raise(kind, amount);
    }
    return 0;
}

// Steps over the fields and keeps none of them; no state changes and no event is raised.
int MessageLogic::DecodeMsg_3_6(MessageData& msg) {
    (void)msg.ReadInt32();
    (void)msg.ReadByte();
    (void)msg.ReadByte();
    (void)msg.ReadInt64();
    (void)msg.ReadInt64();
    return 0;
}

int MessageLogic::DecodeMsg_3_7(MessageData& msg) {
    if (msg.ReadByte() != 1) return 0;
    (void)msg.ReadByte();
    const std::uint8_t seat = msg.ReadByte();
    (void)msg.ReadInt32();
    (void)msg.ReadInt32();
    const std::int32_t uid = msg.ReadInt32();
    mj::Player* p = nullptr;
    if (uid == Me().Uid()) {
        p = &Me();
    } else {
        // Searches the seats by uid and stops at the first match; unlike in DecodeMsg_3_5, the
        // seat sent serves only the log line.
        for (int i = 0; i < mj::Desk::DeskPlayerNum && !p; ++i) {
            if (mj::Desk::At(i)->m_Uid == uid) p = mj::Desk::At(i);
        }
    }
    if (!p) {
        LogMissingPlayer(uid, mj::Desk::GetSiteIndexBySiteId(seat), seat);
        return 0;
    }
    ReadPlayerBlock(msg, *p);
    p->SetTouX(msg.ReadInt32());
    p->SetUsex(msg.ReadByte());
    p->Newhead = NewheadOf(*p, msg.ReadInt16());
    // A first VIP level brings a prize to fetch; a missing VIP table knows no level.
    const mj::VipConfig* vip = mj::GameConfig::VipConfig();
    // Taken before SetVipLevel overwrites it; the test below needs the old and the new level.
    const std::int64_t before = p->VipLevel();
    const std::int32_t value = msg.ReadInt32();
    p->SetVipLevel(value);
    // With a table that starts at level 1, going from 0 to 1 sets one prize, while 1 to 2 sets
    // none. A count that is already positive is kept.
    if (p->VipPrizeCount <= 0 && vip && !vip->GetVip(before) && vip->GetVip(value)) p->VipPrizeCount = 1;
    p->KingHuKG = msg.ReadInt32();
    // Read even for the own player, whose signature is not replaced, because the bag lists follow
    // it in the body.
    std::string signature = msg.ReadString(120);
    if (p->PlayerIndex != 0) p->SetAutograph(mj::GameSDK::GetUTF8String(signature));
    ReadBagLists(msg, p->Bag);
    event_DecodeMsg_3_7.Raise(1, *p);
    if (uid == p->Uid()) OnDeskPlayerChangeInfo(*p, 1);
    return 0;
}

// The fields go into locals first, since reads placed directly in the Raise call could run in any
// order.
int MessageLogic::DecodeMsg_3_8(MessageData& msg) {
    const int type = msg.ReadByte();
    const int id = msg.ReadInt32();
    const int num = msg.ReadInt32();
    event_DecodeMsg_3_8.Raise(type, id, num);
    return 0;
}

int MessageLogic::DecodeMsg_3_10(MessageData& msg) {
    constexpr int kDeskChat = 3;
    const int type = At<std::uint8_t>(msg, 0);
    const int type2 = At<std::uint8_t>(msg, 1);
    const int frmId = At<std::int32_t>(msg, 3);
    const int headId = At<std::int32_t>(msg, 7);
    const int uid = At<std::int32_t>(msg, 11);
    int index = 0;
    // Only desk chat carries a seat byte, which moves its text on by one: of a 30-byte body, desk
    // chat takes 6 bytes as text and other types 7.
    int textAt = kChatSeatOffset;
    if (type == kDeskChat) {
        index = mj::Desk::GetPlayerIndexBySiteId(At<std::uint8_t>(msg, kChatSeatOffset));
        textAt = kChatHeaderBytes;
    }
    const int size = std::min<int>(msg.MessageSize, static_cast<int>(msg.MessageValue.size()));
    // A body that ends before the text starts would give a negative length; it becomes 0 and the
    // text is empty.
    const std::string text = TextAt(msg, textAt, std::max(0, size - textAt));
    event_Chat.Raise(type, type2, index, frmId, text);
    // The same chat again for subscribers that also need the sender's uid and head id; both events
    // are raised for each message.
    event_MoreChat.Raise(type, type2, index, frmId, uid, headId, text);
    return 0;
}

int MessageLogic::DecodeMsg_3_11(MessageData& msg) {
    // Anything but 1 is dropped without an event, so subscribers hear only of successes and always
    // get 1 as the first argument.
    if (msg.ReadByte() != 1) return 0;
    const int uid = msg.ReadInt32();
    const int seat = msg.ReadByte();
    const std::uint8_t autoplay = msg.ReadByte();
    const std::string nick = msg.ReadString(32);
    const int n = std::min<int>(std::max<int>(msg.ReadInt16(), 0), BodyLeft(msg));
    const std::string file = msg.ReadString(n);
    event_DecodeMsg_3_11.Raise(1, uid, seat, autoplay, nick, file);
    return 0;
}

}  // namespace net
