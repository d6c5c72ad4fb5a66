#include "data/config_store.h"

#include <pugixml.hpp>

#include <charconv>
#include <deque>
#include <map>
#include <vector>

#include "data/text_tables.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/task.h"
#include "engine/io/data_dir.h"
#include "engine/io/documents.h"
#include "engine/io/http.h"
#include "engine/io/resources.h"

namespace mj {

namespace {

// The built-in copies live under this resource folder, as .xml files (JSON ones as .json).
constexpr std::string_view kBuiltInFolder = "config/";

constexpr int kTries = 5;
// Transfers of one sync in flight at once, first and later tries of every file counted alike:
// enough to hide the round trips, few enough that the replies held while they arrive (each up to
// a configuration file's limit) stay within a few tens of MB.
constexpr int kTransfersAtOnce = 4;
constexpr float kTotalSeconds = 5.0f;
constexpr float kVersionFileSeconds = 5.0f;
// A reply this short is no configuration file; it is neither saved nor a failure.
constexpr std::size_t kShortestFile = 5;
constexpr int kControlFields = 12;

std::map<std::string, std::optional<std::string>, std::less<>>& Cache() {
    static std::map<std::string, std::optional<std::string>, std::less<>> cache;
    return cache;
}

// Files in the data folder that a listed name may never replace: they hold logins and keys.
bool NamesProtectedFile(std::string_view name) {
    return name == "account" || name.starts_with("account/") || name.starts_with("preferences.json") ||
           name == "protected.key" || name == "device.id";
}

std::optional<int> ParseInt(std::string_view s) {
    int v = 0;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Servers and editors leave line breaks and spaces around the fields they write (a control line
// ending in "\r\n", an address with a space after it); none of them is ever part of a value.
std::string Trimmed(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(kSpace) - first + 1));
}

// The text of a file with its trailing version element cut off.
std::string_view WithoutMarker(std::string_view text) {
    const auto i = text.rfind("<root");
    return (i == std::string_view::npos || i == 0) ? text : text.substr(0, i);
}

bool WellFormedXml(std::string_view text) {
    pugi::xml_document doc;
    return eng::LoadXmlDocument(doc, text);
}

struct LocalVersionFile {
    int ver = 0;
    std::string check;
};

std::optional<LocalVersionFile> ParseLocalVersionFile(std::string_view text) {
    pugi::xml_document doc;
    if (!eng::LoadXmlDocument(doc, text)) return std::nullopt;
    const auto root = doc.select_node("//root").node();
    if (!root) return std::nullopt;
    auto ver = ParseInt(root.attribute("ver").as_string());
    if (!ver) return std::nullopt;
    return LocalVersionFile{*ver, Trimmed(root.attribute("check").as_string())};
}

struct Listed {
    std::string fn;
    int ver = 0;
    std::string fid;
};

struct ServerVersionFile {
    std::vector<std::string> mirrors;
    std::vector<Listed> files;
};

std::optional<ServerVersionFile> ParseServerVersionFile(std::string_view text) {
    pugi::xml_document doc;
    if (!eng::LoadXmlDocument(doc, text)) return std::nullopt;
    if (!doc.select_node("//root").node()) return std::nullopt;
    ServerVersionFile file;
    if (const auto url = doc.select_node("//root//url").node()) {
        for (auto u : url.children("u")) file.mirrors.push_back(Trimmed(u.attribute("url").as_string()));
    }
    if (const auto list = doc.select_node("//root//list").node()) {
        for (auto f : list.children("f")) {
            auto ver = ParseInt(f.attribute("ver").as_string());
            if (!ver) return std::nullopt;
            file.files.push_back({f.attribute("fn").as_string(), *ver, f.attribute("fid").as_string()});
        }
    }
    return file;
}

// The transfers of one sync that are running, and the later tries of files under way that wait for
// one to end. A file under way goes before a file not yet started, since its time is running.
struct Transfers {
    int running = 0;
    int waiting = 0;
    [[nodiscard]] bool Free() const { return running < kTransfersAtOnce; }
    [[nodiscard]] bool FreeForANewFile() const { return running + waiting < kTransfersAtOnce; }
};

eng::HttpOptions ConfigFileOptions() {
    eng::HttpOptions o;
    o.maxBodyBytes = eng::HttpLimit::kConfigFile;
    return o;
}

// One GET counted as running from its start until it ends, is stopped or let go; letting go of
// one still running stops it, so that nothing goes on uncounted.
class CountedGet {
  public:
    CountedGet() = default;
    CountedGet(const std::string& url, std::shared_ptr<Transfers> transfers)
        : request_(eng::Http::Get(url, ConfigFileOptions())), transfers_(std::move(transfers)) {
        ++transfers_->running;
    }
    CountedGet(CountedGet&& o) noexcept
        : request_(std::move(o.request_)), transfers_(std::move(o.transfers_)) {}
    CountedGet& operator=(CountedGet&& o) noexcept {
        if (this != &o) {
            Drop();
            request_ = std::move(o.request_);
            transfers_ = std::move(o.transfers_);
        }
        return *this;
    }
    ~CountedGet() { Drop(); }

