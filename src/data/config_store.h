#pragma once
// The configuration store and its sync with the configuration server.
//
// A configuration file is named by an extension-less relative path ("game/shop"). It is read from
// the data folder (DIR/game/shop), else from the built-in copy (the resource "config/game/shop"
// with its extension), and its text is cached until ClearConfigInfo. A stored file that cannot be
// read falls back to the built-in copy. Files end with a version element (<root ver="12" />)
// after the record; reading a record ignores it.
//
// The sync (ALlConfigCheck) runs once per start: it asks the check address of the local version
// file for the control line, downloads the server's version file, fetches every listed file whose
// version differs from its local marker, and saves the server's version file as the local one only
// when every fetch succeeded. Its requests run as tasks on the component it is given; the callback
// is called exactly once with the result (0, 1, -1 or -2, see SyncResult) and the argument 2,
// unless the component goes away first. Main thread only; one sync at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/game_config.h"
#include "engine/core/log.h"
#include "engine/io/record.h"

namespace eng {
class Component;
}

namespace mj {

// Text to record and back, with the one record mapping. A fault gives none and is logged with the
// name of what was read.
class XMlDesSer {
  public:
    template <eng::record::Record T>
    [[nodiscard]] static std::optional<T> XmlDeserialize(std::string_view xml, std::string_view what) {
        std::string fault;
        auto value = eng::FromXml<T>(xml, &fault);
        if (!value) eng::Log::Error("XMlDesSer.XmlDeserialize {}: {}", what, fault);
        return value;
    }
    // The record's text, also logged, for looking at a record while developing: never hand it
    // one that holds a credential.
    template <eng::record::Record T>
    [[nodiscard]] static std::string XmlSerialize(const T& value) {
        std::string xml = eng::ToXml(value);
        eng::Log::Info("XMlDesSer.XmlSerialize {}", xml);
        return xml;
    }
};

// The same two operations without the log lines.
class XMlDesSerUTF8 {
  public:
    template <eng::record::Record T>
    [[nodiscard]] static std::optional<T> XmlDeserialize(std::string_view xml) {
        return eng::FromXml<T>(xml, nullptr);
    }
    template <eng::record::Record T>
    [[nodiscard]] static std::string XmlSerialize(const T& value) {
        return eng::ToXml(value);
    }
};

namespace SyncResult {
inline constexpr int kDone = 0;              // every listed file current or fetched (failures too)
inline constexpr int kNoVersionFile = 1;     // the control line names no version file
inline constexpr int kBadLocalVersion = -1;  // the local version is below 0
inline constexpr int kFailed = -2;           // check or version file failed or unreadable
}  // namespace SyncResult

class ConfigManage {
  public:
    using CheckConfigFinshCallBack = std::function<void(int result, int arg)>;
    static constexpr int kCallbackArg = 2;

    // The cached text of a configuration file (read on first request, absence cached too).
    [[nodiscard]] static std::optional<std::string> GetConfigInfo(std::string_view filepath);
    // The stored copy, else the built-in one, else none; uncached.
    [[nodiscard]] static std::optional<std::string> ReadConfig(std::string_view filepath);
    // The built-in copy alone.
    [[nodiscard]] static std::optional<std::string> ReadBuiltIn(std::string_view filepath);
    static void ClearConfigInfo();
    // The folder that holds the stored files (the data folder).
    [[nodiscard]] static std::string ConfigPath();
    // Replaces the stored file (temporary file, then rename). False, logged, on failure or for a
    // path that would leave the data folder.
    static bool SaveFile(std::string_view path, std::string_view content);

    // A record from its configuration file; none when the file is missing or does not read.
    template <eng::record::Record T>
    [[nodiscard]] static std::optional<T> Load(std::string_view filepath) {
        auto text = GetConfigInfo(filepath);
        if (!text) return std::nullopt;
        return XMlDesSer::XmlDeserialize<T>(*text, filepath);
    }
    // The catalogues, each read from its file; none while the file is missing or does not read.
    [[nodiscard]] static std::optional<SrcItemConfig> GetSrcItemConfig() {
        return Load<SrcItemConfig>(GameConfig::SrcItemConfigFile);
    }
    [[nodiscard]] static std::optional<ShopConfig> GetShopConfig() {
        return Load<ShopConfig>(GameConfig::ShopConfigFile);
    }
    [[nodiscard]] static std::optional<TaskConfig> GetTaskConfig() {
        return Load<TaskConfig>(GameConfig::TaskConfigFile);
    }
    [[nodiscard]] static std::optional<VipConfig> GetVipConfig() {
        return Load<VipConfig>(GameConfig::VIPConfigFile);
    }
    [[nodiscard]] static std::optional<FAQAndTitle> GetGameFAQAndTitleConfig() {
        return Load<FAQAndTitle>(GameConfig::GameFAQAndTitleFile);
    }
    [[nodiscard]] static std::optional<GameRuleXml> GetGameRuleConfig() {
        return Load<GameRuleXml>(GameConfig::GameRuleFile);
    }
    [[nodiscard]] static std::optional<LoginPrize> GetLoginPrizeConfig() {
        return Load<LoginPrize>(GameConfig::GameLoginPrizeFile);
    }
    [[nodiscard]] static std::optional<GameSet> GetGameSetConfig();
    static bool SaveGameSet(const GameSet& config);

    // The version a file's marker gives: the ver of the element that starts at the last "<root"
    // after the start of the text; 0 for an absent file, no marker, or a damaged one.
    [[nodiscard]] static int GetConfigVer(std::string_view filepath);
    // The query fields of every sync request, values percent-encoded.
    [[nodiscard]] static std::string GetWWWSubmitArg();

    // Starts the sync on host's tasks.
    static void ALlConfigCheck(eng::Component& host, CheckConfigFinshCallBack callback);

    // State of the run's sync.
    static inline bool hasDownError = false;
    static inline std::string MainText;
    static inline std::string MainTextPath;

    // Forgets the cache and the sync state, for tests.
    static void ResetForTest();
};

}  // namespace mj
