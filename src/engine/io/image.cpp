#include "engine/io/image.h"

#include <algorithm>
#include <limits>

// PNG files go through a small decoder kept private to this file, so that another user of these
// headers cannot clash; JPEG files through the system's JPEG library, which holds up against
// damaged and hostile files (pictures come from servers the client does not control).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192
#include <stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

#include <jpeglib.h>

#include <csetjmp>

namespace eng {

static_assert(Image::kMaxSide == STBI_MAX_DIMENSIONS);

namespace {

bool IsJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// A progressive file may repeat its scans without end, each pass over the whole picture; real
// ones have a dozen.
constexpr int kMaxScans = 100;

struct JpegReader {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
};

[[noreturn]] void JpegFailed(j_common_ptr c) {
    std::longjmp(static_cast<JpegReader*>(c->client_data)->failed, 1);
}

void JpegProgress(j_common_ptr c) {
    const auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) JpegFailed(c);
}

// Reads a JPEG file's size, and with pixels its RGBA rows too. Nothing in this frame needs
// destroying, so a failure deep in the library can jump back here.
bool ReadJpeg(JpegReader& r, std::string_view bytes, int& width, int& height,
              std::vector<std::uint8_t>* pixels) {
    r.info.err = jpeg_std_error(&r.errors);
    r.errors.error_exit = JpegFailed;
    r.errors.output_message = [](j_common_ptr) {};  // warnings about damage are not the log's business
    r.info.client_data = &r;
    if (setjmp(r.failed)) {
        jpeg_destroy_decompress(&r.info);
        return false;
    }
    jpeg_create_decompress(&r.info);
    // A picture the screen can show needs a few tens of megabytes at most.
    r.info.mem->max_memory_to_use = 256L << 20;
    r.progress.progress_monitor = JpegProgress;
    r.info.progress = &r.progress;
    jpeg_mem_src(&r.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&r.info, TRUE) != JPEG_HEADER_OK || r.info.image_width == 0 ||
        r.info.image_height == 0 || r.info.image_width > static_cast<JDIMENSION>(Image::kMaxSide) ||
        r.info.image_height > static_cast<JDIMENSION>(Image::kMaxSide)) {
        jpeg_destroy_decompress(&r.info);
        return false;
    }
    width = static_cast<int>(r.info.image_width);
    height = static_cast<int>(r.info.image_height);
    if (pixels) {
        r.info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&r.info);
        const std::size_t row = static_cast<std::size_t>(width) * Image::kChannels;
        pixels->assign(row * static_cast<std::size_t>(height), 0);
        while (r.info.output_scanline < r.info.output_height) {
            JSAMPROW line = pixels->data() + row * r.info.output_scanline;
            jpeg_read_scanlines(&r.info, &line, 1);
        }
        jpeg_finish_decompress(&r.info);
    }
    jpeg_destroy_decompress(&r.info);
    return true;
}

}  // namespace

std::optional<Image> Image::Decode(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    Image image;
    if (IsJpeg(bytes)) {
        JpegReader reader;
        if (!ReadJpeg(reader, bytes, image.width, image.height, &image.pixels)) return std::nullopt;
        return image;
    }
    int w = 0;
    int h = 0;
    int channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, kChannels);
    if (!data) return std::nullopt;
    image.width = w;
    image.height = h;
    image.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kChannels);
    stbi_image_free(data);
    return image;
}

std::optional<Image::Size> Image::SizeOf(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    Size s;
    if (IsJpeg(bytes)) {
        JpegReader reader;
        if (!ReadJpeg(reader, bytes, s.width, s.height, nullptr)) return std::nullopt;
        return s;
    }
    int channels = 0;
    if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                               &s.width, &s.height, &channels)) {
        return std::nullopt;
    }
    return s;
}

std::optional<std::string> Image::EncodePng() const {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels) {
        return std::nullopt;
    }
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &out, width, height, kChannels, pixels.data(), width * kChannels)) {
        return std::nullopt;
    }
    return out;
}

}  // namespace eng
