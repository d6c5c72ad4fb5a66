/*
 * Builds small forms from JSON templates and real prefabs, drives them with hand-counted frames,
 * and checks depth bands, one visible form per layer, the shared back collider, hide callbacks and
 * the timing of tips and toasts. The fixture resets the scene, clock, form statics and resource
 * roots before each test, then hangs a parent node for forms under a new UI root. Time passes only
 * through Frames, so no test waits on the real clock. TipsTest reuses that stage with the shipped
 * tip prefab.
 */
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/io/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/root.h"
#include "engine/ui/templates.h"
#include "engine/ui/widget.h"
#include "ui/dialogs/all_succes_tips.h"
#include "ui/dialogs/ui_frm_tips.h"
#include "ui/form/ui_frm_base.h"
#include "ui/ui_forms.h"

namespace mj {
namespace {

struct TestForm : UIFrmBase {};
// Registration runs as this constant is initialised. Without it the "TestForm" type written into
// Make's templates would have no component behind it.
[[maybe_unused]] const bool kRegistered = UIFrmBase::RegisterForm<TestForm>("TestForm");

class FormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::SceneManager::Reset();
        eng::Clock::Reset();
        UIFrmBase::ResetForTests();
        RegisterUIForms();
        eng::Resources::ClearRoots();
        eng::Resources::AddRoot(std::filesystem::path(MJ_BUILD_DIR) / "assets");
        eng::Resources::AddRoot(std::filesystem::path(MJ_SOURCE_DIR) / "assets");
        root_ = eng::UIRoot::Create();
        formRoot_ = eng::Node::Create("forms", root_->content());
    }
    void TearDown() override { eng::SceneManager::Reset(); }

    // A form of the given layer with some inner panels, made from a template as the game makes them.
    TestForm* Make(const std::string& name, const std::string& layer, bool backCollider = true,
                   int innerPanels = 0) {
        std::string children;
        for (int i = 0; i < innerPanels; ++i) {
            // The comma goes before each panel but the first, so innerPanels = 3 gives p0, p1 and
            // p2 as a valid JSON list and 0 leaves the list empty.
            children += std::string(i ? "," : "") + R"({"name": "p)" + std::to_string(i) +
                        R"(", "components": [{"type": "UIPanel"}]})";
        }
        const std::string json = R"({"name": ")" + name + R"(", "components": [{"type": "UIPanel"},
            {"type": "TestForm", "uilayer": ")" +
                                 layer + R"(", "haveBackCollider": )" + (backCollider ? "true" : "false") +
                                 R"(}], "children": [)" + children + "]}";
        eng::Node* n = eng::UITemplate::FromText(json, name);
        EXPECT_NE(n, nullptr);
        auto* f = n->GetComponent<TestForm>();
        f->SetParent(formRoot_);
        return f;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Loop::Step(eng::Loop::kFrameSeconds);
    }

    eng::UIRoot* root_ = nullptr;
    eng::Node* formRoot_ = nullptr;
};

TEST_F(FormTest, InitHandsOutDepthsFromTheLayerBand) {
    TestForm* a = Make("A", "Game", true, 3);
    TestForm* b = Make("B", "Game");
    EXPECT_FALSE(a->Visible());  // every form starts hidden
    // A takes 400 and its inner panels 401 to 403; 404 stays free, so B starts at 405. The other
    // layers count from their own base, which is why N and G are not pushed up by the Game forms.
    EXPECT_EQ(a->panel->depth(), 400);
    EXPECT_EQ(a->node()->Find("p2")->GetComponent<eng::UIPanel>()->depth(), 403);
    EXPECT_EQ(b->panel->depth(), 405);  // one spare depth after A
    EXPECT_EQ(Make("N", "None")->panel->depth(), 200);
    EXPECT_EQ(Make("G", "BackGround")->panel->depth(), 0);
}

TEST_F(FormTest, ShowingHidesTheOthersOfItsLayerOnly) {
    TestForm* a = Make("A", "Game");
    TestForm* b = Make("B", "Game");
    TestForm* msg = Make("M", "MsgBox");
    TestForm* n1 = Make("N1", "None");
    TestForm* n2 = Make("N2", "None");
    int aHidden = 0;
    a->Show();
    msg->Show();
    (void)a->eventFrmHide.Subscribe([&] { ++aHidden; });
    b->Show();
    EXPECT_FALSE(a->Visible());
    EXPECT_TRUE(b->Visible());
    EXPECT_TRUE(msg->Visible());
    EXPECT_EQ(aHidden, 1);
    a->Hide();  // already hidden: nothing, and no callback
    EXPECT_EQ(aHidden, 1);
    n1->Show();
    n2->Show();
    // Forms of layer None do not hide one another, unlike those of Game above.
    EXPECT_TRUE(n1->Visible());
    EXPECT_TRUE(n2->Visible());
}

