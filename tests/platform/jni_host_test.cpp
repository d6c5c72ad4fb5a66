/*
 * Runs the host interface against a real Java machine, calling static methods of a test class and
 * checking what comes back. The tests share one machine, started on first use. Results and
 * failures both return in a HostReply, while calls from Java to the program wait in HostCalls
 * until the receiving thread delivers them.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>

#include "engine/core/host_calls.h"
#include "platform/host/jni_host.h"

namespace mj::test {
namespace {

constexpr std::string_view kChannel = "test.host.Channel";

std::unique_ptr<Host>& Jvm() {
    // A process can hold only one Java machine and cannot start a second after the first has
    // ended, so it is kept in a static and not made anew for each test.
    static std::unique_ptr<Host> host = [] {
        std::string why;
        auto h = JniHost::Start(MJ_JAVA_CLASSES, &why);
        EXPECT_TRUE(h) << why;
        return h;
    }();
    return host;
}

TEST(JniHost, CallsStaticMethodsWithTextsIntegersAndBooleans) {
    // The last argument of CallStatic names the result type and thereby which field of the reply
    // is filled: text, intValue or boolValue.
    Host& host = *Jvm();
    EXPECT_TRUE(host.HasClass(kChannel));
    const std::array<HostArg, 1> id{std::string("CHANNEL_ID")};
    EXPECT_EQ(host.CallStatic(kChannel, "getString", id, HostResult::String).text, "12");
    const std::array<HostArg, 1> key{std::string("abcd")};
    EXPECT_EQ(host.CallStatic(kChannel, "getInt", key, HostResult::Int).intValue, 4);
    EXPECT_TRUE(host.CallStatic(kChannel, "isPrivilege", {}, HostResult::Bool).boolValue);
    const std::array<HostArg, 1> none{std::string("NULL")};
    // A Java null is a successful call without a text, which keeps it apart from both an empty
    // string and a failure.
    HostReply null = host.CallStatic(kChannel, "getString", none, HostResult::String);
    EXPECT_TRUE(null.ok());
    EXPECT_FALSE(null.text);
}

TEST(JniHost, ChineseTextAndCharactersBeyondTheBasicPlaneCrossUnchanged) {
    Host& host = *Jvm();
    // The tile characters need four bytes in UTF-8 but two units in a Java string: U+1F004 becomes
    // D83C DC04. JNI's own modified UTF-8 would write each unit separately, so the text must be
    // converted on the way in and out.
    const std::string text = "三人麻将：碰、杠、胡 🀄🀅 é";
    const std::array<HostArg, 1> args{text};
    EXPECT_EQ(host.CallStatic(kChannel, "echo", args, HostResult::String).text, text);
    const std::array<HostArg, 1> key{std::string("键")};
    EXPECT_EQ(host.CallStatic(kChannel, "getString", key, HostResult::String).text, "键：渠道");
}

TEST(JniHost, AMissingClassOrMethodAndAThrownExceptionNeverReachTheCaller) {
    Host& host = *Jvm();
    EXPECT_FALSE(host.HasClass("com.nowhere.Missing"));
    // A missing class is told by classFound alone, without a fault; a missing method has
    // classFound set and a fault as well.
    HostReply missing = host.CallStatic("com.nowhere.Missing", "anything", {}, HostResult::Void);
    EXPECT_FALSE(missing.classFound);
    EXPECT_FALSE(missing.fault);

    HostReply noMethod = host.CallStatic(kChannel, "noSuchMethod", {}, HostResult::Int);
    EXPECT_TRUE(noMethod.classFound);
    ASSERT_TRUE(noMethod.fault);
    EXPECT_NE(noMethod.fault->message.find("NoSuchMethodError"), std::string::npos);

    const std::array<HostArg, 1> why{std::string("坏了")};
    // JNI permits few calls while an exception is pending, so the exception has to be cleared
    // before the closing call can succeed.
    HostReply thrown = host.CallStatic(kChannel, "fail", why, HostResult::Void);
    ASSERT_TRUE(thrown.fault);
    EXPECT_EQ(thrown.fault->message, "java.lang.IllegalStateException: 坏了");
    EXPECT_NE(thrown.fault->stackTrace.find("test.host.Channel.fail"), std::string::npos);
    // The machine is usable after a failure.
    EXPECT_TRUE(host.CallStatic(kChannel, "isPrivilege", {}, HostResult::Bool).boolValue);
}

TEST(JniHost, ACallbackFromAnotherThreadArrivesBetweenFrames) {
    Host& host = *Jvm();
    std::string got;
    eng::HostCalls::Register("MessageLogic", "LoginWxCallback", [&](const std::string& t) { got = t; });
    (void)host.CallStatic(kChannel, "loginWx", {}, HostResult::Void);
    // The text arrives at an unknown moment, so the loop polls, with a limit that turns a lost
    // callback into a failure instead of a hang. The handler runs inside Deliver on this thread,
    // so got needs no lock.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.empty() && std::chrono::steady_clock::now() < end) {
        eng::HostCalls::Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, "码-🀄");
}

}  // namespace
}  // namespace mj::test
