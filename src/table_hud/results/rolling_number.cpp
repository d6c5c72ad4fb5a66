/*
 * Rolls a score from one value to another, digit by digit from the right. RollingDigits pads both
 * numbers to equal length and advances one digit per slice of time; RollNumber feeds it frame
 * times and writes the text into a label until the last digit has settled.
 */
#include "table_hud/results/rolling_number.h"

#include <algorithm>

#include "engine/core/clock.h"

namespace mj {

RollingDigits::RollingDigits(std::int64_t from, std::int64_t to, float totalSeconds) : endValue_(to) {
    std::string a = std::to_string(std::max<std::int64_t>(from, 0));
    std::string b = std::to_string(std::max<std::int64_t>(to, 0));
    const std::size_t n = std::max(a.size(), b.size());
    // Padding lines the digits up by place: 0 to 125 over 1.5 s becomes 000 to 125, with 0.5 s for
    // each slice.
    a.insert(0, n - a.size(), '0');
    b.insert(0, n - b.size(), '0');
    for (std::size_t i = 0; i < n; ++i) {
        start_.push_back(a[i] - '0');
        end_.push_back(b[i] - '0');
    }
    current_ = start_;
    pos_ = static_cast<int>(n) - 1;
    digitSeconds_ = totalSeconds / static_cast<float>(n);
    changes_ = from != to;
}

std::string RollingDigits::Advance(float dt) {
    if (done_) return Text();
    elapsed_ += dt;
    if (elapsed_ < digitSeconds_) {
        const float f = elapsed_ / digitSeconds_;
        const float s = static_cast<float>(start_[pos_]);
        const float e = static_cast<float>(end_[pos_] + kOvershootTurns);
        // From 0 to 5 the wheel runs to 25, so halfway it stands at 12 and shows 2.
        const int shown = static_cast<int>(s + (e - s) * f) % 10;
        // Text drops leading zeros, so a rolling 0 in front would shorten the number for a frame;
        // 1 stands in for it.
        current_[pos_] = shown == 0 ? 1 : shown;
        return Text();
    }
    current_[pos_] = end_[pos_];
    if (pos_ == 0) {
        done_ = true;
        return Text();
    }
    --pos_;
    elapsed_ = 0;
    if (pos_ == 0) digitSeconds_ = kLeadingDigitSeconds;
    return Text();
}

std::string RollingDigits::Text() const {
    if (done_) return std::to_string(endValue_);
    std::int64_t v = 0;
    for (int d : current_) v = v * 10 + d;
    return std::to_string(v);
}

eng::Task RollNumber(eng::Ref<eng::UILabel> label, std::int64_t from, std::int64_t to, std::string prefix,
                     float totalSeconds) {
    RollingDigits roll(from, to, totalSeconds);
    if (!roll.Changes()) co_return;
    float dt = 0;  // the first digits show in the starting frame
    while (!roll.Done()) {
        const std::string text = roll.Advance(dt);
        if (auto* l = label.get()) l->SetText(prefix + text);
        co_await eng::NextFrame();
        dt = eng::Clock::Delta();
    }
}

}  // namespace mj
