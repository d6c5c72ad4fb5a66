#pragma once
// The window, or an off-screen surface where there is no display, and the frame's drawing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct DisplayOptions {
    int width = 1280, height = 720;
    std::string title = "mahjong";
    bool offscreen = false;  // draw to an off-screen surface even when a display exists
    int samples = 4;         // multisampling
    bool resizable = true;
};

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    // Pixels drawn again: the whole frame, or only the parts that changed when those were few.
    std::int64_t pixels = 0;
};

class Display {
  public:
    // Opens the window (or the off-screen surface). Without a display it falls back to an
    // off-screen surface; false, with one clear logged line, when neither works.
    static bool Open(const DisplayOptions& options);
    static void Close();
    [[nodiscard]] static bool IsOpen();
    [[nodiscard]] static bool IsOffscreen();
    // The size in pixels of the surface, or of the one that Open or Resize asked for while closed
    // (1280 x 720 before anything asked), so that cameras can map points without a display.
    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();
    // Resizes the surface (the window follows the user; an off-screen surface follows this).
    static void Resize(int width, int height);
    // Turns window events into Input events; false once the user closed the window. Keys are
    // queued when pressed (and repeated), not when released.
    static bool PumpEvents();
    // Draws every camera into the frame, whether or not anything changed; nothing when closed.
    // For pictures and measurements.
    static void Render();
    // Shows the drawn frame in the window; nothing off screen.
    static void Present();
    // Draws and shows the frame only when it would differ from the one shown last (something
    // visible changed, the window was resized or uncovered); true when it did. A still screen
    // costs no drawing at all, and one where only a few widgets changed draws only around them.
    static bool Update();
    // Frames drawn since the program started, for tests and statistics.
    [[nodiscard]] static std::uint64_t DrawnFrames();
    [[nodiscard]] static FrameStats LastFrame();
    // The last drawn frame as RGBA rows from the top, Width() x Height(); empty when closed.
    static std::vector<std::uint8_t> ReadPixels();
    // Writes the last drawn frame as a PNG; false on failure.
    static bool Capture(const std::string& path);
};

}  // namespace eng
