#pragma once
// Multicast events.
//
// Handlers are called in subscription order. Subscribing and unsubscribing are safe from any
// thread and from inside a handler while the event is being raised: a handler removed during a
// raise is not called afterwards, a handler added during a raise is first called by the next one.
// Events are raised on the main thread, except those that a floor documents as raised on its
// worker threads; there a handler removed from another thread while a raise is under way may still
// be called by that raise.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {

// The id that a subscription returns; 0 is never handed out.
using SubscriptionId = std::uint64_t;

template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] SubscriptionId Subscribe(Handler handler) {
        std::lock_guard lock(mutex_);
        auto slot = std::make_shared<Slot>(++nextId_, std::move(handler));
        slots_.push_back(slot);
        return slot->id;
    }

    // Removes the handler with that id; an unknown id is ignored.
    void Unsubscribe(SubscriptionId id) {
        std::lock_guard lock(mutex_);
        for (auto it = slots_.begin(); it != slots_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                slots_.erase(it);
                return;
            }
        }
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        for (auto& s : slots_) s->alive = false;
        slots_.clear();
    }

    [[nodiscard]] bool Empty() const {
        std::lock_guard lock(mutex_);
        return slots_.empty();
    }

    [[nodiscard]] std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return slots_.size();
    }

    void Raise(Args... args) {
        std::vector<std::shared_ptr<Slot>> snapshot;
        {
            std::lock_guard lock(mutex_);
            if (slots_.empty()) return;
            snapshot = slots_;
        }
        for (auto& slot : snapshot) {
            if (slot->alive) slot->handler(args...);
        }
    }

    void operator()(Args... args) { Raise(std::forward<Args>(args)...); }

  private:
    struct Slot {
        Slot(SubscriptionId i, Handler h) : id(i), handler(std::move(h)) {}
        SubscriptionId id;
        Handler handler;
        std::atomic<bool> alive{true};  // cleared under the lock, read by a raise without it
    };
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Slot>> slots_;
    SubscriptionId nextId_ = 0;
};

// Unsubscribes when it goes out of scope. The event must outlive it.
class Subscription {
  public:
    Subscription() = default;
    template <class... Args>
    Subscription(Event<Args...>& event, typename Event<Args...>::Handler handler)
        : unsubscribe_([&event, id = event.Subscribe(std::move(handler))] { event.Unsubscribe(id); }) {}
    Subscription(Subscription&& other) noexcept : unsubscribe_(std::exchange(other.unsubscribe_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (unsubscribe_) std::exchange(unsubscribe_, nullptr)();
    }

  private:
    std::function<void()> unsubscribe_;
};

}  // namespace eng
