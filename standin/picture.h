#pragma once
// Pictures the stand-in's web server draws itself, as PNG files, so that it needs no art of its
// own: an uncompressed PNG (stored deflate blocks) is valid and every decoder reads it.

#include <string>

namespace standin {

// The login advertisement: a red banner with a gold frame and a row of holed coins, width x height
// pixels (each at least 32).
[[nodiscard]] std::string AdvertPng(int width, int height);

}  // namespace standin
