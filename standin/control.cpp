#include "control.h"

#include <nlohmann/json.hpp>

namespace standin {

std::optional<std::string> Control::Apply(const nlohmann::json& j) {
    if (!j.is_object()) return "expected a JSON object";
    try {
        for (auto& [key, v] : j.items()) {
            if (key == "refuse_login") {
                refuseLogin = v.is_null() ? std::nullopt : std::optional<int>(v.get<int>());
            } else if (key == "refuse_text") {
                refuseText = v.get<std::string>();
            } else if (key == "refuse_times") {
                refuseTimes = v.get<int>();
            } else if (key == "refuse_game") {
                refuseGame = v.is_null() ? std::nullopt : std::optional<int>(v.get<int>());
            } else if (key == "delay_ms") {
                delayMs = std::max(0, v.get<int>());
            } else if (key == "drop_after") {
                dropAfter = std::max(0, v.get<int>());
            } else if (key == "drop_server") {
                dropServer = v.get<std::string>();
                if (dropServer != "login" && dropServer != "game" && dropServer != "any")
                    return "drop_server must be login, game or any";
            } else if (key == "switches") {
                switches = v.get<std::string>();
            } else if (key == "take_over_delay") {
                takeOverDelay = std::clamp(v.get<int>(), 0, 255);
            } else {
                return "unknown knob '" + key + "'";
            }
        }
    } catch (const nlohmann::json::exception& e) {
        return std::string("bad value: ") + e.what();
    }
    return std::nullopt;
}

nlohmann::json Control::ToJson() const {
    return {{"refuse_login", refuseLogin ? nlohmann::json(*refuseLogin) : nlohmann::json()},
            {"refuse_text", refuseText},
            {"refuse_times", refuseTimes},
            {"refuse_game", refuseGame ? nlohmann::json(*refuseGame) : nlohmann::json()},
            {"delay_ms", delayMs},
            {"drop_after", dropAfter},
            {"drop_server", dropServer},
            {"take_over_delay", takeOverDelay},
            {"switches", switches}};
}

}  // namespace standin
