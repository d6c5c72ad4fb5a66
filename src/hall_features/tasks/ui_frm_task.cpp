/*
 * Shows the task, achievement and activity lists and starts what their buttons ask for. Opening
 * the task form selects the first tab, and ShowTab lays out one of two task lists or the
 * achievements under a shared root. Rows come from RowAt, which reuses what earlier fills made, so
 * each fill must also hide the rows it does not need. A row stores a copy of its entry, and its
 * button handlers act on that copy. Activities are a fixed list built in Init, whose buttons close
 * the form before opening the target.
 */
#include "hall_features/tasks/ui_frm_task.h"

#include "data/game_config.h"
#include "data/player.h"
#include "data/res_helper.h"
#include "data/text_tables.h"
#include "engine/core/log.h"
#include "engine/ui/templates.h"
#include "engine/ui/widget.h"
#include "hall_features/form_parts.h"
#include "ui/lobby/ui_manage.h"
#include "web/pictures.h"

namespace mj {

namespace {

// The states a task row can show. The claimed value is also what a press on the prize button sends
// to the server.
constexpr int kOpen = 0, kClaimable = 1, kClaimed = 2;

std::string Reward(std::int64_t value, int coinKind) {
    return ConstString::Texts().strJiangLi + ":" + std::to_string(value) + ConstString::CoinNameOf(coinKind);
}

// Turns the label component itself on or off, unlike SetShown.
void Switch(const eng::Ref<eng::UILabel>& l, bool on) {
    if (auto* p = l.get()) p->SetEnabled(on);
}

// The i-th row of a list of rows, made from the template when there is none yet.
template <class Row>
Row* RowAt(std::vector<eng::Ref<Row>>& rows, std::size_t i, const char* templ, eng::Node* parent) {
    // An index within the list may hold an empty reference; a new row then goes into that same
    // place. A new index must equal the list's size, so callers count up from 0.
    if (i < rows.size() && rows[i]) return rows[i].get();
    eng::Node* n = eng::UITemplate::Instantiate(templ, parent);
    Row* row = n ? n->GetComponent<Row>() : nullptr;
    if (!row) {
        eng::Log::Error("no row template {}", templ);
        // An instance without the wanted component is destroyed, or it would stay under the parent
        // with no one tracking it.
        if (n) n->Destroy();
        return nullptr;
    }
    if (i < rows.size()) {
        rows[i] = row;
    } else {
        rows.emplace_back(row);
    }
    return row;
}

}  // namespace

// ---- rows ----

void UITaskItem::Init(const Task& t) {
    mTask = t;
    const Player* me = LocalPlayer();
    // Without a player or a task table the task counts as open.
    const int s = me && GameConfig::TaskConfig() ? me->Task.GetTaskState(t.TaskID) : kOpen;
    SetText(lbTaskName, t.TaskName);
    SetText(lbTaskDesc, t.TaskDesc);
    SetText(lbTaskPrizeVal, Reward(t.CoinVal, t.CoinType));
    // The three states exclude one another, so at most one of button, prize button and finished
    // label is visible.
    SetShown(btnDoTask, s == kOpen);
    SetShown(btnPrize, s == kClaimable);
    SetShown(lbTaskFinish, s == kClaimed);
}

void UITaskItem::btnDoTaskOnClick() {
    if (mTask) UIManage::Self().DoTask(mTask->TaskID);
}

void UITaskItem::btnPrizeOnClick() {
    // Asks for the claimed state; the row itself is not changed here.
    if (mTask) UIManage::Self().DoTask2Server(mTask->TaskID, kClaimed);
}

void UIAchicItem::Init(const Ach& a, const std::string& backName) {
    mTask = a;
    SetSprite(sptBack, "shop/" + backName);
    const Player* me = LocalPlayer();
    const achieve* r = me ? me->GetAchieveByID(a.ID) : nullptr;
    // Declared at function level because r may point to it until the end.
    achieve none{a.ID, 0};
    if (!r) r = &none;  // no progress yet: the first level, at nought
    const AchieveType* L = AchieveConfig::GetAchieveType(*r);
    if (!L) {
        // An achievement without a matching level has nothing to show. ShowTab activates the row
        // before calling Init, so this hiding holds.
        node()->SetActive(false);
        return;
    }
    SetText(lbTaskName, L->strName);
    std::string desc = L->strDesc;
    // Puts the progress in place of each asterisk: with a value of 7, "Win * games" becomes "Win 7
    // games". The loop ends because the digits put in contain no asterisk.
    for (std::size_t at; (at = desc.find('*')) != std::string::npos;)
        desc.replace(at, 1, std::to_string(r->val));
    SetText(lbTaskDesc, desc);
    SetText(lbTaskPrizeVal, Reward(L->PrizeVal, L->PrizeType));
    // The bar takes a fraction, so 40 of 100 gives 0.4. A target of 0 counts as full, which avoids
    // a division by zero.
    if (auto* bar = ProgressBar.get())
        bar->SetValue(L->Val > 0 ? static_cast<float>(r->val) / static_cast<float>(L->Val) : 1.0f, false);
    if (r->val < L->Val) {
        // The count in the lobby's red: it sits on a cream row, where yellow would not read.
        SetText(lbTaskFinish, ConstString::Texts().strRenWuJinDu + ":[c4261a]" + std::to_string(r->val) +
                                  "/" + std::to_string(L->Val) + "[-]");
        Switch(lbTaskDesc, true);
    } else {
        // Once the target is reached the description is switched off and the finish label carries
        // the top-level text. Rows are reused, so the other branch has to switch it on again.
        Switch(lbTaskDesc, false);
        SetText(lbTaskFinish, ConstString::Texts().strMaxLevel);
    }
    Switch(lbTaskFinish, true);
    SetShown(lbTaskFinish, true);
}

// ---- the task form ----

void UIFrmTask::Show() {
    UIFrmBase::Show();
    if (!ToggleTypes.empty() && ToggleTypes[0]) ToggleTypes[0]->Set(true, false);
    // Forgetting the current tab makes ShowTab rebuild the list, even if the same tab was open
    // last time.
    CurrType = kTypeNone;
    OnCheck();
}

void UIFrmTask::OnCheck() {
    if (const auto tab = CheckedTab(ToggleTypes)) ShowTab(*tab);
}

void UIFrmTask::ShowTab(int t) {
    // Checking the tab already shown does nothing; a rebuild needs CurrType reset first, as Show
    // does.
    if (t == CurrType) return;
    CurrType = t;
    if (t < kTasks1 || t > kAchievements) return;
    auto root = TaskItemRoot.lock();
    if (!root) return;
    root->SetLocalPosition({ItemPosX, ItemPosY, 0.0f});
    if (auto* panel = root->GetComponent<eng::UIPanel>())
        panel->clipOffset = {ItemClipOffsetX, ItemClipOffsetY};
    if (t != kAchievements) {
        // Tasks and achievements lie under the same root, so the other kind is hidden before this
        // one is laid out.
        for (auto& a : AchiList) SetShown(a, false);
        const mj::TaskConfig* table = GameConfig::TaskConfig();
        const std::vector<Task>* list =
            table ? (t == kTasks1 ? &table->TaskList1 : &table->TaskList2) : nullptr;
        const std::size_t n = list ? list->size() : 0;
        for (std::size_t i = 0; i < n; ++i) {
            UITaskItem* row = RowAt(itemList, i, kTaskRowTemplate, root.get());
            if (!row) break;
            row->node()->SetParent(root.get());
            // Rows go downwards from the start position, ItemGap apart: row 2 sits two gaps below
            // row 0.
            row->node()->SetLocalPosition(
                {static_cast<float>(BeginItemPosX),
                 static_cast<float>(BeginItemPosY) - static_cast<float>(i) * ItemGap, 0.0f});
            row->node()->SetLocalScale(glm::vec3(1.0f));
            row->node()->SetActive(true);
            row->Init((*list)[i]);
        }
        // Both task tabs share itemList: after a tab with five tasks, one with three hides rows 3
        // and 4.
        for (std::size_t i = n; i < itemList.size(); ++i) SetShown(itemList[i], false);
        return;
    }
    for (auto& r : itemList) SetShown(r, false);
    // The achievement list is loaded on first use and kept for later visits.
    if (AchieveConfig::achList.empty()) AchieveConfig::Init();
    for (std::size_t i = 0; i < AchieveConfig::achList.size(); ++i) {
        UIAchicItem* row = RowAt(AchiList, i, kAchievementRowTemplate, root.get());
        if (!row) break;
        row->node()->SetParent(root.get());
        row->node()->SetLocalPosition(
            {static_cast<float>(BeginItemPosX),
             static_cast<float>(BeginItemPosY) - kAchievementGap * static_cast<float>(i), 0.0f});
        row->node()->SetLocalScale(glm::vec3(1.0f));
        row->node()->SetActive(true);
        row->Init(AchieveConfig::achList[i], "bg14");
    }
}

void UIFrmTask::SetTaskItemState(const Task& t) {
    for (auto& r : itemList) {
        UITaskItem* row = r.get();
        // Only the id of t is used; the row is refreshed from its own stored task.
        if (row && row->GetTask() && row->GetTask()->TaskID == t.TaskID) row->RefItem(*row->GetTask());
    }
}

void UIFrmTask::btnClose() {
    Hide();
    UIManage::Self().ShowRoom();
}

// ---- activities ----

void UIActivityItem::Init(const Activity& a) {
    mTask = a;
    SetText(lbTaskName, a.Name);
    SetText(lbTaskDesc, a.Desc);
    // The activity's picture: the one the server left in the data folder, else the built-in one.
    const eng::Ref<eng::UITexture> img = lbTaskImg;
    // The picture at hand is shown straight away, and a later one replaces it only on result 0.
    // The callback holds a reference to the label's picture, not the row, and checks it before
    // use.
    const IconPicture now = web::Pictures::GetTexture(std::string(GameConfig::ActivityImgPath) + a.Icon, "",
                                                      [img](int ret, const web::Picture& late) {
                                                          if (auto* t = img.get(); t && ret == 0)
                                                              ResHelper::ShowPicture(*t, late);
                                                      });
    if (auto* t = lbTaskImg.get()) ResHelper::ShowPicture(*t, now);
    // Activities carry no progress, so only the button that opens them is visible.
    SetShown(lbTaskFinish, false);
    SetShown(btnDoTask, true);
    SetShown(btnPrize, false);
}

void UIActivityItem::btnDoTaskOnClick() {
    if (!mTask) return;
    // Closing also brings the room back, so it has to come before the target opens. An id with no
    // case, or a form that cannot be found, leaves the player in the room.
    if (auto* form = UIManage::Self().GetFrm<UIFrmActivity>()) form->btnClose();
    switch (mTask->ID) {
        case UIFrmActivity::kFortune:
            if (auto* f = UIManage::Self().GetFrmByName("Caishen")) f->Show();
            break;
        case UIFrmActivity::kVipPack:
            UIManage::Self().ShowVIP();
            break;
        case UIFrmActivity::kShare:
            if (auto* f = UIManage::Self().GetFrmByName("UIFrmShare")) f->Show();
            break;
        default:
            break;
    }
}

void UIFrmActivity::Init() {
    UIFrmBase::Init();
    ActivityList = {{kFortune, "拜财神", "拜拜财神沾沾喜，每日财运亨通，惊喜不断！", "icon_1.png", 0},
                    {kVipPack, "每日贵族礼包", "领取当前级别礼包，每日惊喜奖不停！", "icon_2.png", 0}};
    // The setting is read once here, so a change after Init does not add or remove the share
    // entry.
    if (GameConfig::ShareEnable > 0)
        ActivityList.push_back({kShare, "每日分享", "每日分享领取各种奖励", "icon_3.png", 0});
}

void UIFrmActivity::Show() {
    UIFrmBase::Show();
    auto root = ActivityItemRoot.lock();
    if (!root) return;
    root->SetLocalPosition(glm::vec3(0.0f));
    if (auto* panel = root->GetComponent<eng::UIPanel>()) panel->clipOffset = {0.0f, 0.0f};
    for (std::size_t i = 0; i < ActivityList.size(); ++i) {
        UIActivityItem* row = RowAt(itemList, i, kRowTemplate, root.get());
        if (!row) break;
        row->node()->SetParent(root.get());
        // Row i sits i * ItemHeight below the start, so the first row is exactly at BeginItemPosY.
        row->node()->SetLocalPosition(
            {0.0f, static_cast<float>(BeginItemPosY) - static_cast<float>(i) * static_cast<float>(ItemHeight),
             0.0f});
        row->node()->SetLocalScale(glm::vec3(ItemScale));
        row->Init(ActivityList[i]);
        row->node()->SetActive(true);
    }
    // Hides rows beyond the current list, in case it is shorter than at an earlier opening.
    for (std::size_t i = ActivityList.size(); i < itemList.size(); ++i) SetShown(itemList[i], false);
}

void UIFrmActivity::btnClose() {
    Hide();
    UIManage::Self().ShowRoom();
}

}  // namespace mj
