/*
 * Steps a rolling number at thirty frames a second and checks its text and how long it runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "table_hud/results/rolling_number.h"

namespace mj {
namespace {

TEST(RollingDigits, UnitsFirstThenTheLeadingDigitForAFixedTime) {
    RollingDigits r(0, 305, 2.2f);
    EXPECT_NEAR(r.DigitSeconds(), 2.2f / 3, 1e-5);
    float t = 0;
    std::string text;
    while (!r.Done() && t < 5) {
        text = r.Advance(1.0f / 30);
        t += 1.0f / 30;
        EXPECT_LE(text.size(), 3u);
    }
    EXPECT_EQ(text, "305");
    // Three digits: two roll for 2.2 / 3 s each and the leading one for 0.4 s, about 1.87 s,
    // within two frames.
    EXPECT_NEAR(t, 2 * 2.2f / 3 + 0.4f, 0.07f);

    RollingDigits one(0, 7, 2.2f);
    float t1 = 0;
    while (!one.Done() && t1 < 5) {
        (void)one.Advance(1.0f / 30);
        t1 += 1.0f / 30;
    }
    EXPECT_NEAR(t1, 2.2f, 0.07f);
    EXPECT_FALSE(RollingDigits(0, 0, 1).Changes());
}

}  // namespace
}  // namespace mj
