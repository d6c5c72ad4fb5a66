#pragma once
// Pieces the reward screens share: item names and pictures, the lobby's message boxes and tips,
// the local player, reading a web reply into its record, and the one place the reward managers
// send their signed web requests through (so that tests can answer them without a server).
// Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/io/http.h"
#include "engine/io/record.h"
#include "hall_features/form_parts.h"

namespace eng {
class UILabel;
class UISprite;
class UITexture;
class UIButton;
}  // namespace eng

namespace mj {

class Player;

namespace rewards {

// The one manager of kind T for the run: made on first Get, dropped by Forget (for tests). A
// manager with a private constructor names Single<T> its friend.
template <class T>
class Single {
  public:
    static T& Get() {
        if (!one_) one_.reset(new T());
        return *one_;
    }
    static void Forget() { one_.reset(); }

  private:
    static inline std::unique_ptr<T> one_;
};

// Ids from kCoinIdBase on name a coin kind instead of an item, as everywhere in the hall.
using mj::kCoinIdBase;

// An item's name: the catalogue's for item ids, the coin kind's name for 10000 + kind.
[[nodiscard]] std::string ItemName(std::int32_t id);
// Shows an item's picture (ResHelper::AddItemToUI, with the item's grade frame behind it unless
// hideGrade) in widget, width wide with the height in proportion; empty while the icon downloads,
// and then shown again by the watch when it arrives while the widget is shown and still shows
// that item.
void ShowItem(eng::UITexture* widget, std::int32_t id, float width, bool hideGrade = false);

// The text box with an OK button; yes (may be empty) runs after OK.
void ShowModal(const std::string& text, std::function<void()> yes = {});
// The busy tip, hidden after seconds.
void ShowTip(const std::string& text, float seconds);
// The coins-received popup with a prepared text (the toast while the hall has no such popup).
void ShowCoinReward(const std::string& text);
// The lobby's toast.
void ShowToast(const std::string& text, int seconds);
// The node every form goes under; null without a form manager.
[[nodiscard]] eng::Node* FormRoot();

// The local player, or null before the first sign-in.
[[nodiscard]] Player* Me();

void SetText(eng::UILabel* label, const std::string& text);
using mj::SetShown;
void SetShown(eng::Node* node, bool on);

// A reply text mapped onto its record; none with the fault logged as "where: StackTrace=...,
// Message=..." when it does not map.
template <class T>
[[nodiscard]] std::optional<T> ReadReply(std::string_view text, const char* where) {
    std::string fault;
    auto value = eng::FromJson<T>(text, &fault);
    if (!value) eng::Log::Error("{}: StackTrace=, Message={}", where, fault);
    return value;
}

// The signed web API as the reward managers use it: (status, message, reply text).
using ApiAnswer = std::function<void(int status, const std::string& msg, const std::string& text)>;
using ApiSender =
    std::function<void(const std::string& com, const std::string& task, eng::HttpFields fields, ApiAnswer)>;

// Sends through the installed sender, by default the signed web API.
void SendApi(const std::string& com, const std::string& task, eng::HttpFields fields, ApiAnswer answer);
// Replaces the sender (empty: back to the signed web API), for tests.
void SetApiSender(ApiSender sender);

// The answer of a call that succeeded (status 0) with a text, mapped onto its record; none when
// the call failed or came back empty (silently) or does not map (logged as ReadReply does).
template <class T>
[[nodiscard]] std::optional<T> ReadAnswer(int status, std::string_view text, const char* where) {
    if (status != 0 || text.empty()) return std::nullopt;
    return ReadReply<T>(text, where);
}

// As ReadAnswer, for an answer the caller cannot go on without: a failed or empty call is logged
// too, as "where: StackTrace=, Message=msg".
template <class T>
[[nodiscard]] std::optional<T> ReadNeeded(int status, const std::string& msg, std::string_view text,
                                          const char* where) {
    if (status != 0 || text.empty()) {
        eng::Log::Error("{}: StackTrace=, Message={}", where, eng::Log::Excerpt(msg));
        return std::nullopt;
    }
    return ReadReply<T>(text, where);
}

// Sends one request of a kind at a time: busy is set until its answer comes back, and a call
// meanwhile sends nothing. done(T) runs with an answer that ReadAnswer maps, after busy is
// cleared; failed(), when given, with any other answer. busy (a member of the long-lived manager
// that asks) must outlive the answer.
template <class T, class Done>
void SendOnce(bool& busy, const std::string& com, const std::string& task, eng::HttpFields fields,
              const char* where, Done done, std::function<void()> failed = {}) {
    if (busy) return;
    busy = true;
    SendApi(com, task, std::move(fields),
            [&busy, where, done = std::move(done), failed = std::move(failed)](int status, const std::string&,
                                                                               const std::string& text) {
                busy = false;
                if (auto ret = ReadAnswer<T>(status, text, where)) {
                    done(std::move(*ret));
                } else if (failed) {
                    failed();
                }
            });
}

}  // namespace rewards
}  // namespace mj
