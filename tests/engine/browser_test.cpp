/*
 * Checks that only well-formed web addresses are opened, and that the address reaches the opener
 * program unchanged. A small script takes the opener's place and writes down the arguments it was
 * given.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/io/browser.h"
#include "engine/io/data_dir.h"
#include "log_capture.h"
#include "temp_folder.h"

namespace eng {
namespace {

TEST(Browser, RefusesAnythingButWebAddresses) {
    test::LogCapture log;
    for (const char* url : {"ftp://example.com/x", "file:///etc/passwd", "javascript:alert(1)", "http://",
                            "https:///etc/passwd", "http://a b", "--help", "http://x\n", ""}) {
        EXPECT_FALSE(Browser::Open(url)) << url;
    }
    // Nine addresses, each refused with its own log line.
    EXPECT_EQ(log.Count("Browser.Open refused"), 9u);
}

TEST(Browser, PassesTheAddressAsOneArgumentWithoutAShell) {
    test::TempFolder dir;
    const auto out = dir.path() / "args";
    const auto opener = dir.path() / "opener";
    // The script writes its argument count and arguments to a second file and then renames it, so
    // the loop below cannot read a half-written result.
    ASSERT_TRUE(ReplaceFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" " +
                                        out.string() + "\n"));
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Browser::SetOpener(opener.string());
    // Through a shell these would run commands or split the address.
    const std::string url = "HTTPS://shop.example/pay?a=1&b=$(id);c|d`id`'\"";
    ASSERT_TRUE(Browser::Open(url));
    std::optional<std::string> args;
    // Open does not wait for the program, so the result is polled for up to about five seconds.
    for (int i = 0; i < 500 && !args; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        args = ReadFile(out);
    }
    EXPECT_EQ(args, "1\n" + url + "\n");

    test::LogCapture log;
    Browser::SetOpener((dir.path() / "missing").string());
    EXPECT_FALSE(Browser::Open("http://example.com"));
    EXPECT_EQ(log.Count("cannot start"), 1u);
}

}  // namespace
}  // namespace eng
