#pragma once
// The client side of the rooms' treasure boxes. After each game login it loads the box catalogue
// and the stage table; in a room it asks for the player's progress towards the current stage and
// for the box's prizes, turns the progress into Done of Need, sends the card the player chose and
// drives the table's box icon and panel. The server decides everything else: progress, stages,
// the prize won and the day's limit.
//
// One request per task is outstanding at a time (a call while one is in flight sends nothing).
// Lists and records are replaced by replies and never cleared. The manager lives for the process;
// the icon and the panel are made from their templates on first use and kept. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/node.h"
#include "engine/core/task.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "hall_features/api_reply.h"

namespace mj {

namespace rewards {
template <class T>
class Single;
}  // namespace rewards

class BaoXiangIcon;
class UIFrmBaoXiang;

struct BaoXiangBoxInfo {
    std::int32_t id = 0;
    std::string name;
    std::int32_t type = 0;  // 1: the "jushu" icon pictures, else the "shengju" ones
    std::int32_t count = 0, reset = 0, retime = 0, stime = 0, etime = 0, state = 0;
    std::int32_t group1 = 0, group2 = 0;
    std::int32_t group3 = 0;  // the stage group
    std::string icon;
    std::int32_t roomid = 0;  // the room index the box belongs to
};
MJ_RECORD(BaoXiangBoxInfo, id, name, type, count, reset, retime, stime, etime, state, group1, group2, group3,
          icon, roomid)

struct BaoXiangBoxInfoList {
    std::optional<std::vector<BaoXiangBoxInfo>> list;
};
MJ_RECORD(BaoXiangBoxInfoList, list)
using BaoXiangBoxInfoRet = ApiReply<BaoXiangBoxInfoList>;

struct BaoXiangJdConf {
    std::int32_t id = 0;     // stage number within its group
    std::int32_t group = 0;  // matches BaoXiangBoxInfo::group3
    std::int32_t val1 = 0;   // the count the stage needs
    std::int32_t val2 = 0;
};
MJ_RECORD(BaoXiangJdConf, id, group, val1, val2)
struct BaoXiangJdConfList {
    std::optional<std::vector<BaoXiangJdConf>> list;
};
MJ_RECORD(BaoXiangJdConfList, list)
using BaoXiangJdConfRet = ApiReply<BaoXiangJdConfList>;

struct BaoXiangUserJd {
    std::int32_t uid = 0, boxid = 0;
    std::int32_t val = 0;   // progress of the current stage
    std::int32_t num1 = 0;  // the current stage; 0 once the day's boxes are used up
    std::int32_t num2 = 0, time = 0, vtime = 0, id = 0;
};
MJ_RECORD(BaoXiangUserJd, uid, boxid, val, num1, num2, time, vtime, id)
struct BaoXiangUserJdData {
    std::optional<BaoXiangUserJd> jd;
};
MJ_RECORD(BaoXiangUserJdData, jd)
using BaoXiangUserJdRet = ApiReply<BaoXiangUserJdData>;

struct BaoXiangBoxPrize {
    std::int32_t id = 0, group = 0;
    std::int32_t item = 0;  // item id, or 10000 + coin kind
    std::int32_t val = 0;   // amount
    std::int32_t gtype = 0, boxtype = 0;
};
MJ_RECORD(BaoXiangBoxPrize, id, group, item, val, gtype, boxtype)
struct BaoXiangBoxPrizeCost {
    std::int32_t item = 0;
    std::int32_t val = 0;  // shown on the refresh button
};
MJ_RECORD(BaoXiangBoxPrizeCost, item, val)
struct BaoXiangBoxPrizeData {
    std::vector<BaoXiangBoxPrize> list;  // one card each, in card order
    BaoXiangBoxPrizeCost cost;
};
MJ_RECORD(BaoXiangBoxPrizeData, list, cost)
using BaoXiangBoxPrizeRet = ApiReply<BaoXiangBoxPrizeData>;
using BaoXiangRefreshRet = BaoXiangBoxPrizeRet;

struct BaoXiangRewardData {
    std::optional<BaoXiangBoxPrize> list;  // the prize won: one object
    std::optional<BaoXiangUserJd> jd;      // progress after the opening
};
MJ_RECORD(BaoXiangRewardData, list, jd)
using BaoXiangRewardRet = ApiReply<BaoXiangRewardData>;

class BaoXiangManager {
  public:
    static constexpr const char* kCom = "BaoXiang";
    static constexpr float kCheckSeconds = 0.5f;
    static constexpr int kMaxCheckRetries = 10;
    static constexpr const char* kRefreshFailed = "宝箱刷新失败。";
    static constexpr const char* kTableFrame = "uiGameMain";
    // Kinds of progress request (not sent; they say who asked).
    static constexpr int kOnEntry = 1, kOnReconnect = 2, kAfterSettlement = 3;

