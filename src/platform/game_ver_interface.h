#pragma once
// The start-up version check of an Android phone, and the version information the host gives.
//
// Half a second after it comes up, the check asks the signed web API whether this version must or
// may be updated; start-up goes on to the configuration sync only after the answer. The request
// ends within the web layer's own time limit, as a failure when nothing came, so start-up cannot
// hang on it; a shorter cut of its own would let a slow server's required update be skipped. A
// required update leaves the client on the update form, whose only
// way on opens the download address and quits. The host's own version information (update address,
// share texts) is read at start and after each game-server login; the host may also ask for a
// second check against the version addresses (`appupdate`), which never holds up start-up.
//
// The check exists only when the client acts as an Android phone (Create), on a persistent object
// named after its class, which the host addresses. Main thread only.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/io/record.h"

namespace mj {

struct GameVerInfo {
    std::string m_Qdid = "0";
    std::string m_Ver;
    std::string m_Vercode = "1";
    std::string m_pName;
    std::string ShareMsg;
    std::string ShareURL;
    std::string URLScanMa;
    std::string AppGameUpdateURL;

    [[nodiscard]] std::string Gid() const;
    [[nodiscard]] std::string Sp() const;
    [[nodiscard]] std::string m_Gamever() const;
};

struct GameVerCheckData {
    std::int32_t update = 0;  // 1 required, 2 offered, else none
    std::string url;
    std::string desc;
};
MJ_RECORD(GameVerCheckData, update, url, desc)

struct GameVerCheckRet {
    std::optional<GameVerCheckData> data;
};
MJ_RECORD(GameVerCheckRet, data)

class GameVerInterface : public eng::Component {
  public:
    static constexpr const char* kObjectName = "GameVerInterface";
    static constexpr float kStartDelaySeconds = 0.5f;
    // The address check: at most kTries requests within kTrySeconds in all.
    static constexpr int kTries = 3;
    static constexpr float kTrySeconds = 3.0f;
    static constexpr int kUpdateRequired = 1;
    static constexpr int kUpdateOffered = 2;

    // The one version record of the process.
    static inline GameVerInfo VerInfo;

    // Makes the check when the client acts as an Android phone and none exists yet; null otherwise.
    static GameVerInterface* Create();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    eng::Task DelayCheckAndroidVer();
    void CheckAndroidVer();
    // The web API's answer: decides whether start-up goes on. A second answer changes nothing.
    void CheckAndroidVerCallback(int status, const std::string& msg, const std::string& text);

    // The host's version information (not in the editor); a missing or empty answer changes nothing.
    static void GetGameVerInfo();
    static void SetGameVerInfo(const std::string& xml);
    // Reads the version XML into VerInfo; the upstate (0 when it was not read). tip takes the title.
    static int Decode_Update_msg(std::string_view msg, std::string& tip);

    // The host's package data "x_name_channel_versioncode": exactly four parts start CheckVer.
    void appupdate(const std::string& str);
    void CheckVer();
    void WWWCallBack(bool ok, const std::string& text);

    // The update form's answer: 0 opens the update address (when there is one) and quits.
    static void frm_OnOperRet(int val);
    static void OpenUpdate();
    void CheckAPPVer() {}
    void CheckExeAppVer() {}

    [[nodiscard]] bool answered() const { return answered_; }

  private:
    void ContinueStartup();
    static void ShowUpdate(int type, const std::string& text);

    bool answered_ = false;
};

}  // namespace mj
