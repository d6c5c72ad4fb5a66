/*
 * Holds what the server's replies say about the treasure boxes and passes it on to the icon and
 * the panel. Entering a room or reconnecting starts a timed check, which waits for both catalogue
 * lists and then asks for progress and prizes. A progress record becomes Done and Need through
 * SetDoneNeed, and the icon is shown when that succeeds. Requests about a box name it by the
 * current room, so outside a room with a box they are not sent. The open-box flag outlasts its
 * reply and is released by the panel.
 */
#include "hall_features/treasure_box/bao_xiang_manager.h"

#include <algorithm>

#include "data/room.h"
#include "engine/core/log.h"
#include "engine/ui/templates.h"
#include "hall_features/rewards/reward_parts.h"
#include "hall_features/treasure_box/bao_xiang_icon.h"
#include "hall_features/treasure_box/ui_frm_bao_xiang.h"
#include "net/message_logic.h"
#include "platform/platform_services.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

namespace {

// The icon and panel references live outside the manager, so a new manager would find the old
// nodes; ResetForTest therefore empties both slots itself.
eng::Ref<BaoXiangIcon>& IconSlot() {
    static eng::Ref<BaoXiangIcon> icon;
    return icon;
}
eng::Ref<UIFrmBaoXiang>& FrmSlot() {
    static eng::Ref<UIFrmBaoXiang> frm;
    return frm;
}

// A component made from a template under the form root, kept across scene loads with it.
template <class T>
T* MakeFromTemplate(const char* path) {
    eng::Node* root = rewards::FormRoot();
    if (!root) return nullptr;
    eng::Node* n = eng::UITemplate::Instantiate(path, root);
    if (!n) return nullptr;
    if (auto* c = n->GetComponent<T>()) return c;
    eng::Log::Error("BaoXiangManager: template {} carries no {}", path, typeid(T).name());
    // The node was already put under the form root, so it is removed again. The slot stays empty
    // and the next call tries afresh.
    n->Destroy();
    return nullptr;
}

// The component kept in slot; made from its template, switched off, while slot holds none.
template <class T>
T* Kept(eng::Ref<T>& slot, const char* path) {
    if (!slot) {
        if (auto* made = MakeFromTemplate<T>(path)) {
            // Made switched off, because a first use may come from SetParent or Hide, long before
            // there is anything to show.
            made->node()->SetActive(false);
            slot = eng::Ref<T>(made);
        }
    }
    return slot.get();
}

}  // namespace

BaoXiangManager& BaoXiangManager::Self() {
    return rewards::Single<BaoXiangManager>::Get();
}

BaoXiangManager::BaoXiangManager() {
    using net::MessageLogic;
    subscriptions_.emplace_back(MessageLogic::event_DecodeMsg_2_11,
                                [this](int ret, int opt, const CurrRoomInfo&, const std::string&) {
                                    if (ret == 1 && opt == 1) StartInitIcon(kOnEntry);
                                });
    subscriptions_.emplace_back(MessageLogic::event_DecodeMsg_2_99, [this] { StartInitIcon(kOnReconnect); });
}

void BaoXiangManager::ResetForTest() {
    rewards::Single<BaoXiangManager>::Forget();
    // The nodes are destroyed while the slots still refer to them; emptying the slots first would
    // lose the way to them.
    if (auto* i = IconSlot().get()) i->node()->Destroy();
    if (auto* f = FrmSlot().get()) f->node()->Destroy();
    IconSlot() = {};
    FrmSlot() = {};
}

BaoXiangIcon* BaoXiangManager::Icon() {
    return Kept(IconSlot(), "UIPrefabs/BaoXiangIcon");
}

UIFrmBaoXiang* BaoXiangManager::Frm() {
    return Kept(FrmSlot(), "UIPrefabs/UIFrmBaoXiang");
}

void BaoXiangManager::SetParent(eng::Node* parent) {
    if (auto* icon = Icon()) icon->SetParent(parent);
    // The panel's own SetParent also hides it, so a move to another parent closes an open panel.
    if (auto* frm = Frm()) frm->SetParent(parent);
}

void BaoXiangManager::ShowIcon() {
    if (auto* icon = Icon()) icon->Show();
}

// ---- catalogue

void BaoXiangManager::Init() {
    getBoxInfo();
    getJdConf();
}

void BaoXiangManager::getBoxInfo() {
    rewards::SendOnce<BaoXiangBoxInfoRet>(isReqBoxInfo, kCom, "getBoxInfo", {},
                                          "BaoXiangManager.getBoxInfoCallback",
                                          [this](BaoXiangBoxInfoRet ret) {
                                              // A reply without a list leaves the earlier one in
                                              // place. IsInited needs both this list and the stage
                                              // table to be non-empty.
                                              if (ret.data && ret.data->list) BoxInfoList = *ret.data->list;
                                          });
}

