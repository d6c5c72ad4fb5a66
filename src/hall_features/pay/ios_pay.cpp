/*
 * Delivers purchase confirmations by HTTP until the server settles them, keeping the waiting ones
 * in the settings so that they survive a restart. AddPayInfo queues an address, SendLoop requests
 * one entry at a time, Judge reads the answer, and RemovePayInfo drops a settled entry. They share
 * currIosPay, which is empty until loaded, and IsRun, which holds the sending to one loop.
 */
#include "hall_features/pay/ios_pay.h"

#include <nlohmann/json.hpp>

#include "data/game_config.h"
#include "data/text_tables.h"
#include "engine/core/host_calls.h"
#include "engine/core/log.h"
#include "engine/io/documents.h"
#include "engine/io/http.h"
#include "engine/io/md5.h"
#include "engine/io/settings.h"
#include "net/frame.h"
#include "net/message_logic.h"
#include "platform/platform_services.h"
#include "ui/lobby/ui_manage.h"

namespace mj {

namespace {

using json = nlohmann::json;

// A short name for an entry in the log: its key's head, never its address.
std::string LogName(const std::string& key) {
    return key.substr(0, 8);
}

}  // namespace

std::string IosPay::ToText(const dataIosPay& queue) {
    json arr = json::object();
    for (const auto& [key, item] : queue.arr) arr[key] = {{"info", item.info}, {"count", item.count}};
    return json{{"arr", arr}}.dump();
}

// All or nothing: one entry without a text info rejects the whole queue, while a missing or
// non-integer count just keeps its default.
std::optional<dataIosPay> IosPay::FromText(const std::string& text) {
    const auto read = eng::ReadJsonDocument<json>(text);
    if (!read || !read->is_object() || !read->contains("arr") || !(*read)["arr"].is_object())
        return std::nullopt;
    const json& j = *read;
    dataIosPay out;
    for (const auto& [key, item] : j["arr"].items()) {
        if (!item.is_object() || !item.contains("info") || !item["info"].is_string()) return std::nullopt;
        dataIosPayItem e;
        e.info = item["info"].get<std::string>();
        if (item.contains("count") && item["count"].is_number_integer())
            e.count = item["count"].get<std::int32_t>();
        out.arr[key] = std::move(e);
    }
    return out;
}

dataIosPay IosPay::GetIosPayConfig() {
    if (!eng::Settings::HasKey(kStoreKey)) return {};
    const std::string text = eng::Settings::GetString(kStoreKey);
    if (auto q = FromText(text)) return std::move(*q);
    eng::Log::Error("IosPay: the stored purchase queue cannot be read; it is kept under {}", kUnreadableKey);
    // Copied aside because the next save overwrites the main key.
    eng::Settings::SetString(kUnreadableKey, text);
    (void)eng::Settings::Save();
    return {};
}

void IosPay::SaveIosPayConfig(const dataIosPay* queue) {
    if (!queue) return;
    eng::Settings::SetString(kStoreKey, ToText(*queue));
    if (!eng::Settings::Save()) eng::Log::Error("IosPay: the purchase queue could not be saved");
}

void IosPay::InitDicPayInfo() {
    // Loaded once; a second call must not replace entries held in memory.
    if (!currIosPay) currIosPay = GetIosPayConfig();
    StartPayCallBack();
}

void IosPay::AddPayInfo(const std::string& address) {
    if (!currIosPay) InitDicPayInfo();
    // The key is derived from the address, so queuing the same address twice finds the first entry
    // and changes nothing.
    const std::string key = net::MessageData::PwdMd5(address);
    if (currIosPay->arr.contains(key)) return;
    currIosPay->arr[key] = dataIosPayItem{address, 0};
    // Saved before sending starts, so quitting before the answer does not lose the purchase.
    SaveIosPayConfig(&*currIosPay);
    eng::Log::Info("IosPay: purchase {} queued", LogName(key));
    StartPayCallBack();
}

void IosPay::RemovePayInfo(const std::string& key) {
    if (!currIosPay || currIosPay->arr.erase(key) == 0) return;
    SaveIosPayConfig(&*currIosPay);
}

void IosPay::StartPayCallBack() {
    if (IsRun) return;
    eng::Component* host = net::MessageLogic::getInstance();
    // With neither host no loop starts, and the entries wait for the next call.
    if (!host) host = PlatformServices::TaskOwner();
    if (host) host->StartTask(SendLoop());
}

IosPay::Verdict IosPay::Judge(const std::string& body) {
    const auto read = eng::ReadJsonDocument<json>(body);
    if (!read || !read->is_object()) return Verdict::Unreadable;
    const json& j = *read;
    // Only a text value counts: {"ret":"1"} is accepted, but {"ret":1} reads as empty and keeps
    // the entry.
    const std::string ret = j.contains("ret") && j["ret"].is_string() ? j["ret"].get<std::string>() : "";
    if (ret.empty() || ret == "3") return Verdict::Keep;
    if (ret == "1") return Verdict::Accepted;
    if (ret == "2") return Verdict::NotYet;
    return Verdict::Refused;
}

eng::Task IosPay::SendLoop() {
    if (IsRun) co_return;
    IsRun = true;
    while (currIosPay && !currIosPay->arr.empty()) {
        // The entry after the one tried last, so that one that stays holds no other back.
        auto it = currIosPay->arr.upper_bound(lastTried_);
        // Wraps round: with keys a, b and c, b is followed by c and c by a. This works even if the
        // last key has been removed.
        if (it == currIosPay->arr.end()) it = currIosPay->arr.begin();
        // A copy, because the entry may be erased during the waits below.
        const std::string key = it->first;
        lastTried_ = key;
        eng::HttpHandle www = eng::Http::Get(it->second.info);
        while (!www->done()) co_await eng::NextFrame();
        if (!www->error()) {
            switch (Judge(www->body())) {
                case Verdict::Accepted:
                    eng::Log::Info("IosPay: purchase {} confirmed", LogName(key));
                    RemovePayInfo(key);
                    break;
                case Verdict::NotYet:
                    // Looked up again after the wait. From a count of 0, the entry goes on answer
                    // kMaxNotYet + 1.
                    if (auto e = currIosPay->arr.find(key);
                        e != currIosPay->arr.end() && ++e->second.count > kMaxNotYet) {
                        eng::Log::Warning("IosPay: purchase {} given up after {} tries", LogName(key),
                                          kMaxNotYet + 1);
                        RemovePayInfo(key);
                    }
                    break;
                case Verdict::Keep:
                    break;
                case Verdict::Refused:
                    eng::Log::Warning("IosPay: purchase {} refused", LogName(key));
                    RemovePayInfo(key);
                    break;
                case Verdict::Unreadable:
                    eng::Log::Error("IOSPayCallBack text is err {}", eng::Log::Excerpt(www->body()));
                    break;
            }
        } else {
            // A failed request leaves the entry queued and its count unchanged.
            eng::Log::Error("IOSPayCallBack err:{}", *www->error());
            if (!www->body().empty())
                eng::Log::Error("IOSPayCallBack err text:{}", eng::Log::Excerpt(www->body()));
        }
        co_await eng::Seconds(kRetrySeconds);
    }
    // Nothing suspends between finding the queue empty and this line, so on one thread a new
    // purchase either joins the running loop or starts another.
    IsRun = false;
}

void IosPay::ResetForTests() {
    currIosPay.reset();
    IsRun = false;
    lastTried_.clear();
}

}  // namespace mj
