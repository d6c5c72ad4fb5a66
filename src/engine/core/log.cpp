#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace eng {

namespace {
spdlog::logger& Logger() {
    static auto logger = [] {
        auto l = spdlog::stderr_color_mt("mahjong");
        l->set_pattern("%H:%M:%S.%e %^%L%$ %v");
        return l;
    }();
    return *logger;
}
}  // namespace

void Log::Write(Level level, std::string_view line) {
    switch (level) {
        case Level::Info:
            Logger().info(line);
            break;
        case Level::Warning:
            Logger().warn(line);
            break;
        case Level::Error:
            Logger().error(line);
            break;
        case Level::Off:
            break;
    }
    if (sink_) sink_(level, line);
}

}  // namespace eng
