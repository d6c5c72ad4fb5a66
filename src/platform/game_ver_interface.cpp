/*
 * Runs two separate version checks that share the static VerInfo and the update form. The first
 * goes from Start through a delay to the signed web API, and its callback settles start-up through
 * answered_, which lets the continuation run at most once. The second begins when the host calls
 * appupdate by name: it stores the package fields, sends them in a query and decodes the XML
 * reply, without touching answered_. The download address is kept in VerInfo rather than passed to
 * the form, whose answer returns to a static method that reads it there.
 */
#include "platform/game_ver_interface.h"

#include <pugixml.hpp>

#include <memory>
#include <vector>

#include "data/game_config.h"
#include "engine/core/clock.h"
#include "engine/core/host_calls.h"
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/io/browser.h"
#include "engine/io/documents.h"
#include "engine/io/http.h"
#include "platform/host/host_methods.h"
#include "platform/platform_services.h"
#include "web/game_www.h"

namespace mj {

namespace {

// Holds the reference inside a function, so it is built on first use and does not depend on the
// order in which static objects of different files are set up.
eng::Ref<GameVerInterface>& Instance() {
    static eng::Ref<GameVerInterface> instance;
    return instance;
}

// Keeps empty parts, so the result always has one part more than there are separators: "a__b"
// gives "a", "" and "b", and an empty text gives one empty part. Callers can therefore rely on the
// part count.
std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t i = text.find(at, start);
        parts.push_back(text.substr(start, i == std::string::npos ? std::string::npos : i - start));
        if (i == std::string::npos) return parts;
        start = i + 1;
    }
}

}  // namespace

std::string GameVerInfo::Gid() const {
    return std::to_string(GameConfig::GameId());
}
std::string GameVerInfo::Sp() const {
    return std::to_string(GameConfig::GameCurrSP());
}
std::string GameVerInfo::m_Gamever() const {
    return std::to_string(GameConfig::VersionId());
}

GameVerInterface* GameVerInterface::Create() {
    // The platform test comes first, so on other platforms no node is made and the host name stays
    // unregistered.
    if (GameConfig::PlatformCode != Platform::kAndroid || Instance()) return nullptr;
    eng::Node* node = eng::Node::Create(kObjectName);
    eng::SceneManager::DontDestroyOnLoad(node);
    return node->AddComponent<GameVerInterface>();
}

void GameVerInterface::Awake() {
    if (!Instance()) Instance() = this;
    // The handler captures a Ref and tests it on each call, because the host may call by name
    // after the component is gone; such a call does nothing.
    eng::HostCalls::Register(kObjectName, "appupdate",
                             [ref = eng::Ref<GameVerInterface>(this)](const std::string& text) {
                                 if (auto* self = ref.get()) self->appupdate(text);
                             });
}

void GameVerInterface::Start() {
    StartTask(DelayCheckAndroidVer());
}

void GameVerInterface::OnDestroy() {
    if (Instance().get() == this) eng::HostCalls::Unregister(kObjectName);
}

eng::Task GameVerInterface::DelayCheckAndroidVer() {
    co_await eng::Seconds(kStartDelaySeconds);
    CheckAndroidVer();
}

void GameVerInterface::CheckAndroidVer() {
    auto& api = PlatformServices::Get().signedApi;
    // With no API wired no callback would ever come, so start-up is released here at once instead
    // of waiting for an answer.
    if (!api) {
        eng::Log::Warning("GameVerInterface.CheckAndroidVer: no signed web API is wired; no check");
        ContinueStartup();
        return;
    }
    api("GameVer", "check", {},
        [ref = eng::Ref<GameVerInterface>(this)](int status, const std::string& msg,
                                                 const std::string& text) {
            if (auto* self = ref.get()) self->CheckAndroidVerCallback(status, msg, text);
        });
}

