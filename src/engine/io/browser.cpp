#include "engine/io/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/log.h"

extern char** environ;

namespace eng {

namespace {
std::string& Opener() {
    static std::string program = "xdg-open";
    return program;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) return false;
    }
    return true;
}

// Only a web address with a host: no other scheme, nothing an opener could read as an option.
bool IsWebAddress(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWithNoCase(url, "http://")) {
        rest = 7;
    } else if (StartsWithNoCase(url, "https://")) {
        rest = 8;
    } else {
        return false;
    }
    if (url.size() == rest || url[rest] == '/') return false;
    for (const char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}
}  // namespace

void Browser::SetOpener(std::string program) {
    Opener() = std::move(program);
}

bool Browser::Open(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warning("Browser.Open refused an address that is not a plain http or https address");
        return false;
    }
    std::string program = Opener();
    std::string address(url);
    std::vector<char*> argv{program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        Log::Error("Browser.Open: cannot start {}: {}", program, std::strerror(err));
        return false;
    }
    // The opener may run for as long as the browser does; reap it without making anyone wait.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // Only the host: a page address may carry check values in its query.
    const auto hostStart = address.find("//") + 2;
    Log::Info("Browser.Open: host={}",
              address.substr(hostStart, address.find_first_of("/?#", hostStart) - hostStart));
    return true;
}

}  // namespace eng
