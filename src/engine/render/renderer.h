#pragma once
// The frame's drawing, used by the display: the cameras' mesh passes with the main light's
// shadow, the pass hooks, and the off-screen targets the frame is drawn into. Render folder only.

#include <cstdint>
#include <vector>

#include <glm/vec4.hpp>

namespace eng::renderer {

// The context's copy between images of equal format and samples (glCopyImageSubData's shape).
using CopyImage = void (*)(unsigned, unsigned, int, int, int, int, unsigned, unsigned, int, int, int, int,
                           int, int, int);
// Makes the programs and buffers in the current context; false with a logged line when it cannot.
// With copyImage, a camera's opaque meshes at rest are kept and frames start from them.
[[nodiscard]] bool Init(int samples, CopyImage copyImage = nullptr);
void Shutdown();
// Draws every active camera into the frame target of the given size, then resolves the samples.
void DrawFrame(int width, int height);
// Brings the frame target from the frame drawn last to the one DrawFrame would draw now, with the
// same pixels: when only meshes that leave the shadow map as it is and pass hooks that can say
// where they changed did change, it draws every camera again inside those places alone, and of
// them only what reaches those places; otherwise the whole frame.
void DrawChanges(int width, int height);
// A number that changes whenever anything DrawFrame would draw at that size changes: the active
// cameras and what their pass hooks report, the main light, and every drawable mesh with its
// place, tint, material and texture. The same number: the same picture. Cheap next to a frame.
[[nodiscard]] std::uint64_t Signature(int width, int height);
// Copies the resolved frame to the window's framebuffer of the given size, and returns what
// changed in it since the last copy (x, y, width, height in pixels from the bottom left): none
// when nothing did, the whole window as one part when that is not known. When the window still
// holds the last copy, only those parts are copied into it.
[[nodiscard]] std::vector<glm::ivec4> BlitToWindow(int width, int height, bool windowHoldsLastCopy);
// The resolved frame, RGBA rows from the top.
[[nodiscard]] std::vector<std::uint8_t> ReadFrame(int width, int height);
// The samples the frame target really has.
[[nodiscard]] int Samples();

}  // namespace eng::renderer