void BaoXiangManager::getJdConf() {
    rewards::SendOnce<BaoXiangJdConfRet>(isReqJdConf, kCom, "getJdConf", {},
                                         "BaoXiangManager.getJdConfCallback", [this](BaoXiangJdConfRet ret) {
                                             if (ret.data && ret.data->list) JdConfList = *ret.data->list;
                                         });
}

// ---- the current room's box

const BaoXiangBoxInfo* BaoXiangManager::getBoxInfoCurRoom() const {
    const RoomType* room = Room::GetCurrRoomType();
    if (!room) return nullptr;
    // The first box with the room's index wins. The pointer returned leads into BoxInfoList and
    // ends with the next catalogue reply that replaces the list, so look it up anew instead of
    // keeping it.
    auto it = std::find_if(BoxInfoList.begin(), BoxInfoList.end(),
                           [&](const BaoXiangBoxInfo& b) { return b.roomid == room->RoomIndex; });
    return it == BoxInfoList.end() ? nullptr : &*it;
}

const BaoXiangBoxInfo* BaoXiangManager::getBoxInfoById(int id) const {
    auto it = std::find_if(BoxInfoList.begin(), BoxInfoList.end(),
                           [&](const BaoXiangBoxInfo& b) { return b.id == id; });
    return it == BoxInfoList.end() ? nullptr : &*it;
}

const BaoXiangJdConf* BaoXiangManager::getJdConfByIdAndGroup(int id, int group) const {
    // Stage numbers count within a group, so the id alone could match a row of another box's
    // group.
    auto it = std::find_if(JdConfList.begin(), JdConfList.end(),
                           [&](const BaoXiangJdConf& c) { return c.group == group && c.id == id; });
    return it == JdConfList.end() ? nullptr : &*it;
}

// The argument is ignored: the stage comes from the player's record and the group from the room's
// box. With num1 2 and group3 5 this finds the row with id 2 in group 5.
const BaoXiangJdConf* BaoXiangManager::getJdConfById(int) const {
    const BaoXiangBoxInfo* box = getBoxInfoCurRoom();
    if (!UserJd || !box) return nullptr;
    return getJdConfByIdAndGroup(UserJd->num1, box->group3);
}

bool BaoXiangManager::SetDoneNeed() {
    // Stage 0 means the day's boxes are used up, so it is settled before the table lookup and
    // counts as success, which lets the icon show 0 of 0.
    if (UserJd && UserJd->num1 == 0) {
        Done = Need = 0;
        return true;
    }
    const BaoXiangJdConf* stage = getJdConfById(0);
    if (!stage) {
        // Done, Need and the icon keep what they showed.
        eng::Log::Error("BaoXiangManager.SetDoneNeed: StackTrace=, Message=no stage {} in the box's group",
                        UserJd ? UserJd->num1 : -1);
        return false;
    }
    Need = stage->val1;
    // UserJd is set here, since getJdConfById returns null without it. Progress is capped at the
    // need: val 12 with val1 10 gives 10 of 10, val 4 gives 4 of 10.
    Done = std::min(UserJd->val, Need);
    return true;
}

bool BaoXiangManager::FieldsForCurrentBox(eng::HttpFields& fields) const {
    const BaoXiangBoxInfo* box = getBoxInfoCurRoom();
    if (!box) return false;
    fields.emplace_back("boxid", std::to_string(box->id));
    return true;
}

void BaoXiangManager::getUserJd(int) {
    eng::HttpFields fields;
    // Both tests come before the flag is raised. Raising it and then finding no box would leave it
    // set with no reply to clear it.
    if (isReqUserJd || !FieldsForCurrentBox(fields)) return;
    isReqUserJd = true;
    rewards::SendApi(
        kCom, "getUserJd", std::move(fields),
        [this](int status, const std::string& msg, const std::string& text) {
            // Lowered before the reply is read, so that a failed or empty reply does not block the
            // next request.
            isReqUserJd = false;
            auto ret = rewards::ReadNeeded<BaoXiangUserJdRet>(status, msg, text,
                                                              "BaoXiangManager.getUserJdCallback");
            if (!ret) return;
            if (!ret->data || !ret->data->jd) {
                eng::Log::Error("BaoXiangManager.getUserJdCallback: StackTrace=, Message=no progress");
                return;
            }
            UserJd = *ret->data->jd;
            // An unknown stage leaves the icon as it is, though UserJd already holds the new
            // record.
            if (SetDoneNeed()) ShowIcon();
        });
}