    explicit operator bool() const { return request_ != nullptr; }
    eng::HttpRequest* operator->() const { return request_.get(); }
    // The request, no longer counted (it is done).
    eng::HttpHandle Take() {
        Release();
        return std::move(request_);
    }
    void Drop() {
        if (request_) request_->Cancel();
        Release();
        request_.reset();
    }

  private:
    void Release() {
        if (transfers_) --transfers_->running;
        transfers_.reset();
    }
    eng::HttpHandle request_;
    std::shared_ptr<Transfers> transfers_;
};

// Marks a file under way as waiting for a transfer while it is set, and unmarks it at its end.
class WaitMark {
  public:
    explicit WaitMark(std::shared_ptr<Transfers> t) : t_(std::move(t)) {}
    WaitMark(const WaitMark&) = delete;
    WaitMark& operator=(const WaitMark&) = delete;
    ~WaitMark() { Set(false); }
    void Set(bool on) {
        if (on == on_) return;
        t_->waiting += on ? 1 : -1;
        on_ = on;
    }

  private:
    std::shared_ptr<Transfers> t_;
    bool on_ = false;
};

// One sync: what every request of it shares.
struct Sync {
    eng::Component* host = nullptr;
    ConfigManage::CheckConfigFinshCallBack CheckFinshCallback;
    int FileCount = 0;
    int DownedCount = 0;
    bool finished = false;
    // The files still to fetch with their local versions, started a few at a time as others end.
    std::deque<std::pair<Listed, int>> pending;
    std::vector<std::string> mirrors;
    std::shared_ptr<Transfers> transfers = std::make_shared<Transfers>();

    void Finish(int result) {
        if (finished) return;
        finished = true;
        if (!ConfigManage::hasDownError && !ConfigManage::MainText.empty()) {
            if (!ConfigManage::SaveFile(ConfigManage::MainTextPath, ConfigManage::MainText)) {
                eng::Log::Error("ConfigManage.OneConfigCheckFinish could not save the version file");
            }
        }
        eng::Log::Info("ConfigManage.OneConfigCheckFinish ret={}", result);
        if (auto cb = std::exchange(CheckFinshCallback, nullptr)) cb(result, ConfigManage::kCallbackArg);
    }

