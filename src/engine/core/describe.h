#pragma once
// What a component can tell about its node to tools that look at the screen (the script driver
// and the gallery): a text it shows, a tile value it stands for, whether it stands raised as the
// thing under the finger.

#include <optional>
#include <string>

namespace eng {

class IDescribable {
  public:
    virtual ~IDescribable() = default;
    [[nodiscard]] virtual std::optional<std::string> DescribeText() const { return std::nullopt; }
    [[nodiscard]] virtual std::optional<int> DescribeTile() const { return std::nullopt; }
    [[nodiscard]] virtual bool DescribeRaised() const { return false; }
};

}  // namespace eng
