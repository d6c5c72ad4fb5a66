// The stand-in as a phone's servers: the deployment it writes for a phone with the stand-in host,
// and the web logins of the host's account systems, driven over loopback.

#include <gtest/gtest.h>

#include <fstream>

#include "standin/fixture.h"

namespace standin_test {
namespace {

class PhoneTest : public StandinTest {
  protected:
    json Settings() const { return json::parse(ReadFile(dir_ / "house" / "settings.json")); }

    static std::string Query(const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string q;
        for (const auto& [k, v] : fields) q += (q.empty() ? "" : "&") + k + "=" + v;  // plain texts only
        return q;
    }
    json PostForm(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields) {
        auto [status, text] =
            Http(address_, kHttpPort, "POST", path, Query(fields), "application/x-www-form-urlencoded");
        EXPECT_EQ(status, 200) << path;
        return json::parse(text, nullptr, false);
    }
    json Wx(const std::string& code, const std::string& device, const std::string& skey = "") {
        return PostForm("/web/URL_LOGIN_WX/", {{"type", "11"},
                                               {"sp", "0"},
                                               {"gameid", "7"},
                                               {"channel", "1"},
                                               {"ver", "1"},
                                               {"imei", device},
                                               {"code", code},
                                               {"skey", skey.empty() ? Md5(code + "0" + salt_) : skey}});
    }
    json Api(const std::string& com, const std::string& task,
             std::vector<std::pair<std::string, std::string>> fields) {
        const std::string mach = "11", gid = "7", pid = "1", tnow = "1700000000";
        fields.insert(fields.end(), {{"mach", mach},
                                     {"gid", gid},
                                     {"pid", pid},
                                     {"tnow", tnow},
                                     {"uid", "0"},
                                     {"chk", Md5(com + task + mach + gid + pid + tnow + salt_)}});
        return PostForm("/web/URL_API/" + com + "/" + task, fields);
    }
    // Whether the login server takes the pair a web login handed out.
    bool SignsIn(const json& user, const json& plainPassword) {
        auto c = LoginConnection();
        return Login(*c, user.get<std::string>(), plainPassword.get<std::string>()).ret == 1;
    }
};

TEST_F(PhoneTest, NewDeploymentIsAPhoneWithTheStandinHostAndAnOldOneKeepsItsOwn) {
    Start();
    json s = Settings();
    EXPECT_EQ(s.at("platform"), 11);
    const json& host = s.at("host");
    EXPECT_EQ(host.at("name"), "standin");
    std::map<std::string, std::string> channel;
    for (const auto& e : host.at("channel")) channel[e.at("key")] = e.at("value");
    for (const char* on : {"CHANNEL_LOGIN_SEL_ENABLE", "CHANNEL_SHARE_ENABLE", "CHANNEL_PRIVILEGE_ENABLE",
                           "CHANNEL_PRIVACY_POLICY_ENABLE", "CHANNEL_REMOVE_AD_ENABLE"})
        EXPECT_EQ(channel[on], "1") << on;
    EXPECT_EQ(channel["CHANNEL_IS_THIRD_ACCOUNT"], "0");
    EXPECT_EQ(channel["STANDIN_PAY_NOTIFY"],
              "http://" + address_ + ":" + std::to_string(kHttpPort) + "/pay/notify");
}

TEST_F(PhoneTest, AnOlderDeploymentWithoutAHostKeepsItsSettings) {
    const std::string salt(32, 'a');
    const json old = {{"platform", 2},
                      {"salt", salt},
                      {"money_key", std::string(32, 'b')},
                      {"payment_key", std::string(32, 'c')},
                      {"check_constant", 200},
                      {"token_mask", 1234}};
    fs::create_directories(dir_ / "house");
    std::ofstream(dir_ / "house" / "settings.json") << old.dump();
    Start();
    const json s = Settings();
    EXPECT_EQ(s.at("platform"), 2);
    EXPECT_FALSE(s.contains("host"));
    EXPECT_EQ(s.at("salt"), salt);
}

TEST_F(PhoneTest, WeChatLoginGivesTheDeviceOneAccountWithAFreshPasswordEachTime) {
    Start();
    const json first = Wx("standin-wx-1", "device-a");
    ASSERT_EQ(first.at("ret"), 0) << first.dump();
    EXPECT_TRUE(SignsIn(first.at("uname"), first.at("pwd")));

    const json again = Wx("standin-wx-2", "device-a");
    ASSERT_EQ(again.at("ret"), 0);
    EXPECT_EQ(again.at("uname"), first.at("uname"));
    EXPECT_FALSE(SignsIn(first.at("uname"), first.at("pwd"))) << "the older password still works";
    EXPECT_TRUE(SignsIn(again.at("uname"), again.at("pwd")));

    EXPECT_NE(Wx("standin-wx-3", "device-b").at("uname"), first.at("uname"));

    struct Refused {
        const char* code;
        const char* device;
        std::string skey;
    };
    for (const Refused& r :
         {Refused{"standin-wx-4", "device-a", "0123456789abcdef0123456789abcdef"},
          Refused{"standin-third-4", "device-a", ""}, Refused{"standin-wx-x", "device-a", ""},
          Refused{"standin-wx-0", "device-a", ""}, Refused{"standin-wx-5", "", ""}}) {
        const json reply = Wx(r.code, r.device, r.skey);
        EXPECT_NE(reply.at("ret"), 0) << r.code << " " << r.device;
        EXPECT_EQ(reply.at("pwd"), "");
    }
}

TEST_F(PhoneTest, ChannelLoginThroughTheSignedApi) {
    Start();
    const json reply = Api("Login", "thirdLogin",
                           {{"req_sp", "0"}, {"req_imei", "device-a"}, {"req_code", "standin-third-1"}});
    ASSERT_EQ(reply.at("status"), 0) << reply.dump();
    const json& data = reply.at("data");
    EXPECT_TRUE(SignsIn(data.at("uname"), data.at("pwd")));
    // Another account system of the same device is another account.
    const json qq = Api("Login", "thirdLogin",
                        {{"req_sp", "104"}, {"req_imei", "device-a"}, {"req_code", "standin-qq-2"}});
    ASSERT_EQ(qq.at("status"), 0);
    EXPECT_NE(qq.at("data").at("uname"), data.at("uname"));

    for (const char* code : {"", "standin-wx-3", "someone-else-3"})
        EXPECT_NE(Api("Login", "thirdLogin", {{"req_sp", "0"}, {"req_imei", "device-a"}, {"req_code", code}})
                      .at("status"),
                  0)
            << code;
    // Start-up's version check lets the client go on.
    const json ver = Api("GameVer", "check", {});
    ASSERT_EQ(ver.at("status"), 0);
    EXPECT_NE(ver.at("data").at("update"), 1);
}

}  // namespace
}  // namespace standin_test
