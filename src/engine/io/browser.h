#pragma once
// Opening a web address in the system browser.

#include <string>
#include <string_view>

namespace eng {

class Browser {
  public:
    // Hands an http or https address to the desktop's opener ("xdg-open") as one argument, without
    // a shell, and returns at once; the opener's exit is collected in the background. False (and a
    // logged line) for any other address, one with spaces or control characters, or when the
    // opener cannot be started.
    static bool Open(std::string_view url);
    // The program that opens addresses; tests point it at a recorder.
    static void SetOpener(std::string program);
};

}  // namespace eng