    void CountOne() {
        if (++DownedCount >= FileCount) Finish(SyncResult::kDone);
    }
};

// Up to `tries` GETs of url within `total` seconds, one after another in their order: a new try
// when one fails or the newest has run for total / tries, overlapping the ones still running, and
// started once a transfer of the sync is free. Gives the first that succeeds, or none. The first
// try starts in the call: start it only while a transfer is free.
eng::Task HedgedGet(std::string url, int tries, float total, std::shared_ptr<Transfers> transfers,
                    std::function<void(eng::HttpHandle)> done) {
    tries = std::max(tries, 1);
    const double allTime = total > 0 ? total : 5.0 * tries;
    const double perTry = allTime / tries > 0 ? allTime / tries : 5.0;
    std::vector<CountedGet> slots(static_cast<std::size_t>(tries));
    std::vector<double> started(static_cast<std::size_t>(tries), 0.0);
    WaitMark waiting(transfers);
    const double begin = eng::Clock::Now();
    int index = 0;
    bool due = false;  // a later try is due and waits for a free transfer
    auto startTry = [&] {
        slots[static_cast<std::size_t>(index)] = CountedGet(url, transfers);
        started[static_cast<std::size_t>(index)] = eng::Clock::Now();
        ++index;
    };
    startTry();
    co_await eng::NextFrame();
    for (;;) {
        int errors = 0;
        for (int i = 0; i < index; ++i) {
            auto& slot = slots[static_cast<std::size_t>(i)];
            if (slot && slot->done()) {
                if (!slot->error()) {
                    auto winner = slot.Take();
                    for (auto& s : slots) s.Drop();
                    waiting.Set(false);
                    done(std::move(winner));
                    co_return;
                }
                eng::Log::Error("WWW err: time={:.2f}url={} www[{}].error={}", eng::Clock::Now(), slot->url(),
                                i, *slot->error());
                slot.Drop();
                due = true;
            }
            if (!slot) ++errors;
        }
        const auto& newest = slots[static_cast<std::size_t>(index - 1)];
        if (newest && eng::Clock::Now() - started[static_cast<std::size_t>(index - 1)] > perTry) due = true;
        if (index >= tries) due = false;
        if (due && transfers->Free()) {
            startTry();
            due = false;
        }
        waiting.Set(due);
        if (errors >= tries || eng::Clock::Now() - begin > allTime) break;
        co_await eng::NextFrame();
    }
    for (auto& s : slots) s.Drop();
    waiting.Set(false);
    done(nullptr);
}

// One GET abandoned after `limit` seconds (none then).
eng::Task LimitedGet(std::string url, float limit, std::function<void(eng::HttpHandle)> done) {
    auto request = eng::Http::Get(std::move(url), ConfigFileOptions());
    const double begin = eng::Clock::Now();
    while (!request->done()) {
        co_await eng::NextFrame();
        if (eng::Clock::Now() - begin > limit) {
            request->Cancel();
            done(nullptr);
            co_return;
        }
    }
    done(std::move(request));
}

void DownLoadSubConfig(const std::shared_ptr<Sync>& sync, const std::vector<std::string>& mirrors,
                       const Listed& f, int local);

// Starts the next files while transfers are free; each takes one as it starts.
void FetchMore(const std::shared_ptr<Sync>& sync) {
    while (!sync->finished && sync->transfers->FreeForANewFile() && !sync->pending.empty()) {
        auto [f, local] = std::move(sync->pending.front());
        sync->pending.pop_front();
        DownLoadSubConfig(sync, sync->mirrors, f, local);
    }
}

void FetchEnded(const std::shared_ptr<Sync>& sync) {
    sync->CountOne();
    FetchMore(sync);
}

void DownLoadSubConfig(const std::shared_ptr<Sync>& sync, const std::vector<std::string>& mirrors,
                       const Listed& f, int local) {
    // A name from the server must stay inside the data folder and away from the files that hold
    // logins; otherwise, and without a mirror, the fetch counts as failed.
    const bool safeName =
        eng::JoinOutsideName(eng::DataDir::Get(), f.fn).has_value() && !NamesProtectedFile(f.fn);
    if (!safeName || mirrors.empty()) {
        eng::Log::Error("ConfigManage.DownLoadSubConfig refused fn={}: {}", eng::Log::Excerpt(f.fn),
                        safeName ? "no mirror listed" : "not a configuration file name");
        ConfigManage::hasDownError = true;
        FetchEnded(sync);
        return;
    }
    const int n = static_cast<int>(mirrors.size());
    // The last mirror is kept in reserve: with two or more, the pick runs from 0 to n - 2.
    const int pick = n >= 2 ? eng::Random::Range(0, n - 1) : 0;
    const std::string url = mirrors[static_cast<std::size_t>(pick)] + "?" + ConfigManage::GetWWWSubmitArg() +
                            "&" + eng::Http::BuildQuery({{"fid", f.fid}, {"ver", std::to_string(local)}});
    eng::Log::Info("ConfigManage.DownLoadSubConfig tmpurl={}", url);
    const std::string fn = f.fn;
    sync->host->StartTask(
        HedgedGet(url, kTries, kTotalSeconds, sync->transfers, [sync, fn](eng::HttpHandle r) {
            if (!r) {
                ConfigManage::hasDownError = true;
            } else if (r->body().size() > kShortestFile) {
                if (!WellFormedXml(WithoutMarker(r->body()))) {
                    eng::Log::Error("ConfigManage.DownLoadSubConfigCallBack {} is not well-formed XML", fn);
                    ConfigManage::hasDownError = true;
                } else if (!ConfigManage::SaveFile(fn, r->body())) {
                    ConfigManage::hasDownError = true;
                }
            }
            FetchEnded(sync);
        }));
}

void ControlConfigCallBack(const std::shared_ptr<Sync>& sync, eng::HttpHandle r) {
    if (!r) {
        sync->Finish(SyncResult::kDone);  // the version file did not come in time: nothing to fetch
        return;
    }
    eng::Log::Info("ConfigManage.ControlConfigCallBack url={}", r->url());
    if (r->error()) {
        eng::Log::Error("ConfigManage.ControlConfigCallBack {}", *r->error());
        sync->Finish(SyncResult::kFailed);
        return;
    }
    eng::Log::Info("ConfigManage.ControlConfigCallBack text={}", eng::Log::Excerpt(r->body()));
    auto file = ParseServerVersionFile(r->body());
    if (!file) {
        eng::Log::Error("ConfigManage.CheckSubConfigVer the version file does not read");
        sync->Finish(SyncResult::kFailed);
        return;
    }
    // Kept only now that it has parsed; saved at the end when every fetch succeeded.
    ConfigManage::MainText = r->body();
    ConfigManage::MainTextPath = GameConfig::GameconfigverFile;
    sync->FileCount = static_cast<int>(file->files.size());
    sync->DownedCount = 0;
    for (const auto& f : file->files) {
        const int local = ConfigManage::GetConfigVer(f.fn);
        if (f.ver == local) {
            ++sync->DownedCount;
        } else {
            sync->pending.emplace_back(f, local);
        }
    }
    if (sync->DownedCount >= sync->FileCount) {
        sync->Finish(SyncResult::kDone);
        return;
    }
    sync->mirrors = std::move(file->mirrors);
    FetchMore(sync);
}

// Applies fields 1 to 11 of the control line; false when field 3 or 4 does not read.
bool ApplyControlLine(const std::vector<std::string>& fields) {
    auto field = [&](int i) -> const std::string& {
        static const std::string kEmpty;
        return i < static_cast<int>(fields.size()) ? fields[static_cast<std::size_t>(i)] : kEmpty;
    };
    auto on = [&](int i, int& flag) {
        if (!field(i).empty()) flag = 1;
    };
    on(1, GameConfig::LoginSelEnable);
    on(2, GameConfig::TicketExchangeEnable);
    if (!field(3).empty()) {
        auto v = ParseInt(field(3));
        if (!v) return false;
        GameConfig::TicketExchangeLimitGameNum = *v;
    }
    if (!field(4).empty()) {
        std::vector<int> channels;
        for (const auto& part : SplitKeepEmpty(field(4), ',')) {
            auto v = ParseInt(Trimmed(part));
            if (!v) return false;
            channels.push_back(*v);
        }
        GameConfig::PayChannelList = std::move(channels);
    }
    on(5, GameConfig::RankEnable);
    on(6, GameConfig::MoreGameEnable);
    on(7, GameConfig::DailyGiftEnable);
    on(8, GameConfig::FreeCoinEnable);
    on(9, GameConfig::ShareDisable);
    on(10, GameConfig::CommentEnable);
    on(11, GameConfig::InsertEnable);
    return true;
}

void CheckControlConfigCallBack(const std::shared_ptr<Sync>& sync, const std::string& checkUrl,
                                eng::HttpHandle r) {
    if (!r || r->error()) {
        if (r) eng::Log::Error("ConfigManage.CheckControlConfigCallBack {}", *r->error());
        sync->Finish(SyncResult::kFailed);
        return;
    }
    const std::string& text = r->body();
    eng::Log::Info("ConfigManage.CheckControlConfigCallBack: {}", eng::Log::Excerpt(text));
    auto fields = SplitKeepEmpty(text, '|');
    if (fields.size() > static_cast<std::size_t>(kControlFields)) fields.resize(kControlFields);
    for (std::string& f : fields) f = Trimmed(f);
    if (!ApplyControlLine(fields)) {
        eng::Log::Error("ConfigManage.CheckControlConfigCallBack url={} txt={}", checkUrl,
                        eng::Log::Excerpt(text));
        sync->Finish(SyncResult::kFailed);
        return;
    }
    if (fields[0].empty()) {
        sync->Finish(SyncResult::kNoVersionFile);
        return;
    }
    const std::string url = fields[0] + "?" + ConfigManage::GetWWWSubmitArg() + "&fid=0";
    sync->host->StartTask(LimitedGet(
        url, kVersionFileSeconds, [sync](eng::HttpHandle v) { ControlConfigCallBack(sync, std::move(v)); }));
}

}  // namespace

std::optional<std::string> ConfigManage::GetConfigInfo(std::string_view filepath) {
    auto& cache = Cache();
    if (auto it = cache.find(filepath); it != cache.end()) return it->second;
    auto text = ReadConfig(filepath);
    cache.emplace(std::string(filepath), text);
    return text;
}

std::optional<std::string> ConfigManage::ReadConfig(std::string_view filepath) {
    if (auto file = eng::JoinOutsideName(eng::DataDir::Get(), filepath)) {
        std::error_code ec;
        if (std::filesystem::exists(*file, ec)) {
            if (auto text = eng::ReadFile(*file)) return text;
            eng::Log::Error("ConfigManage.ReadConfig {} cannot be read; using the built-in copy", filepath);
        }
    }
    return ReadBuiltIn(filepath);
}

std::optional<std::string> ConfigManage::ReadBuiltIn(std::string_view filepath) {
    const std::string name = std::string(kBuiltInFolder) + std::string(filepath);
    return eng::Resources::Read(name, {".xml", ".json"});
}

std::string ConfigManage::ConfigPath() {
    return eng::DataDir::Get().string();
}

void ConfigManage::ClearConfigInfo() {
    Cache().clear();
}

bool ConfigManage::SaveFile(std::string_view path, std::string_view content) {
    auto file = eng::JoinOutsideName(eng::DataDir::Get(), path);
    if (!file) return false;
    return eng::ReplaceFile(*file, content);
}

std::optional<GameSet> ConfigManage::GetGameSetConfig() {
    auto text = ReadConfig(GameConfig::GameSetFile);
    if (!text) return std::nullopt;
    std::string fault;
    auto set = eng::FromJson<GameSet>(*text, &fault);
    if (!set) eng::Log::Error("ConfigManage.GetGameSetConfig {}: {}", GameConfig::GameSetFile, fault);
    return set;
}

bool ConfigManage::SaveGameSet(const GameSet& config) {
    return SaveFile(GameConfig::GameSetFile, eng::ToJson(config));
}

int ConfigManage::GetConfigVer(std::string_view filepath) {
    auto text = ReadConfig(filepath);
    if (!text) return 0;
    const auto i = text->rfind("<root");
    if (i == std::string::npos || i == 0) return 0;
    pugi::xml_document doc;
    const std::string_view marker = std::string_view(*text).substr(i);
    if (!eng::LoadXmlDocument(doc, marker)) return 0;  // a damaged marker
    return ParseInt(doc.child("root").attribute("ver").as_string()).value_or(0);
}

std::string ConfigManage::GetWWWSubmitArg() {
    return eng::Http::BuildQuery({{"gameid", std::to_string(GameConfig::GameId())},
                                  {"sp", std::to_string(GameConfig::GameCurrSP())},
                                  {"plat", std::to_string(GameConfig::PlatformCode)},
                                  {"channel", GameConfig::GameChannel},
                                  {"channel_ver", GameConfig::GameChannelVer}});
}

void ConfigManage::ALlConfigCheck(eng::Component& host, CheckConfigFinshCallBack callback) {
    auto sync = std::make_shared<Sync>();
    sync->host = &host;
    sync->CheckFinshCallback = std::move(callback);

    // The stored version file, else (missing or damaged) the built-in one.
    LocalVersionFile local;
    std::optional<LocalVersionFile> parsed;
    if (auto text = ReadConfig(GameConfig::GameconfigverFile); text && !text->empty()) {
        parsed = ParseLocalVersionFile(*text);
    }
    if (!parsed) {
        if (auto builtIn = ReadBuiltIn(GameConfig::GameconfigverFile))
            parsed = ParseLocalVersionFile(*builtIn);
    }
    if (parsed) local = *parsed;
    if (local.ver < 0) {
        sync->Finish(SyncResult::kBadLocalVersion);
        return;
    }
    const std::string url = local.check + "?" + GetWWWSubmitArg() + "&" +
                            eng::Http::BuildQuery({{"ver", std::to_string(local.ver)}, {"fid", "0"}});
    host.StartTask(HedgedGet(url, kTries, kTotalSeconds, sync->transfers, [sync, url](eng::HttpHandle r) {
        CheckControlConfigCallBack(sync, url, std::move(r));
    }));
}

void ConfigManage::ResetForTest() {
    ClearConfigInfo();
    hasDownError = false;
    MainText.clear();
    MainTextPath.clear();
}

}  // namespace mj
