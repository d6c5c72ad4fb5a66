/*
 * Gathers the lines the engine log hands its sink into two parallel lists, so a test can count
 * them by text or by level. Building a capture empties the lists and installs the sink; destroying
 * it sets a null sink. The lists are static and shared, so only one capture should live at a time.
 */
#pragma once
// Collects the log lines written while it lives.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace eng::test {

class LogCapture {
  public:
    LogCapture() {
        Lines().clear();
        Levels().clear();
        // Both lists grow together here, which keeps index i the same message in each, as CountAt
        // needs.
        Log::SetSink([](Log::Level level, std::string_view line) {
            Lines().emplace_back(line);
            Levels().push_back(level);
        });
    }
    ~LogCapture() { Log::SetSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& lines() const { return Lines(); }
    [[nodiscard]] std::size_t Count(std::string_view part) const {
        std::size_t n = 0;
        // A line counts once, however often it holds part.
        for (const auto& l : Lines()) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    // Lines written at that level that contain part.
    [[nodiscard]] std::size_t CountAt(Log::Level level, std::string_view part) const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < Lines().size(); ++i)
            n += Levels()[i] == level && Lines()[i].find(part) != std::string::npos ? 1 : 0;
        return n;
    }

  private:
    static std::vector<Log::Level>& Levels() {
        static std::vector<Log::Level> levels;
        return levels;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
};

}  // namespace eng::test
