#pragma once
// What the drawing files share inside the render folder: the GL headers, the live context and the
// frame's counters. Nothing outside src/engine/render includes this.

#include <GLES3/gl3.h>

#include <cstdint>
#include <string_view>

namespace eng::gpu {

// A number for the current GL context, 0 while none is live. Objects remember the number they
// made their names in and make them again when it differs.
[[nodiscard]] std::uint64_t Context();
void SetContext(std::uint64_t context);
[[nodiscard]] std::uint64_t NewContextNumber();

// A linked program from two sources; 0 with one logged line naming what failed.
[[nodiscard]] GLuint Program(std::string_view what, const char* vertex, const char* fragment);

struct Counters {
    int drawCalls = 0;
    int triangles = 0;
    std::int64_t pixels = 0;  // of the frame drawn again: all of them, or those of its changed parts
};
[[nodiscard]] Counters& Frame();
inline void CountDraw(std::int64_t triangles) {
    ++Frame().drawCalls;
    Frame().triangles += static_cast<int>(triangles);
}

}  // namespace eng::gpu
