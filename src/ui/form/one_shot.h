#pragma once
// A dialog's answer callbacks that fire once: Fire takes every handler out first and then calls
// them, so a handler that shows the dialog again with a handler of its own keeps that new handler
// for the next answer. Main thread only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace mj {

template <class... Args>
class OneShot {
  public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    std::uint32_t Add(Handler h) {
        handlers_.emplace_back(++nextId_, std::move(h));
        return nextId_;
    }
    void Remove(std::uint32_t id) {
        std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
    }
    void Clear() { handlers_.clear(); }
    [[nodiscard]] bool Empty() const { return handlers_.empty(); }
    // Calls and forgets the handlers attached before this call.
    void Fire(Args... args) {
        auto taken = std::exchange(handlers_, {});
        for (auto& [id, h] : taken) {
            if (h) h(args...);
        }
    }

  private:
    std::vector<std::pair<std::uint32_t, Handler>> handlers_;
    std::uint32_t nextId_ = 0;
};

}  // namespace mj
