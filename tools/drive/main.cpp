// drive: the real client under a script.
//
// One command a line on standard input (words, or JSON strings in quotes); one JSON object a line
// on standard output with "ok" and, on failure, "error"; logs go to standard error. Game time runs
// only during a command, in frames of 1/30 s, --speed times faster than the wall clock. Off screen,
// pictures are drawn only when a command needs them; in a window (--window), also every frame that
// shows something new, as the client draws. Exits non-zero when any command failed.

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <GLES3/gl3.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/client.h"
#include "engine/core/host_calls.h"
#include "engine/core/input.h"
#include "engine/core/loop.h"
#include "engine/render/display.h"
#include "engine/ui/inspect.h"
#include "paced_client.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Limit for "until" when the script names none; at 1/30 s a frame this is 900 frames.
constexpr float kDefaultUntilSeconds = 30.0f;

using Driver = paced::PacedClient;

// Optional fields are written only when they say something: a missing "touchable" means true, a
// missing "raised" or "picture" means false. The rectangle is rounded to whole units.
json NodeJson(const eng::NodeView& v) {
    json j{{"path", v.path},
           {"rect", {std::lround(v.x), std::lround(v.y), std::lround(v.width), std::lround(v.height)}}};
    if (v.text) j["text"] = *v.text;
    if (v.tile) j["tile"] = *v.tile;
    if (!v.touchable) j["touchable"] = false;
    if (v.raised) j["raised"] = true;
    if (v.picture) j["picture"] = true;
    return j;
}

// Splits a line into words; a word in double quotes is a JSON string and may hold spaces.
std::optional<std::vector<std::string>> Words(const std::string& line, std::string* error) {
    // A blank line gives an empty list, not an error; nullopt is kept for malformed strings, with
    // the reason in *error.
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            // A backslash skips the character after it, so an escaped quote does not end the word.
            // A backslash at the very end jumps past the line and counts as unterminated.
            std::size_t j = i + 1;
            while (j < line.size() && line[j] != '"') j += line[j] == '\\' ? 2 : 1;
            if (j >= line.size()) {
                *error = "unterminated string";
                return std::nullopt;
            }
            try {
                // The quotes are passed along, so the JSON parser checks the string and decodes
                // its escapes.
                out.push_back(json::parse(line.substr(i, j - i + 1)).get<std::string>());
            } catch (const std::exception&) {
                *error = "bad string";
                return std::nullopt;
            }
            // The closing quote ends the word even when no space follows: "a"b is read as two
            // words, a and b.
            i = j + 1;
        } else {
            // Inside an unquoted word a quote is an ordinary character, so a"b c" gives a"b and
            // c".
            std::size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            out.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return out;
}