void GameVerInterface::ContinueStartup() {
    if (answered_) return;
    // Set before next() runs, so a call that comes back here from inside the continuation returns
    // at the test above and start-up cannot go on twice.
    answered_ = true;
    if (auto& next = PlatformServices::Get().continueStartup) next();
}

void GameVerInterface::CheckAndroidVerCallback(int status, const std::string&, const std::string& text) {
    if (answered_) return;  // a second answer changes nothing
    // Failure lets the player in: a bad status, an empty text, unreadable JSON or a reply without
    // data all continue start-up with no form shown.
    if (status != 0 || text.empty()) return ContinueStartup();
    std::string fault;
    auto ret = eng::FromJson<GameVerCheckRet>(text, &fault);
    if (!ret) {
        eng::Log::Error("GameVerInterface.CheckAndroidVerCallback: StackTrace=, Message={}", fault);
        return ContinueStartup();
    }
    if (!ret->data) return ContinueStartup();
    const GameVerCheckData& data = *ret->data;
    // Stored before any form opens, since OpenUpdate takes the address from VerInfo. An empty url
    // in the reply replaces an earlier address too.
    VerInfo.AppGameUpdateURL = data.url;
    // For update 2 the form is shown and start-up goes on behind it, so the offer does not hold
    // the player back.
    if (data.update == kUpdateOffered) {
        ShowUpdate(kUpdateOffered, data.desc);
        return ContinueStartup();
    }
    // A required update holds start-up only when there is an address to open. With update 1 and an
    // empty url this test fails and control falls through to ContinueStartup, as it does for 0 or
    // an unknown value.
    if (data.update == kUpdateRequired && !data.url.empty()) {
        // Start-up stops here: the only way on is the update, which quits.
        answered_ = true;
        ShowUpdate(kUpdateRequired, data.desc);
        return;
    }
    ContinueStartup();
}

void GameVerInterface::GetGameVerInfo() {
    if (HallConfig::IsVexa3dPack) return;
    auto xml = HostMethods::GetGameVerInfo();
    if (xml && !xml->empty()) SetGameVerInfo(*xml);
}

void GameVerInterface::SetGameVerInfo(const std::string& xml) {
    std::string tip;
    (void)Decode_Update_msg(xml, tip);
}

// Reads in a fixed order (upstate, url, title, share msg, share surl) and stops at the first one
// missing. What was stored before stays, and later fields keep their old values. A reply with
// upstate 2 and a url but no title, for example, sets the address, leaves tip as it was and still
// returns 2.
int GameVerInterface::Decode_Update_msg(std::string_view msg, std::string& tip) {
    auto fail = [](std::string_view why) { eng::Log::Error("GameVerInterface.Decode_Update_msg: {}", why); };
    pugi::xml_document doc;
    if (!eng::LoadXmlDocument(doc, msg)) {
        fail("the version information is not XML");
        return 0;
    }
    pugi::xml_node data = doc.child("root").child("data");
    if (!data) {
        fail("no root/data element");
        return 0;
    }
    pugi::xml_attribute upstate = data.attribute("upstate");
    int result = 0;
    try {
        std::size_t used = 0;
        const std::string text = upstate.value();
        // stoi accepts a number followed by other text, so the used length is compared with the
        // whole: "2x" uses 1 of 2 characters and is refused. A missing attribute reads as empty
        // text, which makes stoi throw, and a number too large for int throws as well; both end in
        // the catch and return 0.
        result = std::stoi(text, &used);
        if (!upstate || used != text.size()) throw std::invalid_argument("upstate");
    } catch (const std::exception&) {
        fail("upstate is missing or not a number");
        return 0;
    }
    pugi::xml_attribute url = data.attribute("url");
    if (!url) {
        fail("no url attribute");
        return result;
    }
    VerInfo.AppGameUpdateURL = url.value();
    pugi::xml_attribute title = data.attribute("title");
    if (!title) {
        fail("no title attribute");
        return result;
    }
    tip = title.value();
    pugi::xml_node share = doc.child("root").child("share");
    if (!share || !share.attribute("msg")) {
        fail("no share/msg");
        return result;
    }
    VerInfo.ShareMsg = share.attribute("msg").value();
    if (!share.attribute("surl")) {
        fail("no share/surl");
        return result;
    }
    VerInfo.URLScanMa = share.attribute("surl").value();
    return result;
}

