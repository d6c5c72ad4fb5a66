#pragma once
// The rolling number of the hu panel and the score sheet: the digits of a score spin into place one
// at a time, the units first, each overshooting through two full turns before it settles.
//
// RollingDigits is the arithmetic, stepped by frame time, so that it is tested without a screen;
// RollNumber is the task that writes it into a label each frame.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/ui/label.h"

namespace mj {

class RollingDigits {
  public:
    static constexpr float kLeadingDigitSeconds = 0.4f;  // the leftmost digit always rolls this long
    static constexpr int kOvershootTurns = 20;           // two full turns of the digit wheel

    // From a to b (both at least 0) over total seconds, split evenly over the digits.
    RollingDigits(std::int64_t from, std::int64_t to, float totalSeconds);

    // Moves time on by dt and returns the digits as they now read (leading zeros dropped).
    std::string Advance(float dt);
    // True once the leftmost digit has settled; the text is then the end value.
    [[nodiscard]] bool Done() const { return done_; }
    // False when start and end are equal: the label is then left as it was.
    [[nodiscard]] bool Changes() const { return changes_; }
    [[nodiscard]] float DigitSeconds() const { return digitSeconds_; }
    [[nodiscard]] std::string Text() const;

  private:
    std::vector<int> start_, current_, end_;
    int pos_ = 0;  // the digit rolling now, from the left
    float digitSeconds_ = 0;
    float elapsed_ = 0;
    bool done_ = false;
    bool changes_ = false;
    std::int64_t endValue_ = 0;
};

// Rolls label from a to b over total seconds with the prefix before the digits; the owner's task.
eng::Task RollNumber(eng::Ref<eng::UILabel> label, std::int64_t from, std::int64_t to, std::string prefix,
                     float totalSeconds);

}  // namespace mj
