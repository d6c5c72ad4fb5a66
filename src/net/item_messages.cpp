// The hall messages about the local player's possessions and progress: the bag, the car, using,
// buying and exchanging, an item's effect, tasks, achievements and the prize notice.

#include "data/desk.h"
#include "data/game_config.h"
#include "net/message_logic.h"
#include "net/send_fields.h"

namespace net {

namespace {

constexpr int kCoinKinds = 7;
constexpr int kAchievements = 8;
// Ids aren't sent: DecodeMsg_2_60 numbers the eight values by position, from 3 to 10.
constexpr int kFirstAchievementId = 3;
constexpr int kTaskPairBytes = 2 + 1;
// The bytes DecodeMsg_2_74 reads before the refusal text: 1 + 4 + 4 + 1 + 4.
constexpr int kUseRefusedHead = 14;
// The same for DecodeMsg_2_76: 1 + 4 + 4 + 1.
constexpr int kBuyRefusedHead = 10;
constexpr int kAddCoin = 1;

mj::Player& Me() {
    return mj::Desk::Me();
}

std::string ReadSized(MessageData& msg, std::int32_t len) {
    // The length comes from the message, so it is held between 0 and what the body still has. A
    // length of 500 with 20 bytes left reads 20, and a negative one reads nothing.
    return msg.ReadString(std::clamp<int>(len, 0, BodyLeft(msg)));
}

}  // namespace

// ---- requests ----

int MessageLogic::SendMsg_2_50(std::uint8_t opt) {
    return SendFields(2, 50, opt);
}

int MessageLogic::SendMsg_2_60(std::uint8_t opt, int uid, std::uint8_t siteid) {
    return SendFields(2, 60, opt, static_cast<std::int32_t>(uid), siteid);
}

int MessageLogic::SendMsg_2_72(std::uint8_t opt) {
    return SendFields(2, 72, opt);
}

int MessageLogic::SendMsg_2_73(std::uint8_t opt) {
    return SendFields(2, 73, opt);
}

int MessageLogic::SendMsg_2_74(int itemid, int num, std::uint8_t usetype, int usetarget, int targetSite,
                               const std::string& chatmsg) {
    constexpr int kHead = 4 + 4 + 1 + 4 + 4 + 4;
    // Cuts the text so that it fits in the body with the 21 bytes written ahead of it. Keep kHead
    // in step with those writes.
    const std::string_view text = std::string_view(chatmsg).substr(0, MessageData::kMaxBodySize - kHead);
    MessageData msg;
    InitMessageHead(msg, 2, 74);
    msg.WriteDate(static_cast<std::int32_t>(itemid));
    msg.WriteDate(static_cast<std::int32_t>(num));
    msg.WriteDate(usetype);
    msg.WriteDate(static_cast<std::int32_t>(usetarget));
    msg.WriteDate(static_cast<std::int32_t>(targetSite));
    // Sends the length after the cut, so it matches the bytes that follow.
    msg.WriteDate(static_cast<std::int32_t>(text.size()));
    msg.WriteDate(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return SendMessage(msg);
}

int MessageLogic::SendMsg_2_76(int itemid, int num, std::uint8_t BuyCoinType) {
    return SendFields(2, 76, static_cast<std::int32_t>(itemid), static_cast<std::int32_t>(num), BuyCoinType);
}

int MessageLogic::SendMsg_2_77(int cointype, int coinval) {
    return SendFields(2, 77, static_cast<std::uint8_t>(cointype), static_cast<std::int32_t>(coinval));
}

int MessageLogic::SendMsg_2_80(std::uint8_t opt) {
    return SendFields(2, 80, opt);
}

// ---- replies ----

int MessageLogic::DecodeMsg_2_50(MessageData& msg) {
    const int type = msg.ReadByte();
    if (msg.ReadByte() != 1) return 0;
    std::vector<mj::MatchCoin> coins;
    // The kind isn't in the message: the position of each value gives it, from 0 to 6.
    for (int k = 0; k < kCoinKinds; ++k) coins.push_back({static_cast<std::uint8_t>(k), msg.ReadInt32()});
    event_DecodeMsg_2_50.Raise(type, coins);
    // The type decides what is refreshed after the event: 1 sends 3/5, 2 also sets PlayGameNum to
    // 0, and 3 or more also asks for the achievements through 2/60. Type 0 does nothing further.
    if (type >= 3) {
        (void)SendMsg_2_60(1, 0, 0);
        (void)SendMsg_3_5(1);
    } else if (type == 2) {
        PlayGameNum = 0;
        (void)SendMsg_3_5(1);
    } else if (type == 1) {
        (void)SendMsg_3_5(1);
    }
    return 0;
}

int MessageLogic::DecodeMsg_2_60(MessageData& msg) {
    const int ret = msg.ReadByte();
    (void)msg.ReadInt32();
    (void)msg.ReadByte();
    // Leaves before the list is cleared, so a failed reply keeps the achievements already known.
    if (ret != 1) return 0;
    auto& list = Me().achieves;
    list.clear();
    for (int i = 0; i < kAchievements; ++i) list.push_back({kFirstAchievementId + i, msg.ReadInt32()});
    event_DecodeMsg_2_60.Raise(list);
    return 0;
}

int MessageLogic::DecodeMsg_2_72(MessageData& msg) {
    if (msg.ReadByte() != 1) return 0;
    // The bag must be read before the car is asked for, since 2/73 goes out only after a
    // successful bag reply.
    ReadBagLists(msg, Me().Bag);
    (void)SendMsg_2_73(1);
    return 0;
}

int MessageLogic::DecodeMsg_2_73(MessageData& msg) {
    const int ret = msg.ReadByte(), kind = msg.ReadByte();
    const std::int16_t car = msg.ReadInt16();
    const std::int32_t time = msg.ReadInt32();
    // The fields are read in any case but stored only when both bytes are 1; otherwise the
    // player's car stays as it was.
    if (ret == 1 && kind == 1) {
        Me().MotoringID = car;
        Me().MotoringTime = time;
    }
    return 0;
}

int MessageLogic::DecodeMsg_2_74(MessageData& msg) {
    const int ret = msg.ReadByte();
    const int itemid = msg.ReadInt32(), num = msg.ReadInt32();
    const int usetype = msg.ReadByte();
    const int usetarget = msg.ReadInt32();
    // A refusal carries text and leaves the bag alone. The text has no length field, so its length
    // is the message size less the fixed part: a MessageSize of 34 leaves 20 bytes. A ret other
    // than 1 or 2 raises no event.
    if (ret == 2) {
        event_DecodeMsg_2_74.Raise(2, itemid, num, usetype, usetarget,
                                   ReadSized(msg, static_cast<int>(msg.MessageSize) - kUseRefusedHead));
    } else if (ret == 1) {
        // The bag changes when the server confirms, not when the request is sent, and before the
        // event, so listeners see the reduced count.
        Me().Bag.AddItem(itemid, -num);
        event_DecodeMsg_2_74.Raise(1, itemid, num, usetype, usetarget, "");
    }
    return 0;
}

int MessageLogic::DecodeMsg_2_75(MessageData& msg) {
    const int itemid = msg.ReadInt32(), num = msg.ReadInt32(), effect = msg.ReadInt32(),
              user = msg.ReadInt32(), target = msg.ReadInt32();
    const int coinKind = msg.ReadByte();
    const int coinVal = msg.ReadInt32();
    const int len = msg.ReadInt32();
    // The len passed on is the raw value from the message and can be larger than the text, which
    // ReadSized limits.
    event_DecodeMsg_2_75.Raise(itemid, num, effect, user, target, coinKind, coinVal, len,
                               ReadSized(msg, len));
    return 0;
}

int MessageLogic::DecodeMsg_2_76(MessageData& msg) {
    const int ret = msg.ReadByte();
    const int itemid = msg.ReadInt32(), num = msg.ReadInt32();
    const int coinKind = msg.ReadByte();
    std::string text;
    int given = 0;
    std::int64_t amount = 0;
    if (ret == 2) {
        text = ReadSized(msg, static_cast<int>(msg.MessageSize) - kBuyRefusedHead);
    } else if (ret == 1) {
        given = msg.ReadInt32();
        amount = msg.ReadInt64();
        // A missing shop catalogue, or an entry it lacks, changes neither coins nor bag.
        if (const mj::ShopItem* item =
                mj::ShopConfig::GetShopItemByCointype(mj::GameConfig::ShopList(), coinKind, itemid)) {
            // The price comes from the local catalogue, since the reply doesn't carry it: three
            // items at 50 take 150 coins of that kind.
            Me().UpdatePlayerCoin(coinKind, -(item->CoinVal * num), kAddCoin);
            // Ids from kItemCoinId upward mean coins, and the distance from it is the coin kind:
            // kItemCoinId + 2 adds amount to kind 2. A smaller id is an item, and amount is then
            // its number.
            if (given >= mj::kItemCoinId)
                Me().UpdatePlayerCoin(given - mj::kItemCoinId, amount, kAddCoin);
            else
                Me().Bag.AddItem(given, static_cast<std::int32_t>(amount));
        }
    }
    // Raised for every ret. Unless the purchase succeeded, given and amount are 0, and text is
    // filled only for ret 2.
    event_DecodeMsg_2_76.Raise(ret, itemid, num, coinKind, given, amount, text);
    return 0;
}

int MessageLogic::DecodeMsg_2_77(MessageData& msg) {
    const int ret = msg.ReadByte();
    const int paidKind = msg.ReadByte();
    const int paid = msg.ReadInt32();
    const int gotKind = msg.ReadByte();
    const std::int64_t got = msg.ReadInt64();
    const int len = msg.ReadInt32();
    // No balance is changed here; both amounts only travel with the event.
    event_DecodeMsg_2_77.Raise(ret, paidKind, paid, gotKind, got, len, ReadSized(msg, len));
    return 0;
}

int MessageLogic::DecodeMsg_2_80(MessageData& msg) {
    if (msg.ReadByte() != 1) return 0;
    if (msg.ReadByte() == 1) {
        const int n = std::min<int>(msg.ReadByte(), BodyLeft(msg) / kTaskPairBytes);
        for (int i = 0; i < n; ++i) {
            const std::int16_t id = msg.ReadInt16();
            const std::uint8_t state = msg.ReadByte();
            Me().Task.SetTaskState(id, state);
        }
    }
    // Raised even when the second byte announced no task pairs, so listeners can't take it as a
    // sign that a state has changed.
    event_DecodeMsg_2_80.Raise();
    return 0;
}

}  // namespace net
