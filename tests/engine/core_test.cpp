/*
 * Tests the engine's core without a window: the node tree, component life cycle, tasks, events,
 * scenes and named timers. Time moves only when a test steps the loop by a fixed frame length, so
 * waits and timers give the same result on every run. Scenes, clock and timers are global, which
 * is why the fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/loop.h"
#include "engine/core/scene.h"
#include "engine/core/timers.h"

namespace eng {
namespace {

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Reset();
        Clock::Reset();
        Timers::Clear();
    }
    void TearDown() override { SceneManager::Reset(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Loop::Step(Loop::kFrameSeconds);
    }
};

// Writes each life-cycle call to a log owned by the test, which has to outlive the node. The tag
// tells several recorders apart.
struct Recorder : Component {
    Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
    std::vector<std::string>* log;
    std::string tag;
    void Awake() override { log->push_back(tag + ":awake"); }
    void OnEnable() override { log->push_back(tag + ":enable"); }
    void Start() override { log->push_back(tag + ":start"); }
    void Update() override { log->push_back(tag + ":update"); }
    void OnDisable() override { log->push_back(tag + ":disable"); }
    void OnDestroy() override { log->push_back(tag + ":destroy"); }
};

TEST_F(CoreTest, LifecycleFollowsActivation) {
    std::vector<std::string> log;
    Node* root = Node::Create("root");
    root->SetActive(false);
    Node* child = Node::Create("child", root);
    child->AddComponent<Recorder>(&log, "c");
    EXPECT_TRUE(log.empty());  // Awake waits for the first activation
    root->SetActive(true);
    Frames(1);
    root->SetActive(false);
    root->Destroy();
    // Destroy takes effect by the end of a frame, so one more step is run before the log is
    // compared.
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update", "c:disable",
                                             "c:destroy"}));
}

TEST_F(CoreTest, ChildPathsAndTransforms) {
    Node* a = Node::Create("a");
    Node* b = Node::Create("b", a);
    Node* c = Node::Create("c", b);
    EXPECT_EQ(a->Find("b/c"), c);
    EXPECT_EQ(a->Find("b/x"), nullptr);
    EXPECT_EQ(c->Path(), "a/b/c");
    EXPECT_EQ(SceneManager::Find("a/b/c"), c);
    a->SetLocalPosition({1, 2, 3});
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({1, 0, 0});
    // The parent's scale applies to the child's offset: 1 + 2 * 1 = 3.
    EXPECT_FLOAT_EQ(c->position().x, 3.0f);
    a->SetLocalEuler({0, 90, 0});
    const glm::vec3 e = a->localEuler();
    EXPECT_NEAR(e.y, 90.0f, 1e-3);
    // A 90 degree turn about y takes +x to -z in this convention (left-handed view: right to back).
    EXPECT_NEAR(c->position().x, 1.0f, 1e-4);
    // The scaled offset of 2 along x now points to -z, so x is back at a's 1 and z is 3 - 2 = 1.
    EXPECT_NEAR(c->position().z, 1.0f, 1e-4);
    // With true the node keeps its world position when it leaves its parent, so z stays 1.
    c->SetParent(nullptr, true);
    EXPECT_NEAR(c->position().z, 1.0f, 1e-4);
}

struct SelfHider : Component {
    int steps = 0;
    Task Run() {
        ++steps;
        co_await NextFrame();
        ++steps;
        node()->SetActive(false);  // ends this very task, at its next suspension
        // Still runs: hiding the node does not cut off the step in progress, so the count reaches
        // 3.
        ++steps;
        co_await NextFrame();
        ++steps;  // never reached
    }
};

TEST_F(CoreTest, TaskThatHidesItsOwnNodeEndsSafely) {
    Node* n = Node::Create("n");
    auto* h = n->AddComponent<SelfHider>();
    h->StartTask(h->Run());
    EXPECT_EQ(h->steps, 1);  // the first step runs inside StartTask
    Frames(3);
    EXPECT_EQ(h->steps, 3);
    EXPECT_EQ(TaskScheduler::Count(), 0u);
    // Showing the node again does not bring the ended task back; it would have to be started anew.
    n->SetActive(true);
    Frames(2);
    EXPECT_EQ(h->steps, 3);
}

struct Waiter : Component {
    std::vector<double> stamps;
    Task Inner() {
        co_await Seconds(0.5f);
        stamps.push_back(Clock::Now());
    }
    Task Outer() {
        // Awaiting a task runs it to its end first, so the second wait starts only after the first
        // stamp.
        co_await Inner();
        co_await Seconds(1.0f);
        stamps.push_back(Clock::Now());
    }
};

TEST_F(CoreTest, NestedTasksWaitGameTime) {
    Node* n = Node::Create("n");
    auto* w = n->AddComponent<Waiter>();
    w->StartTask(w->Outer());
    // Has to cover more than the 1.5 seconds that both waits take together.
    Frames(60);
    ASSERT_EQ(w->stamps.size(), 2u);
    // A wait can end only on a frame, so it may be up to one frame late.
    EXPECT_NEAR(w->stamps[0], 0.5, Loop::kFrameSeconds + 1e-6);
    EXPECT_NEAR(w->stamps[1] - w->stamps[0], 1.0, Loop::kFrameSeconds + 1e-6);
}

TEST_F(CoreTest, HandlerThatUnsubscribesDuringRaise) {
    Event<int> ev;
    std::vector<int> calls;
    SubscriptionId second = 0;
    // The handler captures first by reference and reads it only during a raise, when Subscribe has
    // already returned the id.
    SubscriptionId first = ev.Subscribe([&](int v) {
        calls.push_back(v);
        ev.Unsubscribe(first);
        ev.Unsubscribe(second);  // removed before its turn: not called in this raise
        (void)ev.Subscribe([&](int w) { calls.push_back(100 + w); });
    });
    second = ev.Subscribe([&](int v) { calls.push_back(-v); });
    // Raise(1) records 1, and the handler added meanwhile is not called until the next raise.
    // Raise(2) then reaches only that one, which records 100 + 2.
    ev.Raise(1);
    ev.Raise(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 102}));
}

TEST_F(CoreTest, ReplyAfterOwnerIsGoneIsDropped) {
    Node* n = Node::Create("n");
    std::vector<std::string> log;
    Ref<Recorder> ref(n->AddComponent<Recorder>(&log, "x"));
    // The reply holds a Ref instead of a bare pointer, because the component may be destroyed
    // before the reply arrives; get() then returns null.
    std::function<void()> reply = [ref] {
        if (auto* live = ref.get()) live->tag = "answered";
    };
    n->Destroy();
    Frames(1);
    EXPECT_EQ(ref.get(), nullptr);
    reply();  // must not touch freed memory
}

TEST_F(CoreTest, ScenesReplaceButKeepPersistentObjects) {
    SceneManager::Register("A", [](Scene&) {
        Node::Create("fromA");
        SceneManager::DontDestroyOnLoad(Node::Create("keeper"));
    });
    SceneManager::Register("B", [](Scene&) { Node::Create("fromB"); });
    ASSERT_TRUE(SceneManager::Load("A"));
    EXPECT_NE(SceneManager::Find("fromA"), nullptr);
    // A plain load replaces the current scene, so fromA goes, while keeper was taken out of it by
    // DontDestroyOnLoad.
    SceneManager::Load("B");
    EXPECT_EQ(SceneManager::Find("fromA"), nullptr);
    EXPECT_NE(SceneManager::Find("keeper"), nullptr);
    bool done = false;
    // The load and its callback wait for the next frame. Additive mode leaves B's nodes in place
    // beside the new ones.
    SceneManager::LoadAsync("A", SceneManager::Mode::Additive, [&] { done = true; });
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_NE(SceneManager::Find("fromB"), nullptr);
    EXPECT_NE(SceneManager::Find("fromA"), nullptr);
    EXPECT_FALSE(SceneManager::Load("missing"));
}

TEST_F(CoreTest, NamedTimersRepeatAndReplace) {
    int a = 0, b = 0;
    Timers::Start("tick", 1.0f, [&] { ++a; });
    // One frame more than a second's worth, so that rounding in the summed frame times cannot hold
    // back the tick.
    Frames(31);
    EXPECT_EQ(a, 1);
    Timers::Start("tick", 0.5f, [&] { ++b; });  // same name: replaces
    // The same span now holds two ticks of 0.5 s, and the replaced callback no longer runs.
    Frames(31);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    Timers::Stop("tick");
    Frames(31);
    EXPECT_EQ(b, 2);
}

TEST_F(CoreTest, RandomIsReproducibleWhenSeeded) {
    Random::Seed(7);
    std::vector<int> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(0, 100));
    Random::Seed(7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(0, 100), first[static_cast<std::size_t>(i)]);
    // With equal ends the range is empty, and that end itself is returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace eng