void BaoXiangManager::getBoxPrize(bool isShow) {
    eng::HttpFields fields;
    if (isReqBoxPrize || !FieldsForCurrentBox(fields)) return;
    isReqBoxPrize = true;
    rewards::SendApi(kCom, "getBoxPrize", std::move(fields),
                     [this, isShow](int status, const std::string& msg, const std::string& text) {
                         isReqBoxPrize = false;
                         auto ret = rewards::ReadNeeded<BaoXiangBoxPrizeRet>(
                             status, msg, text, "BaoXiangManager.getBoxPrizeCallback");
                         if (!ret || !ret->data) return;
                         BoxPrizeData = std::move(*ret->data);
                         // The check after room entry passes false and merely stores the prizes;
                         // the panel's OK button passes true to have its cards laid out from the
                         // new list.
                         if (isShow) {
                             if (auto* frm = Frm()) frm->ShowCallback();
                         }
                     });
}

void BaoXiangManager::getReward(int idx) {
    eng::HttpFields fields;
    if (isReqGetReward || !FieldsForCurrentBox(fields)) return;
    isReqGetReward = true;
    rewards::SendApi(
        kCom, "getReward", std::move(fields),
        [this, idx](int status, const std::string& msg, const std::string& text) {
            // Each failing path must come through here: no reward scene follows, so nothing else
            // in this exchange would lower the flag, and further card presses would send nothing.
            auto fail = [this](const std::string& why) {
                isReqGetReward = false;
                eng::Log::Error("BaoXiangManager.getRewardCallback: StackTrace=, Message={}", why);
            };
            if (status != 0 || text.empty()) return fail(eng::Log::Excerpt(msg));
            auto ret = rewards::ReadReply<BaoXiangRewardRet>(text, "BaoXiangManager.getRewardCallback");
            if (!ret) return fail("the reply does not map");
            if (!ret->data || !ret->data->list || !ret->data->jd) return fail("no prize in the reply");
            // Progress moves on before the scene starts, but BoxPrizeData still holds the list the
            // player chose from. The panel needs that old list to turn over the remaining cards.
            UserJd = *ret->data->jd;
            if (SetDoneNeed()) ShowIcon();
            // The flag stays set through the reward on screen; the panel clears it.
            if (auto* frm = Frm()) frm->ShowReward(idx, *ret->data->list);
        });
}

void BaoXiangManager::refresh() {
    eng::HttpFields fields;
    if (!FieldsForCurrentBox(fields)) return;
    rewards::SendApi(kCom, "refresh", std::move(fields),
                     [this](int status, const std::string& msg, const std::string& text) {
                         // Code 0 makes the panel lay out its cards again; any other code makes it
                         // show the text.
                         auto answer = [](int ret, const std::string& m) {
                             if (auto* frm = Frm()) frm->RefreshCallback(ret, m);
                         };
                         if (status != 0) return answer(status, msg);
                         // Success without a body keeps the prizes already held.
                         if (text.empty()) return answer(0, msg);
                         auto ret =
                             rewards::ReadReply<BaoXiangRefreshRet>(text, "BaoXiangManager.refreshCallback");
                         if (!ret) return answer(1, kRefreshFailed);
                         // Stored before the answer, because the panel draws its cards from
                         // BoxPrizeData as soon as it gets code 0.
                         if (ret->data) BoxPrizeData = std::move(*ret->data);
                         answer(0, msg);
                     });
}

// ---- after entering a room

void BaoXiangManager::StartInitIcon(int type) {
    // The table's frame is the icon's home; it is hidden until the progress reply shows it.
    if (UIManage::Exists()) {
        if (UIFrmBase* frame = UIManage::Self().GetFrmByName(kTableFrame)) {
            // Skipped when the icon already sits under this frame, so that a repeated entry does
            // not reset the panel's place and close it.
            if (BaoXiangIcon* icon = Icon(); icon && icon->node()->parent() != frame->node())
                SetParent(frame->node());
        }
    }
    if (auto* icon = Icon()) icon->Hide();
    eng::Component* owner =
        UIManage::Exists() ? static_cast<eng::Component*>(&UIManage::Self()) : PlatformServices::TaskOwner();
    // Without an owner the check is not started.
    if (owner) owner->StartTask(initIcon(type));
}

eng::Task BaoXiangManager::initIcon(int type) {
    for (;;) {
        co_await eng::Seconds(kCheckSeconds);
        eng::Log::Info("BaoXiangManager.initIcon: type={}, IsInited={}, initIconTryTime={}", type, IsInited(),
                       initIconTryTime);
        if (IsInited()) {
            initIconTryTime = 0;
            getUserJd(type);
            getBoxPrize(false);
            co_return;
        }
        // Starting from a count of 0, ten failed checks go round again and the eleventh ends the
        // task, about 5.5 seconds after it began at 0.5 seconds a check.
        if (++initIconTryTime > kMaxCheckRetries) co_return;
    }
}

}  // namespace mj