TEST_F(FormTest, BackColliderFollowsTheTopmostFormThatWantsIt) {
    TestForm* a = Make("A", "Game");
    TestForm* b = Make("B", "MsgBox");
    TestForm* plain = Make("P", "Oper", false);
    a->Show();
    b->Show();
    ASSERT_NE(UIFrmBase::backImg(), nullptr);
    // The collider lies one depth below the form that owns it: 799 under the MsgBox form, and 399
    // once it falls back to A at 400.
    EXPECT_EQ(UIFrmBase::backImg()->depth(), 799);
    plain->Show();
    plain->Hide();  // does not own it: nothing moves
    EXPECT_EQ(UIFrmBase::backImg()->depth(), 799);
    b->Hide();
    EXPECT_EQ(UIFrmBase::backImg()->depth(), 399);
    EXPECT_EQ(UIFrmBase::backObj(), a->node());
    a->Hide();
    EXPECT_FALSE(UIFrmBase::backImg()->node()->activeSelf());
}

TEST_F(FormTest, HideCallbacksFireOnceAndCannotReshow) {
    TestForm* a = Make("A", "Game");
    a->Show();
    int fired = 0, late = 0;
    (void)a->eventFrmHide.Subscribe([&] {
        ++fired;
        a->Show();                                         // the node is still active: no effect
        (void)a->eventFrmHide.Subscribe([&] { ++late; });  // cleared with the rest
    });
    a->Hide();
    EXPECT_FALSE(a->Visible());
    a->Show();
    a->Hide();
    // Both callbacks went with the first hide, so the second Hide finds none to call.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(late, 0);
}

class TipsTest : public FormTest {
  protected:
    UIFrmTips* Tips() {
        eng::Node* n = eng::UITemplate::Instantiate("UIPrefabs/UIFrmTips");
        EXPECT_NE(n, nullptr);
        auto* t = n->GetComponent<UIFrmTips>();
        t->SetParent(formRoot_);
        return t;
    }
};

TEST_F(TipsTest, ALaterTextKeepsTheRunningHide) {
    UIFrmTips* t = Tips();
    t->Show("正在连接", 3.0f);
    Frames(30);
    t->Show("正在登录");
    EXPECT_EQ(t->txtVal, "正在登录");
    // 30 + 55 = 85 frames is still short of three seconds and 95 is past them, about thirty frames
    // to a second. Had the second Show restarted a three-second hide, the tip would still be up at
    // frame 95.
    Frames(55);
    EXPECT_TRUE(t->Visible());
    Frames(10);
    EXPECT_FALSE(t->Visible());
}

TEST_F(TipsTest, PartSecondsRoundUpAndCountDownShowsTheRest) {
    UIFrmTips* t = Tips();
    t->Show("请稍候", 2.5f, true, true);
    EXPECT_EQ(t->rootPos.lock()->localPosition().y, -UIFrmTips::kLoweredBy);
    Frames(35);
    // The countdown moves in whole seconds: after 35 frames one step has passed, leaving 2.5 - 1 =
    // 1.5.
    EXPECT_EQ(t->txtVal, "请稍候  [ffff00]1.5[-]");
    Frames(50);
    EXPECT_TRUE(t->Visible());  // 2.5 s hides after three whole steps
    Frames(10);
    EXPECT_FALSE(t->Visible());
    EXPECT_FALSE(t->isdaojishi);
}

TEST_F(TipsTest, DotsAndSpinnerStepEveryTenthOfASecond) {
    UIFrmTips* t = Tips();
    t->Show("加载中");
    std::vector<std::string> texts;
    // Collects a text only when it changes, so the check does not hang on the exact frame of a
    // step. The limit of 30 frames ends the loop if the dots stand still, and the size check then
    // fails.
    for (int i = 0; i < 30 && texts.size() < 7; ++i) {
        const std::string before = t->txtMsg->text();
        Frames(1);
        if (t->txtMsg->text() != before) texts.push_back(t->txtMsg->text());
    }
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0], "加载中.");
    EXPECT_EQ(texts[5], "加载中......");
    // Six dots are the most; the seventh step starts again from one.
    EXPECT_EQ(texts[6], "加载中.");

    // A text that ends in an ellipsis of its own trails only the animated dots.
    t->Show("正在加载牌桌…");
    Frames(3);
    // rfind from position 0 is a prefix test. Had the text kept its own ellipsis, that character
    // would stand where the first animated dot is expected.
    EXPECT_EQ(t->txtMsg->text().rfind("正在加载牌桌.", 0), 0u) << t->txtMsg->text();
    EXPECT_EQ(UIFrmTips::WithoutEllipsis("请稍候..."), "请稍候");
}

TEST_F(FormTest, AToastWithoutTextStaysUntilItsCloseButton) {
    eng::Node* n = eng::UITemplate::Instantiate("UIPrefabs/AllSuccesTips");
    ASSERT_NE(n, nullptr);
    auto* toast = n->GetComponent<AllSuccesTips>();
    toast->SetParent(formRoot_);
    toast->Show("", 2);
    // 120 frames are about four seconds, twice the time passed to Show, so a toast that obeyed it
    // would be gone.
    Frames(120);
    ASSERT_TRUE(toast->Visible());
    eng::Node* close = n->Find("btnClose");
    ASSERT_NE(close, nullptr);
    close->GetComponent<eng::UIButton>()->onClick.Raise();
    EXPECT_FALSE(toast->Visible());
}

}  // namespace
}  // namespace mj
