#pragma once
// The task form: the two task lists of the task table and the achievements, one tab each. A task
// row shows its reward and, by the player's state, a go button, a claim button or the finished
// mark; an achievement row the progress towards its next level. The activity form lists the
// fixed activities, each opening another feature. Rows are made on demand and kept.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "engine/ui/controls.h"
#include "engine/ui/label.h"
#include "engine/ui/sprites.h"
#include "ui/form/ui_frm_base.h"

namespace mj {

class UITaskItem : public eng::Component {
  public:
    eng::Ref<eng::UILabel> lbTaskName, lbTaskDesc, lbTaskPrizeVal, lbTaskFinish;
    eng::NodeRef btnDoTask, btnPrize;
    std::optional<Task> mTask;

    void Init(const Task& t);
    void RefItem(const Task& t) { Init(t); }
    [[nodiscard]] const Task* GetTask() const { return mTask ? &*mTask : nullptr; }
    void btnDoTaskOnClick();
    void btnPrizeOnClick();
};

class UIAchicItem : public eng::Component {
  public:
    eng::Ref<eng::UILabel> lbTaskName, lbTaskDesc, lbTaskPrizeVal, lbTaskFinish;
    eng::Ref<eng::UISprite> sptBack;
    eng::Ref<eng::UISlider> ProgressBar;
    std::optional<Ach> mTask;

    void Init(const Ach& a, const std::string& backName);
};

class UIFrmTask : public UIFrmBase {
  public:
    static constexpr int kTypeNone = 0, kTasks1 = 1, kTasks2 = 2, kAchievements = 3;
    static constexpr float kAchievementGap = 85.0f;
    static constexpr const char* kTaskRowTemplate = "UIPrefabs/Tasks/TaskItem";
    static constexpr const char* kAchievementRowTemplate = "UIPrefabs/Tasks/AchiItem";

    int BeginItemPosX = 0, BeginItemPosY = 0;
    float ItemPosX = 0, ItemPosY = 0, ItemClipOffsetX = 0, ItemClipOffsetY = 0, ItemGap = 80;
    std::vector<eng::Ref<eng::UIToggle>> ToggleTypes;
    eng::NodeRef TaskItemRoot;
    std::vector<eng::Ref<UITaskItem>> itemList;
    std::vector<eng::Ref<UIAchicItem>> AchiList;
    int CurrType = kTypeNone;

    using UIFrmBase::Show;
    void Show() override;
    void OnCheck();
    void ShowTab(int t);
    void SetTaskItemState(const Task& t);
    void btnClose();
};

struct Activity {
    std::int32_t ID = 0;
    std::string Name, Desc, Icon;
    std::int32_t State = 0;
};

class UIActivityItem : public eng::Component {
  public:
    eng::Ref<eng::UILabel> lbTaskName, lbTaskDesc, lbTaskFinish;
    eng::Ref<eng::UITexture> lbTaskImg;
    eng::NodeRef btnDoTask, btnPrize;
    eng::Ref<eng::UISprite> sptBack;
    std::optional<Activity> mTask;

    void Init(const Activity& a);
    void btnDoTaskOnClick();
    void btnPrizeOnClick() {}
};

class UIFrmActivity : public UIFrmBase {
  public:
    static constexpr int kFortune = 1, kVipPack = 2, kShare = 3;
    static constexpr const char* kRowTemplate = "UIPrefabs/Tasks/ActivityItem";

    int BeginItemPosY = 120;
    float ItemScale = 1.0f;
    int ItemHeight = 110;
    eng::NodeRef ActivityItemRoot;
    std::vector<eng::Ref<UIActivityItem>> itemList;
    std::vector<Activity> ActivityList;

    using UIFrmBase::Show;
    void Init() override;
    void Show() override;
    void btnClose();
};

}  // namespace mj
