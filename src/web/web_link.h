#pragma once
// What the web floor needs from the controller and the lobby, and how it sends its requests.
//
// The server clock and the login record are the controller's own, read directly. The lobby
// implements LobbyServices (its tips, message box and gift-pack dialog) and installs it while the
// lobby lives; until then nothing is shown. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/wiring.h"
#include "engine/io/http.h"

namespace mj {
struct MyInifo;
}

namespace mj::web {

struct Json_GetPrize_LoginPrize;
struct Login_InputInfo;

// The lobby's services that the web operations call up to.
class LobbyServices {
  public:
    virtual ~LobbyServices() = default;
    // The busy tip with a text-table entry's text, until HideWaitTip.
    virtual void ShowWaitTip(const std::string& text) = 0;
    virtual void HideWaitTip() = 0;
    // The message box with one OK button; onClose gets 0 for OK, 1 for No.
    virtual void ShowMessageBox(const std::string& text, std::function<void(int)> onClose) = 0;
    // The success toast.
    virtual void ShowSuccessTip(const std::string& text, int stopTime) = 0;
    // Reports a task state (only when the local state is lower).
    virtual void DoTask2Server(int taskid, int taskstate) = 0;
    // The gift-pack form: mode 0 login prizes, 1 the pack offer; onClose gets 1 for OK, 0 for close.
    virtual void ShowLibao(const Json_GetPrize_LoginPrize& info, int mode,
                           std::function<void(int)> onClose) = 0;
    virtual void ShowLoginAds() = 0;
    virtual void PayBuyItem(const Login_InputInfo& pack) = 0;
};

class WebLink {
  public:
    // The lobby, while it lives.
    static inline LobbyServices* Lobby = nullptr;
    MJ_WIRING(WebLink, Lobby, eng::Need::Always);

    // The server clock (seconds since 1970 after the first login reply, 0 before).
    [[nodiscard]] static std::int32_t Now();
    // The login record of the running login.
    [[nodiscard]] static MyInifo& LoginRecord();
    // The platform code sent in web forms.
    [[nodiscard]] static int Platform();
};

// One web request and its reply handler. The handler runs on the main thread from the frame
// loop, once, also for a failed transfer (the request's error says why). With an owner, a reply
// arriving after the owner is gone is dropped.
using ReplyHandler = std::function<void(const eng::HttpRequest&)>;

class WebRequest {
  public:
    static eng::HttpHandle Get(const std::string& url, ReplyHandler handler,
                               const eng::HttpOptions& options = {});
    static eng::HttpHandle Post(const std::string& url, const eng::HttpFields& fields, ReplyHandler handler);
    static eng::HttpHandle PostFile(const std::string& url, const eng::HttpFields& fields,
                                    const eng::HttpFilePart& file, ReplyHandler handler);
};

// A decimal 32-bit integer, or none for anything else (an empty text included).
[[nodiscard]] std::optional<std::int32_t> ToInt(std::string_view text);
[[nodiscard]] std::optional<std::int64_t> ToInt64(std::string_view text);
// The text without leading and trailing white space.
[[nodiscard]] std::string Trim(std::string_view text);
// The salted hash of a text: the web's check values and the password form.
[[nodiscard]] std::string Salted(std::string_view text);
// A password as the servers take it: a 32-character value unchanged, anything else hashed.
[[nodiscard]] std::string PasswordForm(std::string_view pwd);

}  // namespace mj::web
