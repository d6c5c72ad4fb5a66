/*
 * Checks that deployment settings are read from JSON, from a file with Load or from text with
 * Parse, and that a refusal explains itself without giving a value away. Settings builds a
 * complete valid text and can swap one piece of it, so each case differs from a good file in one
 * place. Both readers return an empty result on failure and put the reason in the error string.
 */
#include <gtest/gtest.h>

#include "engine/io/data_dir.h"
#include "engine/io/deployment.h"
#include "temp_folder.h"

namespace eng {
namespace {

const std::string kSalt = "A1b2C3d4E5f6G7h8I9j0K1l2M3n4O5p6";
const std::string kMoney = "Qw3rTy7uIoP1aSdFgHjKlZxCvBnM9876";
const std::string kPay = "zz00zz00zz00zz00zz00zz00zz00zz00";

// The upper-case words in the template mark where the three keys go; the JSON names are lower
// case, so find cannot hit those instead. The swap comes last, so a caller can also replace a
// key's value. It changes the first match only, and a piece that is not in the text makes
// std::string::replace throw, so a mistyped case cannot pass unnoticed.
std::string Settings(std::string_view replace = {}, std::string_view with = {}) {
    std::string s = R"({"platform": 2, "salt": "SALT", "money_key": "MONEY", "payment_key": "PAY",
        "check_constant": 187, "token_mask": 4294967295, "payment_server": "https://pay.example/confirm",
        "host": {"name": "android", "channel": [{"key": "CHANNEL_ID", "value": "7"}]}})";
    s.replace(s.find("SALT"), 4, kSalt);
    s.replace(s.find("MONEY"), 5, kMoney);
    s.replace(s.find("PAY"), 3, kPay);
    if (!replace.empty()) s.replace(s.find(replace), replace.size(), with);
    return s;
}

TEST(Deployment, ReadsAWholeFile) {
    test::TempFolder dir;
    ASSERT_TRUE(ReplaceFile(dir.path() / "settings.json", Settings()));
    std::string error;
    const auto s = DeploymentSettings::Load(dir.path() / "settings.json", &error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->platform, 2);
    EXPECT_EQ(s->salt, kSalt);
    EXPECT_EQ(s->money_key, kMoney);
    EXPECT_EQ(s->payment_key, kPay);
    EXPECT_EQ(s->check_constant, 187);
    // The largest 32-bit value, which a signed 32-bit field could not hold.
    EXPECT_EQ(s->token_mask, 0xffffffffu);
    EXPECT_EQ(s->payment_server, "https://pay.example/confirm");
    ASSERT_TRUE(s->host);
    EXPECT_EQ(s->host->name, "android");
    ASSERT_EQ(s->host->channel.size(), 1u);
    EXPECT_EQ(s->host->channel[0].value, "7");

    // Swapping the host object for an unknown key shows two things: host may be absent, and a name
    // the reader does not know is no error.
    const auto noHost = DeploymentSettings::Parse(
        Settings(R"("host": {"name": "android", "channel": [{"key": "CHANNEL_ID", "value": "7"}]})",
                 R"("x": 1)"),
        &error);
    ASSERT_TRUE(noHost) << error;
    EXPECT_FALSE(noHost->host);
    EXPECT_FALSE(DeploymentSettings::Load(dir.path() / "missing.json", &error));
    EXPECT_NE(error.find("missing.json: cannot be read"), std::string::npos);
}

TEST(Deployment, EachFaultNamesItsKeyButNoValue) {
    struct Case {
        std::string text;
        std::string error;
    };
    // Several cases sit just past a limit: a salt of 31 characters, a key of the right length with
    // one "!" in it, 256 for a byte, and 4294967296, one more than 32 bits hold.
    const Case cases[] = {
        {Settings(R"("platform": 2,)", ""), R"(setting "platform" is missing)"},
        {Settings(R"("platform": 2)", R"("platform": 5)"), R"(setting "platform" must be one of)"},
        {Settings(kSalt, kSalt.substr(1)), R"(setting "salt" must be 32 ASCII letters or digits)"},
        {Settings(kMoney, kMoney.substr(0, 31) + "!"), R"(setting "money_key" must be 32)"},
        {Settings(R"("payment_key": ")" + kPay + R"(",)", ""), R"(setting "payment_key" is missing)"},
        {Settings("187", "256"), R"(setting "check_constant" must be a whole number from 0 to 255)"},
        {Settings("187", "\"x187\""), R"(setting "check_constant" has the wrong form)"},
        {Settings("4294967295", "4294967296"), R"(setting "token_mask" has the wrong form)"},
        {Settings("https://pay.example/confirm", "ftp://pay.example"),
         R"(setting "payment_server" must be an http)"},
        {Settings(R"("name": "android")", R"("name": "")"), R"(setting "host" must be)"},
        {Settings(R"("name": "android")", R"("name": 5, "x": {)"), "not valid JSON (at line"},
        {"[1, 2]", "not a JSON object of settings"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DeploymentSettings::Parse(c.text, &error)) << c.error;
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // The whole error is searched, including what follows the expected beginning.
        for (const auto& secret : {kSalt, kMoney, kPay, std::string("187"), std::string("x187")}) {
            EXPECT_EQ(error.find(secret), std::string::npos) << error;
        }
    }
}

}  // namespace
}  // namespace eng
