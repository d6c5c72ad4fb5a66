#pragma once
// Pictures the stand-in's web server draws itself, as PNG files, so that it needs no art of its
// own: an uncompressed PNG (stored deflate blocks) is valid and every decoder reads it.

#include <string>

namespace standin {

// A red picture with a gold frame, width x height pixels (each at least 32): a banner (the login
// advertisement) shows a row of holed coins, a squarer picture (an icon) one large coin.
[[nodiscard]] std::string CoinsPng(int width, int height);

// A square of one colour, side x side pixels, compressed: a picture far larger than any screen
// in a few kilobytes on the wire.
[[nodiscard]] std::string PlainPng(int side);

}  // namespace standin
