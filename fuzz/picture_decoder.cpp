// Pictures come from servers the client does not control, and from the cache those left behind:
// the header's size is read first and a picture that asks for more than a screen shows is refused
// before its pixels are decoded; one that passes decodes to no more pixels than it declared.

#include <cstddef>
#include <cstdint>

#include "engine/io/image.h"
#include "fuzz/fuzz_support.h"
#include "web/pictures.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    (void)fuzz::DataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = fuzz::AsText(data, size);
    const auto declared = eng::Image::SizeOf(bytes);
    if (!mj::web::Pictures::FitsTheScreen(bytes)) return 0;
    if (!declared) __builtin_trap();  // what fits was read from a header
    if (auto img = eng::Image::Decode(bytes)) {
        if (img->width != declared->width || img->height != declared->height) __builtin_trap();
        if (img->pixels.size() != static_cast<std::size_t>(img->width) * img->height * eng::Image::kChannels)
            __builtin_trap();
    }
    fuzz::WriteData("img/fuzz.png", bytes);
    (void)mj::web::Pictures::GetTextureFromLocal("img/fuzz.png", nullptr);
    return 0;
}
