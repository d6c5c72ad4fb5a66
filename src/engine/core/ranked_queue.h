#pragma once
// RankedQueue: a queue of entries that arrive from outside at whatever rate the sender likes, held
// to a bound. Urgent entries stand ahead of ordinary ones, the newest urgent first; ordinary ones
// keep their order of arrival. Each rank has a bound of its own, and past it that rank's oldest
// entry gives way: a flood keeps the newest entries, a flood of ordinary entries never pushes out an
// urgent one, and the queue never holds more than the two bounds together.

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class RankedQueue {
  public:
    RankedQueue(std::size_t urgentBound, std::size_t ordinaryBound)
        : urgentBound_(urgentBound), ordinaryBound_(ordinaryBound) {}

    void Push(T v, bool urgent) {
        if (urgent) {
            urgent_.push_front(std::move(v));
            while (urgent_.size() > urgentBound_) urgent_.pop_back();
        } else {
            ordinary_.push_back(std::move(v));
            while (ordinary_.size() > ordinaryBound_) ordinary_.pop_front();
        }
    }
    [[nodiscard]] bool empty() const { return urgent_.empty() && ordinary_.empty(); }
    [[nodiscard]] std::size_t size() const { return urgent_.size() + ordinary_.size(); }
    // The entry taken next; the queue must not be empty.
    [[nodiscard]] const T& front() const { return urgent_.empty() ? ordinary_.front() : urgent_.front(); }
    void pop_front() {
        if (!urgent_.empty()) {
            urgent_.pop_front();
        } else if (!ordinary_.empty()) {
            ordinary_.pop_front();
        }
    }
    void clear() {
        urgent_.clear();
        ordinary_.clear();
    }
    // Every entry, in the order they will be taken.
    [[nodiscard]] std::vector<T> Entries() const {
        std::vector<T> out(urgent_.begin(), urgent_.end());
        out.insert(out.end(), ordinary_.begin(), ordinary_.end());
        return out;
    }

  private:
    std::size_t urgentBound_, ordinaryBound_;
    std::deque<T> urgent_, ordinary_;
};

}  // namespace eng
