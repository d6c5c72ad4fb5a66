#pragma once
// The client's log: information, warning and error lines on standard error.
// A line names its class and method first, e.g. Log::Info("UIManage.askAdsInfo request: url={}", url).
// Never pass passwords, hashes, keys, check values or personal data. Text from outside (a reply, a
// file name) goes in as Log::Excerpt(text): a few hundred bytes of it at most. Control characters
// of any line are written escaped, so that no text can forge a line of its own.

#include <fmt/core.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class Log {
  public:
    enum class Level { Info, Warning, Error, Off };

    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) {
        if (level_ <= Level::Info) Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) {
        if (level_ <= Level::Warning) Write(Level::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) {
        if (level_ <= Level::Error) Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
    }

    static void SetLevel(Level l) { level_ = l; }
    // Every line written also goes to this sink, for tests that read the log.
    using Sink = void (*)(Level, std::string_view);
    static void SetSink(Sink s) { sink_ = s; }
    static void Write(Level level, std::string_view line);

    static constexpr std::size_t kExcerptBytes = 300;
    // The first kExcerptBytes of text (cut on a character boundary), with control characters
    // escaped as \n, \r, \t or \xNN and, when cut, the whole length said after it.
    [[nodiscard]] static std::string Excerpt(std::string_view text);
    // text with its control characters escaped as Excerpt does, whole.
    [[nodiscard]] static std::string Escaped(std::string_view text);

  private:
    static inline Level level_ = Level::Info;
    static inline Sink sink_ = nullptr;
};

}  // namespace eng