void GameVerInterface::appupdate(const std::string& str) {
    auto parts = Split(str, '_');
    // "a_b_c_7" stores b, c and 7 and ignores the first part. A name that itself contains an
    // underscore gives five parts, and the whole message is dropped with VerInfo unchanged.
    if (parts.size() != 4) return;
    VerInfo.m_pName = parts[1];
    VerInfo.m_Qdid = parts[2];
    VerInfo.m_Vercode = parts[3];
    CheckVer();
}

void GameVerInterface::CheckVer() {
    const auto& urls = GameConfig::Urls().URL_CheckVer;
    if (urls.empty()) {
        eng::Log::Warning("GameVerInterface.CheckVer: no version address is configured");
        return;
    }
    const std::string& base =
        urls[static_cast<std::size_t>(eng::Random::Range(0, static_cast<int>(urls.size())))];
    // The host's texts go into the query escaped, so that none of them can add a field.
    const std::string url = eng::Http::WithQuery(base, {{"gid", VerInfo.Gid()},
                                                        {"sp", VerInfo.Sp()},
                                                        {"math", std::to_string(GameConfig::PlatformCode)},
                                                        {"qdid", VerInfo.m_Qdid},
                                                        {"ver", VerInfo.m_Ver},
                                                        {"vercode", VerInfo.m_Vercode},
                                                        {"pname", VerInfo.m_pName}});
    eng::Log::Info("url={}", url);
    // Overlapping tries of one GET, the first good answer winning; a failure ends the check quietly.
    StartTask(
        web::GameWWW::WWW(url, std::nullopt, kTries, kTrySeconds, 0.0f,
                          [ref = eng::Ref<GameVerInterface>(this)](
                              int result, float, float, float, const eng::HttpRequest* www, const std::any&) {
                              auto* self = ref.get();
                              if (!self) return;
                              // The request pointer is tested before use, and the body is read
                              // only on success; otherwise WWWCallBack gets an empty text and
                              // returns.
                              const bool ok = result == 0 && www && !www->error();
                              self->WWWCallBack(ok, ok ? www->body() : std::string());
                          },
                          {}));
}

void GameVerInterface::WWWCallBack(bool ok, const std::string& text) {
    if (!ok || text.empty()) return;
    eng::Log::Info("GameVerInterface: WWWCallBack:={}", eng::Log::Excerpt(text));
    std::string tip;
    const int result = Decode_Update_msg(text, tip);
    // An unreadable upstate came back as 0 and shows nothing. A required update also needs an
    // address, either from this reply or one VerInfo already held.
    if (result == kUpdateOffered)
        ShowUpdate(kUpdateOffered, tip);
    else if (result == kUpdateRequired && !VerInfo.AppGameUpdateURL.empty())
        ShowUpdate(kUpdateRequired, tip);
}

void GameVerInterface::ShowUpdate(int type, const std::string& text) {
    if (auto& show = PlatformServices::Get().showUpdate)
        show(type, text, &GameVerInterface::frm_OnOperRet);
    else
        eng::Log::Warning("GameVerInterface.ShowUpdate: no update form is wired");
}

void GameVerInterface::frm_OnOperRet(int val) {
    if (val == 0) OpenUpdate();
}

void GameVerInterface::OpenUpdate() {
    // Quitting does not depend on the address: with none stored, no browser opens and the client
    // still quits.
    if (!VerInfo.AppGameUpdateURL.empty()) (void)eng::Browser::Open(VerInfo.AppGameUpdateURL);
    eng::Loop::RequestQuit();
}

}  // namespace mj
