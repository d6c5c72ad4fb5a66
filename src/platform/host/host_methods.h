#pragma once
// Every host method the client calls, each once, with the platform it runs on and what its
// failure does. A call first finds the class (the fixed bridge class for GetGameString, the
// channel class HallConfig::packageName names for the rest); with no class nothing is called and
// the call gives its neutral result (nothing, false, 0 or none). A failure inside the host never
// leaves the call: it is logged as the method's row says, or dropped, and the neutral result holds.
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/host.h"

namespace mj {

// Where a method is called; elsewhere the neutral result holds without a call.
enum class HostRuns {
    Always,            // attempted everywhere (no class where there is no host)
    Android,           // only when the client acts as an Android phone
    NotEditor,         // skipped inside the development editor
    AndroidNotEditor,  // both
};

// What a failure inside the host leaves behind.
enum class HostFaultLog {
    Logged,   // one error line: jc.CallStatic("name": StackTrace=..., Message=...
    Message,  // the failure's message alone, at error level
    Silent,
};

struct HostCall {
    // The fixed bridge class, whose only method names the channel class.
    static constexpr std::string_view kBridgeClass = "com.velmarook.utils.Utils";

    // One call on the channel class (or the class given), by the pattern above. The reply says
    // whether the class was found and whether the call failed.
    static HostReply Call(std::string_view method, std::span<const HostArg> args, HostResult result,
                          HostRuns runs, HostFaultLog log, std::string_view className = {});
    [[nodiscard]] static bool Allowed(HostRuns runs);
};

// The host methods, in the order of the host's own table.
class HostMethods {
  public:
    // 1: the channel class's name; none when there is no bridge class or the call failed.
    [[nodiscard]] static HostReply GetGameString();
    // 2, 3, 4: the start-up reads (see ChannelSettings).
    [[nodiscard]] static HostReply GetString(std::string_view key);
    [[nodiscard]] static HostReply GetInt(std::string_view key);
    [[nodiscard]] static HostReply InitGame();
    // 5: the version-information XML; none when missing or failed.
    [[nodiscard]] static std::optional<std::string> GetGameVerInfo();
    static void RemoveSplash();                                                            // 6
    static void LoginWx();                                                                 // 7
    static void LoginQq();                                                                 // 8
    static void ThirdLogin(bool autoLogin);                                                // 9
    static void GetRoleInfoCallback(std::string_view roleAndCode);                         // 10
    static void ThirdGetAccountCallback(std::string_view type, std::string_view account);  // 11
    static void ThirdPayG2T();                                                             // 12
    static void PlayAd(std::string_view key);                                              // 13
    [[nodiscard]] static bool IsPrivilege();                                               // 14
    static void Privilege(std::string_view p);                                             // 15
    static void CheckPrivacyPolicy(bool on);                                               // 16
    static void Share(std::string_view thumbImage, std::string_view mediaType, std::string_view shareTo,
                      std::string_view text, std::string_view title, std::string_view url);  // 17
    static void ShowPraise(std::string_view p, std::string_view c);                          // 18
    // 19: the hand-over is "order|||title|||description|||channel configuration".
    static void Pay(std::int32_t rmb, std::int32_t sp, std::int32_t spSub, std::string_view handOver);
    static void CancelCardView();                                 // 20
    static void SetPayXml(std::string_view xml);                  // 21
    [[nodiscard]] static std::optional<std::string> GetUserid();  // 22
    [[nodiscard]] static std::optional<std::string> GetPwd();     // 23
    // 24: the host answers object.method() when the purchase ends.
    static void PayInput(std::string_view object, std::string_view method, std::int32_t uid, std::int32_t sp,
                         std::int32_t gameid, std::int32_t money, std::int32_t payflag,
                         std::int32_t cointype);
    // 25: coin kinds 0, 1 and 5 of the local player.
    static void ChangUserMoney(std::int64_t coin0, std::int64_t coin1, std::int64_t coin5);
    static void ShowGameAct(std::string_view url);    // 26
    static void EventsGame(std::int32_t code);        // 27, a HostGameEvent
    [[nodiscard]] static std::int32_t CanShowMore();  // 28
    [[nodiscard]] static std::int32_t CanShowExit();  // 29
    static void Exit();                               // 30
    static void MoreGame();                           // 31
    // 32: the share texts, split at each "|"; none when missing or failed.
    [[nodiscard]] static std::optional<std::vector<std::string>> GetShareString();
    static void CaptureScreenshot(std::string_view path);  // 33
    static void PrintScreen(std::string_view path);        // 34
};

// The codes of Events_Game.
enum class HostGameEvent : std::int32_t {
    TableEntered = 0,
    BackToLobby = 1,
    LoginWanted = 2,
    GameLoginDone = 3,
    ExitWanted = 4,
};

}  // namespace mj