    std::vector<BaoXiangBoxInfo> BoxInfoList;
    std::vector<BaoXiangJdConf> JdConfList;
    std::optional<BaoXiangBoxPrizeData> BoxPrizeData;
    std::optional<BaoXiangUserJd> UserJd;
    int Done = 0;
    int Need = 0;
    bool isReqBoxInfo = false, isReqJdConf = false, isReqUserJd = false, isReqBoxPrize = false,
         isReqGetReward = false;
    int initIconTryTime = 0;

    // The singleton; its creation subscribes it to room entries and reconnects for the process.
    [[nodiscard]] static BaoXiangManager& Self();

    // The icon and the panel, made from their templates on first use (null while there is no
    // form manager or template). The panel and icon call back into the manager.
    [[nodiscard]] static BaoXiangIcon* Icon();
    [[nodiscard]] static UIFrmBaoXiang* Frm();

    // After a game login in the lobby: the catalogue, then the stage table.
    void Init();
    void getBoxInfo();
    void getJdConf();
    // Progress of the current room's box; type says who asked and changes nothing.
    void getUserJd(int type);
    // The prize list; isShow lays the panel's cards out again when it arrives.
    void getBoxPrize(bool isShow);
    // Opens the box with the chosen card.
    void getReward(int idx);
    // A new prize list, paid for by the player; the panel always gets an answer.
    void refresh();

    [[nodiscard]] const BaoXiangBoxInfo* getBoxInfoCurRoom() const;
    [[nodiscard]] const BaoXiangBoxInfo* getBoxInfoById(int id) const;
    [[nodiscard]] const BaoXiangJdConf* getJdConfByIdAndGroup(int id, int group) const;
    [[nodiscard]] const BaoXiangJdConf* getJdConfById(int id) const;
    // False (and nothing changed) when the progress names a stage the table lacks.
    bool SetDoneNeed();
    // Puts the icon and the panel under the table's frame.
    void SetParent(eng::Node* parent);

    [[nodiscard]] bool IsInited() const { return !BoxInfoList.empty() && !JdConfList.empty(); }
    [[nodiscard]] bool IsOverMaxTime() const { return UserJd && UserJd->num1 == 0; }
    [[nodiscard]] bool IsReqGetReward() const { return isReqGetReward; }
    void SetIsReqGetReward(bool on) { isReqGetReward = on; }

    // The check after entering a room: waits for the catalogue, then fetches progress and prizes.
    eng::Task initIcon(int type);
    // Starts initIcon on a long-lived object (the form manager, else the platform's task owner).
    void StartInitIcon(int type);

    // Back to a new manager, for tests.
    static void ResetForTest();

  private:
    friend class rewards::Single<BaoXiangManager>;
    BaoXiangManager();
    [[nodiscard]] bool FieldsForCurrentBox(eng::HttpFields& fields) const;
    void ShowIcon();

    std::vector<eng::Subscription> subscriptions_;
};

}  // namespace mj
