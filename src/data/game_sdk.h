#pragma once
// Static helpers many parts share: the saved login, the level scale of coin kind 6, text checks and
// cuts, time texts, the money-input check value (GameSDK); whole-file reads and writes in the data
// folder (FileSDK); hex dumps for logs (GameDebug). No state but the money-input key, which the
// program sets from the deployment settings.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/wiring.h"

namespace mj {

class GameSDK {
  public:
    // Saved login of the last successful sign-in, in the stored settings under the game id. The
    // password is kept in its 32-character hashed form, sealed to this device.
    static void SavePlayerInfo(int Gameid, std::string_view userid, std::string_view pwd, int sp);
    // Reads the three keys that exist (a missing key leaves its output as given); true when both
    // texts are non-empty afterwards.
    [[nodiscard]] static bool GetPlayerInfo(int Gameid, std::string& userid, std::string& pwd, int& sp);
    // User id, password and sp from the command line after the program's name; false with fewer
    // than three or an sp that is not a number.
    [[nodiscard]] static bool GetLauchArg(const std::vector<std::string>& args, std::string& userid,
                                          std::string& pwd, int& sp);

    // Level of growth points: 0 up to 400 x 1.87; then one more per factor 1.87.
    [[nodiscard]] static int GetVIPLevel(std::int64_t points);
    // The rank of that level, 0 to 5.
    [[nodiscard]] static int GetVipLevelByCoin6(std::int64_t points);
    [[nodiscard]] static std::string GetLevelNameByLevel(int level);
    [[nodiscard]] static std::string GetLevelNameByCoin6(std::int64_t points);

    // The text up to its first NUL.
    [[nodiscard]] static std::string GetUTF8String(std::string_view text);
    // The first len characters and ".." when the nick has more than len + 2 characters.
    [[nodiscard]] static std::string GetShortNick(std::string_view nick, int len);
    // The display form of a nick: "" for none; with the channel login 103 the part after the
    // first "-"; else the nick.
    [[nodiscard]] static std::string FormatNick(std::string_view nick);
    // A loudspeaker line "[5aaec9]nick[-]text" split at its first "[-]"; without one the whole
    // line is the text and the nick is empty.
    static void GetNickAndChatByChatMsg(std::string_view msg, std::string& nick, std::string& chatmsg);
    [[nodiscard]] static bool CheckUserid(std::string_view text);
    [[nodiscard]] static bool CheckPwd(std::string_view text);
    [[nodiscard]] static bool txtCheckQQ(std::string_view text);
    [[nodiscard]] static bool txtCheckBian(std::string_view text);
    [[nodiscard]] static bool txtCheckTel(std::string_view text);

    // Seconds since 1970-01-01 UTC on the engine's wall clock.
    [[nodiscard]] static std::int64_t GetCurrTime();
    // The local date and time of a decimal count of seconds since 1970; none for a text that is
    // not one.
    [[nodiscard]] static std::optional<std::tm> GetNoralTime(std::string_view seconds);
    [[nodiscard]] static std::string GetDateTimeString(std::string_view now, std::string_view t);
    [[nodiscard]] static std::string GetTime(int seconds);
    [[nodiscard]] static std::string GetTime2(int seconds);

    // A phone, the editor or the desktop client, where the back key means "go back".
    [[nodiscard]] static bool IsPad();
    [[nodiscard]] static bool IsWebPlayer() { return false; }
    // The update page's address with its query.
    [[nodiscard]] static std::string UpdateUrl();
    // Ends the main loop at the end of this frame.
    static void ExitApp();
    // Hands the address to the system browser; false (logged) when it cannot be opened.
    static bool OpenNewURL(std::string_view url);
    // Opens UpdateUrl() in the system browser.
    static bool OpenUpdate();
    // The client is never hosted in a web page, so there is no page to close or refresh.
    static void WebClose();
    static void RefreshWeb() {}

    struct Resolution {
        int width = 0;
        int height = 0;
        int refreshRate = 0;
        bool operator==(const Resolution&) const = default;
    };
    // The largest size of aspect ratio rate inside largest (the display's largest mode): the
    // longer side is cut to fit, truncated toward zero; the refresh rate is 0.
    [[nodiscard]] static Resolution GetMaxResolution(float rate, Resolution largest);

    // MD5 (lower-case hex) of text followed by the money-input key. The key is a deployment
    // setting, never logged; empty until SetInputMoneyKey.
    [[nodiscard]] static std::string GetInputMoneyKey(std::string_view text);
    static void SetInputMoneyKey(std::string key);

    // The salted hash of a clear password (the protocol's password hash); the connection layer
    // sets it. Without it a clear password is not saved.
    static inline std::function<std::string(std::string_view)> PasswordHash;
    MJ_WIRING(GameSDK, PasswordHash, eng::Need::Always);

  private:
    static inline std::string moneyKey_;
};

class FileSDK {
  public:
    [[nodiscard]] static std::string GetFileDir(std::string_view filepath);
    static bool MakeDir(std::string_view path);
    static bool MakeFileDir(std::string_view filepath);
    // The whole file as text; none when missing or unreadable.
    [[nodiscard]] static std::optional<std::string> GetFileStr(std::string_view filepath);
    // The whole file; none when missing or unreadable, never a part of it.
    [[nodiscard]] static std::optional<std::string> GetFileData(std::string_view filepath);
    // Replaces the file through a temporary file and a rename; ownerOnly for files that hold a
    // login. False on failure, which is logged.
    static bool WriteFilestr(std::string_view filepath, std::string_view con, bool ownerOnly = false);
    static bool WriteFileData(std::string_view filepath, std::string_view bytes, bool ownerOnly = false);
};

class GameDebug {
  public:
    // "0A-FF-10"; with a length only the first leng bytes.
    [[nodiscard]] static std::string PrintByte2String(std::string_view bytes,
                                                      std::optional<std::size_t> leng = {});
    // " 1 ff ffff": each value as lower-case hex of its 16 bits.
    [[nodiscard]] static std::string PrintInt162String(const std::vector<std::int16_t>& values,
                                                       std::optional<std::size_t> leng = {});
};

}  // namespace mj
