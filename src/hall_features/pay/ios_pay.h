#pragma once
// The iPhone purchase queue: confirmations of finished store purchases, kept under the stored
// setting "PAY_IOS_DATA" and sent to the pay server, one every 5 seconds, until the server accepts,
// refuses or gives up on each. So a paid purchase survives a lost connection and a restart.
//
// Entries are keyed by the salted hash of their address, so an address is queued once. An entry
// that stays is tried again after the others, never ahead of them. A stored queue that cannot be
// read is kept under "PAY_IOS_DATA.unreadable" before the empty queue replaces it. The addresses
// carry a check key: they are never logged. Main thread only; the loop runs on the controller.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/task.h"

namespace mj {

struct dataIosPayItem {
    std::string info;        // the whole confirmation address
    std::int32_t count = 0;  // how often the server said "not yet"
};

struct dataIosPay {
    std::map<std::string, dataIosPayItem> arr;
};

class IosPay {
  public:
    static constexpr const char* kStoreKey = "PAY_IOS_DATA";
    static constexpr const char* kUnreadableKey = "PAY_IOS_DATA.unreadable";
    static constexpr float kRetrySeconds = 5.0f;
    static constexpr int kMaxNotYet = 5;  // the sixth "not yet" drops the entry
    static constexpr const char* IosPayURL = "";

    static inline std::optional<dataIosPay> currIosPay;
    static inline bool IsRun = false;

    // Loads the queue when it is not loaded and starts the loop.
    static void InitDicPayInfo();
    [[nodiscard]] static dataIosPay GetIosPayConfig();
    static void SaveIosPayConfig(const dataIosPay* queue);
    static void AddPayInfo(const std::string& address);
    static void RemovePayInfo(const std::string& key);
    static void StartPayCallBack();

    // What one answer body does to an entry (true: it leaves the queue).
    enum class Verdict { Accepted, NotYet, Keep, Refused, Unreadable };
    [[nodiscard]] static Verdict Judge(const std::string& body);

    // The JSON text of a queue and back; none for a text that is not one.
    [[nodiscard]] static std::string ToText(const dataIosPay& queue);
    [[nodiscard]] static std::optional<dataIosPay> FromText(const std::string& text);

    static void ResetForTests();

  private:
    static eng::Task SendLoop();
    static inline std::string lastTried_;  // the key tried last, so the next try takes the one after
};

}  // namespace mj