// The whole word must be a finite number of zero or more: "1.5" and "1e2" pass, "12s" fails
// because only 2 of its 3 characters are used. Text without a number and values out of range make
// stod throw and end as nullopt too.
std::optional<double> Number(const std::string& s) {
    try {
        std::size_t used = 0;
        const double v = std::stod(s, &used);
        if (used != s.size() || !std::isfinite(v) || v < 0) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The second field of statm is the resident size in pages: 2560 pages of 4096 bytes are 10 MB. If
// the file can't be read the result is 0.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

json Percentiles(std::vector<double> v) {
    // Without this, the size minus one and back() below would both go wrong on an empty list.
    if (v.empty()) return {{"p50", 0}, {"p99", 0}, {"max", 0}};
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        // The index is cut down to a whole number and kept within the list: of 60 values p50 is
        // number 30 and p99 number 59, counted from 0. With 100 values or fewer, p99 is therefore
        // the maximum.
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
    };
    auto round2 = [](double x) { return std::round(x * 100.0) / 100.0; };
    return {{"p50", round2(at(0.50))}, {"p99", round2(at(0.99))}, {"max", round2(v.back())}};
}

json Fail(std::string why) {
    return {{"ok", false}, {"error", std::move(why)}};
}

// Carries out one command and returns its reply. The list must hold at least the command's name,
// which main ensures by skipping blank lines. Arguments are checked before anything is sent to the
// client, so a usage error leaves it as it was.
json Run(Driver& d, const std::vector<std::string>& w) {
    const std::string& cmd = w[0];
    const auto argc = w.size() - 1;
    if (cmd == "wait") {
        if (argc != 1 || !Number(w[1])) return Fail("usage: wait SECONDS");
        d.Frames(Driver::FramesFor(*Number(w[1])));
        return {{"ok", true}};
    }
    if (cmd == "until") {
        if (argc < 1 || argc > 2 || (argc == 2 && !Number(w[2]))) return Fail("usage: until WHAT [SECONDS]");
        const int limit = Driver::FramesFor(argc == 2 ? *Number(w[2]) : kDefaultUntilSeconds);
        double longest = 0;
        // Looks before each frame and once more after the last: something already visible returns
        // with 0 seconds and no frame run, and a limit of 0 looks just once.
        for (int i = 0;; ++i) {
            if (auto v = eng::FindVisible(w[1]))
                return {{"ok", true},
                        {"node", NodeJson(*v)},
                        {"seconds", i * eng::Loop::kFrameSeconds},
                        {"update_ms_max", longest}};
            if (i >= limit) break;
            d.Frame();
            longest = std::max(longest, eng::Loop::LastTimes().updateMs);
        }
        return Fail("nothing visible is named or shows \"" + w[1] + "\"");
    }
    if (cmd == "tap") {
        if (argc != 1) return Fail("usage: tap WHAT");
        // The reply shows the node as it was before the press, which itself runs four frames.
        // Touchable or not, its centre is pressed.
        auto v = eng::FindVisible(w[1]);
        if (!v) return Fail("nothing visible is named or shows \"" + w[1] + "\"");
        d.Press(v->x + v->width / 2, v->y + v->height / 2);
        return {{"ok", true}, {"node", NodeJson(*v)}};
    }
    if (cmd == "touch") {
        if (argc != 2 || !Number(w[1]) || !Number(w[2])) return Fail("usage: touch X Y");
        d.Press(static_cast<float>(*Number(w[1])), static_cast<float>(*Number(w[2])));
        return {{"ok", true}};
    }
    if (cmd == "drag") {
        if (argc != 4 || !Number(w[1]) || !Number(w[2]) || !Number(w[3]) || !Number(w[4]))
            return Fail("usage: drag X1 Y1 X2 Y2");
        d.Drag(static_cast<float>(*Number(w[1])), static_cast<float>(*Number(w[2])),
               static_cast<float>(*Number(w[3])), static_cast<float>(*Number(w[4])));
        return {{"ok", true}};
    }
    if (cmd == "release") {
        if (argc != 0) return Fail("usage: release");
        if (!d.Release()) return Fail("no finger is down");
        return {{"ok", true}};
    }
    if (cmd == "type") {
        if (argc != 1) return Fail("usage: type TEXT");
        // A backspace character in the text is the key itself, as a keyboard sends it.
        std::string run;
        // Sends the text gathered so far ahead of each backspace, which keeps the order typed:
        // "ab\bc" becomes the text ab, the key, then the text c. All of it is queued before the
        // single frame below.
        auto flush = [&] {
            if (!run.empty()) eng::Input::Push({.type = eng::InputEvent::Type::Text, .text = run});
            run.clear();
        };
        for (char c : w[1]) {
            if (c != '\b') {
                run.push_back(c);
                continue;
            }
            flush();
            eng::Input::Push({.type = eng::InputEvent::Type::Key,
                              .key = eng::InputEvent::KeyCode::Backspace,
                              .down = true});
        }
        flush();
        d.Frame();
        return {{"ok", true}};
    }
    if (cmd == "back") {
        if (argc != 0) return Fail("usage: back");
        d.Back();
        return {{"ok", true}};
    }
    if (cmd == "host") {
        if (argc != 3) return Fail("usage: host OBJECT METHOD TEXT");
        eng::HostCalls::Post(w[1], w[2], w[3]);
        d.Frame();
        return {{"ok", true}};
    }
    if (cmd == "tree") {
        if (argc != 0) return Fail("usage: tree");
        json nodes = json::array();
        // Runs no frame, so the list shows the state the previous command left.
        for (const auto& v : eng::VisibleNodes()) nodes.push_back(NodeJson(v));
        return {{"ok", true}, {"nodes", std::move(nodes)}};
    }
    if (cmd == "shot") {
        if (argc != 1) return Fail("usage: shot FILE");
        // Frames may have run without being drawn, so the picture is made here; game time stands
        // still.
        eng::Display::Render();
        if (!eng::Display::Capture(w[1])) return Fail("could not write " + w[1]);
        return {{"ok", true}};
    }
    if (cmd == "stats") {
        if (argc != 1 || !Number(w[1])) return Fail("usage: stats SECONDS");
        std::vector<double> update, frame;
        int drawCalls = 0;
        // At least one frame, so that "stats 0" still has something to measure.
        const int n = std::max(1, Driver::FramesFor(*Number(w[1])));
        // Steps the loop directly instead of through d.Frame, so there is no sleep between frames
        // and --speed has no effect on the figures.
        for (int i = 0; i < n; ++i) {
            (void)Client::PumpEvents();
            const auto t0 = Clock::now();
            eng::Loop::Step(eng::Loop::kFrameSeconds);
            eng::Display::Render();
            eng::Display::Present();
            // Off screen nothing waits for the drawing; the frame is not done until it is.
            glFinish();
            const auto t1 = Clock::now();
            // The update time is the loop's own figure; the frame time also covers drawing,
            // presenting and waiting for the picture.
            update.push_back(eng::Loop::LastTimes().updateMs);
            frame.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            drawCalls = std::max(drawCalls, eng::Display::LastFrame().drawCalls);
            // Frame adds its period to this moment, so the next paced command counts from the end
            // of the measurement, not from before it.
            d.nextFrame = Clock::now();
        }
        return {{"ok", true},
                {"update_ms", Percentiles(update)},
                {"frame_ms", Percentiles(frame)},
                {"draw_calls", drawCalls},
                {"rss_mb", std::round(ResidentMegabytes() * 10.0) / 10.0}};
    }
    return Fail("unknown command \"" + cmd + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"drive: the client under a script read from standard input"};
    ClientOptions options;
    Driver d;
    paced::AddOptions(app, options, d.speed);
    bool window = false;
    app.add_flag("--window", window,
                 "draw in a window instead of off screen, each frame that shows something new, as the "
                 "client does");
    // Returns from main on a bad option or a request for help, before the client is started.
    CLI11_PARSE(app, argc, argv);
    // Set after parsing, so that --window alone decides, whatever value the options held before.
    options.offscreen = !window;
    if (window) d.drawing = Client::Drawing::WhenChanged;

    if (!paced::Start(options, "drive")) return 1;
    bool failed = false;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string why;
        auto words = Words(line, &why);
        // A blank line gets no reply; any other line gets exactly one, even when it can't be split
        // into words.
        if (words && words->empty()) continue;
        const json reply = words ? Run(d, *words) : Fail(why);
        // A failed command does not end the script: the rest still runs, and the failure shows in
        // the exit code.
        if (!reply.value("ok", false)) failed = true;
        // std::endl flushes, so a program that waits for each reply through a pipe gets it at
        // once.
        std::cout << reply.dump() << std::endl;
    }
    Client::Stop();
    return failed ? 1 : 0;
}
