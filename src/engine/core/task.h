#pragma once
// Frame-stepped tasks as C++20 coroutines.
//
//   Task Blink(Node* n) {
//       for (;;) { n->SetActive(!n->activeSelf()); co_await Seconds(0.5f); }
//   }
//   component->StartTask(Blink(node));
//
// A task belongs to the component that started it. Its first step runs inside StartTask; later
// steps run once per frame from the scheduler, after the components' updates. Deactivating the
// owner's node or destroying the owner ends its tasks; a task that hides its own node ends at its
// next suspension, never in the middle of a step. Awaiting another Task runs it as a sub-step.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

class Component;
struct TaskRoot;
using TaskId = std::uint64_t;

class [[nodiscard]] Task {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;
        TaskRoot* root = nullptr;
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Task() = default;
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    // Awaiting a task from another task runs the child now, up to its first suspension.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

// What a suspended task waits for.
struct TaskRoot {
    enum class Wait { None, Time, Frame, Until };
    Task::Handle handle;
    std::coroutine_handle<> current;
    Component* owner = nullptr;
    TaskId id = 0;
    Wait wait = Wait::None;
    double wakeAt = 0;
    std::uint64_t wakeFrame = 0;
    // The condition of a WaitUntil; it lives in the awaiting frame, which outlives the wait.
    const std::function<bool()>* until = nullptr;
    bool running = false;
    bool cancelled = false;
};

// Waits the given seconds of game time; at least until the next frame.
struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits until the condition holds; checked once per frame, the first time on the next frame.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
};

class TaskScheduler {
  public:
    // Runs the task's first step now; keeps it if it suspends. Returns 0 when it already ended.
    static TaskId Start(Component* owner, Task task);
    static void Stop(TaskId id);
    static void StopAll(const Component* owner);
    // Resumes every task whose wait is over. Called once per frame by the loop.
    static void Tick();
    [[nodiscard]] static std::size_t Count();
    // Ends every task, for a clean shutdown or between tests.
    static void Shutdown();
};

}  // namespace eng
