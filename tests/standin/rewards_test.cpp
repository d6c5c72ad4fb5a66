// The stand-in's reward services behind the signed API, as a client reaches them.

#include <gtest/gtest.h>

#include "standin/fixture.h"

namespace {

using namespace standin_test;

class RewardsTest : public StandinTest {
  protected:
    // A signed API task for the account uid; the reply text as sent.
    std::string Api(std::int32_t uid, const std::string& com, const std::string& task,
                    const std::string& extra = "") {
        const std::string mach = "11", gid = std::to_string(kGameId), pid = "1", tnow = "1000";
        const std::string chk = Md5(com + task + mach + gid + pid + tnow + salt_);
        const std::string form = "uid=" + std::to_string(uid) + "&gid=" + gid + "&pid=" + pid +
                                 "&ver=1&mach=" + mach + "&tnow=" + tnow + "&chk=" + chk + extra;
        auto [status, text] = Http(address_, kHttpPort, "POST", "/web/URL_API/" + com + "/" + task, form,
                                   "application/x-www-form-urlencoded");
        EXPECT_EQ(status, 200) << com << "/" << task;
        return text;
    }
};

TEST_F(RewardsTest, AdConfigurationGoesOutInItsOwnOrder) {
    Start();
    LoginReply me;
    auto game = SignIn(user_, password_, &me);
    for (const std::string& text :
         {Api(me.uid, "Ad", "getConf"), Api(me.uid, "Ad", "addShowTime", "&req_type=2")}) {
        // The gift bag is written before free coins, and its parts in their showing order: a
        // reply re-sorted on the way out would have "1" first and "1" before "10000".
        const auto bag = text.find(R"("2":{)"), coins = text.find(R"("1":{)");
        ASSERT_NE(bag, std::string::npos) << text;
        ASSERT_NE(coins, std::string::npos) << text;
        EXPECT_LT(bag, coins) << text;
        const auto a = text.find(R"("10000":1000)"), b = text.find(R"("10001":2)"), c = text.find(R"("1":1)");
        EXPECT_TRUE(a < b && b < c && c < coins) << text;
    }
}

TEST_F(RewardsTest, FreeCoinAdsPayUpToTheDailyCount) {
    Start();
    LoginReply me;
    auto game = SignIn(user_, password_, &me);
    const std::int64_t before = me.coins[0];
    for (int watched = 1; watched <= 3; ++watched) {
        const json r = json::parse(Api(me.uid, "Ad", "getBonus", "&req_type=1"));
        ASSERT_EQ(r.at("status"), 0) << r.dump();
        EXPECT_EQ(r.at("data").at("list").at("1").at("ucount"), watched);
    }
    const json refused = json::parse(Api(me.uid, "Ad", "getBonus", "&req_type=1"));
    EXPECT_NE(refused.at("status"), 0);
    const json account = Admin("GET", "/admin/account?user=" + user_);
    EXPECT_EQ(account.at("coins").at(0).get<std::int64_t>(), before + std::int64_t{3} * 500);
}

}  // namespace
