/*
 * Steps coroutine tasks from one list of roots, one for each task handed to Start, with awaited
 * children nested below their root. Start runs the first step at once; later Tick resumes
 * root.current, the innermost suspended frame, once the wait recorded by an awaiter is over.
 * Ending a task destroys its frame but leaves the emptied root in the list until a later
 * compaction, so a running Tick keeps its place.
 */
#include "engine/core/task.h"

#include <algorithm>
#include <exception>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace eng {

namespace {

struct Scheduler {
    std::vector<std::unique_ptr<TaskRoot>> roots;
    TaskId nextId = 0;
    int depth = 0;  // nesting of Tick, so compaction waits for the outermost

    void Destroy(TaskRoot& r) {
        if (r.handle) {
            // The handle is cleared first because destructors in the frame may call Stop or
            // StopAll, which must then find an empty root and not destroy it twice.
            auto h = std::exchange(r.handle, {});
            h.destroy();
        }
        r.current = {};
        r.owner = nullptr;
    }

    // Runs one step of a root; destroys it when it ended or was stopped during the step.
    void Step(TaskRoot& r) {
        r.running = true;
        r.wait = TaskRoot::Wait::None;
        r.current.resume();
        r.running = false;
        // Stop and StopAll only set cancelled on a running root, as a frame must not be destroyed
        // while it executes; it goes here, once resume has returned.
        if (r.cancelled || r.handle.done()) Destroy(r);
    }

    void Compact() {
        std::erase_if(roots, [](const std::unique_ptr<TaskRoot>& r) { return !r->handle; });
    }
};

// Never destroyed: components held by other static objects may end after it, at exit.
Scheduler& S() {
    static auto* s = new Scheduler;
    return *s;
}

}  // namespace

// When a child ends, control passes straight to the awaiting parent within the same step, and
// root.current moves back to it. A root task has no continuation, so the no-op handle returns
// control to Step, which sees done() and destroys the frame.
std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.root) p.root->current = p.continuation;
        return p.continuation;
    }
    return std::noop_coroutine();
}

// The exception stops here: the coroutine goes on to its final suspension, so a parent awaiting
// the failed child resumes as if it had returned.
void Task::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("Task: a task ended with an exception, Message={}", e.what());
    } catch (...) {
        Log::Error("Task: a task ended with an unknown exception");
    }
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Task::~Task() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Task::await_suspend(Handle parent) noexcept {
    auto& child = handle_.promise();
    child.continuation = parent;
    // Handing the root down lets a wait inside a nested child be recorded where Tick looks for it.
    child.root = parent.promise().root;
    if (child.root) child.root->current = handle_;
    return handle_;
}

void Seconds::await_suspend(Task::Handle h) const noexcept {
    if (auto* r = h.promise().root) {
        r->current = h;
        r->wait = TaskRoot::Wait::Time;
        r->wakeAt = Clock::Now() + seconds;
        r->wakeFrame = Clock::Frame() + 1;
    }
}

void NextFrame::await_suspend(Task::Handle h) const noexcept {
    if (auto* r = h.promise().root) {
        r->current = h;
        r->wait = TaskRoot::Wait::Frame;
        r->wakeFrame = Clock::Frame() + 1;
    }
}

void WaitUntil::await_suspend(Task::Handle h) noexcept {
    if (auto* r = h.promise().root) {
        r->current = h;
        r->wait = TaskRoot::Wait::Until;
        r->wakeFrame = Clock::Frame() + 1;
        r->until = std::move(condition);
    }
}

TaskId TaskScheduler::Start(Component* owner, Task task) {
    auto& s = S();
    auto h = task.Release();
    if (!h) return 0;
    auto root = std::make_unique<TaskRoot>();
    root->handle = h;
    root->current = h;
    root->owner = owner;
    root->id = ++s.nextId;
    // The root must be set before the first step, since an awaiter that finds none records no
    // wait.
    h.promise().root = root.get();
    // This reference survives growth of the vector when the step starts further tasks, because
    // each root is its own heap object.
    TaskRoot& r = *root;
    s.roots.push_back(std::move(root));
    s.Step(r);
    return r.handle ? r.id : 0;
}

void TaskScheduler::Stop(TaskId id) {
    for (auto& r : S().roots) {
        if (r->id == id && r->handle) {
            if (r->running) {
                r->cancelled = true;
            } else {
                S().Destroy(*r);
            }
        }
    }
}

void TaskScheduler::StopAll(const Component* owner) {
    // Without this, a null owner would match the tasks that were started without one.
    if (!owner) return;
    for (auto& r : S().roots) {
        if (r->owner == owner && r->handle) {
            if (r->running) {
                r->cancelled = true;
            } else {
                S().Destroy(*r);
            }
        }
    }
}

void TaskScheduler::Tick() {
    auto& s = S();
    ++s.depth;
    // Tasks started during this pass land beyond n; they have had their first step in Start and
    // are left for a later Tick.
    const std::size_t n = s.roots.size();
    for (std::size_t i = 0; i < n && i < s.roots.size(); ++i) {
        TaskRoot& r = *s.roots[i];
        if (!r.handle || r.running || r.cancelled) continue;
        bool ready = false;
        switch (r.wait) {
            case TaskRoot::Wait::Time:
                // With Now at 10.0, Seconds(0.5) gives wakeAt 10.5; a tick at 10.4999995 already
                // counts, so a tiny rounding error does not cost another frame.
                ready = Clock::Frame() >= r.wakeFrame && Clock::Now() >= r.wakeAt - 1e-6;
                break;
            case TaskRoot::Wait::Frame:
                ready = Clock::Frame() >= r.wakeFrame;
                break;
            case TaskRoot::Wait::Until:
                ready = Clock::Frame() >= r.wakeFrame && r.until && r.until();
                break;
            case TaskRoot::Wait::None:
                ready = true;
                break;
        }
        if (!ready || !r.handle) continue;
        if (r.wait == TaskRoot::Wait::Until) r.until = nullptr;
        s.Step(r);
    }
    if (--s.depth == 0) s.Compact();
}

std::size_t TaskScheduler::Count() {
    return static_cast<std::size_t>(std::count_if(S().roots.begin(), S().roots.end(),
                                                  [](const auto& r) { return r->handle != nullptr; }));
}

void TaskScheduler::Shutdown() {
    auto& s = S();
    for (auto& r : s.roots) {
        if (!r->running) s.Destroy(*r);
    }
    s.Compact();
}

}  // namespace eng
