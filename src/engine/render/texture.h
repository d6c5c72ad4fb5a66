#pragma once
// GPU textures. A texture made before the display exists keeps its pixels and uploads on first use,
// so resources can load in tests that draw nothing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture {
  public:
    enum class Format { RGBA8, Alpha8 };
    // Pixels are rows from the top, tightly packed, with straight (not premultiplied) alpha; the
    // drawing premultiplies them on upload.
    static std::shared_ptr<Texture> Create(int width, int height, Format format, const std::uint8_t* pixels);
    // The same, taking the pixels over instead of copying them; null when their count is not
    // width * height of the format.
    static std::shared_ptr<Texture> Create(int width, int height, Format format,
                                           std::vector<std::uint8_t> pixels);
    // Decodes a PNG or JPEG file; null with one logged line naming the file when it cannot.
    static std::shared_ptr<Texture> Load(const std::string& path);
    static std::shared_ptr<Texture> FromEncoded(const std::uint8_t* data, std::size_t size,
                                                const std::string& what);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] Format format() const { return format_; }
    // Replaces a rectangle of pixels (rows from the top).
    void Update(int x, int y, int w, int h, const std::uint8_t* pixels);
    // The same, into room that nothing has been drawn from yet: a new glyph on an atlas page. What
    // was drawn from the texture keeps its pixels, so the version does not move and the widgets
    // drawn from the rest of the page are not drawn again; the widget that shows the new pixels
    // changed itself. With mipmaps the smaller levels blend the room into its neighbours, so there
    // it counts as a change.
    void UpdateUnused(int x, int y, int w, int h, const std::uint8_t* pixels);
    // Moves with every change to the pixels, so that the drawing can tell a frame that shows new
    // ones. No two textures of the run share one: a texture made where a freed one lay is not
    // taken for it.
    [[nodiscard]] std::uint64_t version() const { return version_; }
    // Binds to the given unit, uploading first when needed (again after the display was reopened,
    // while the pixels are still kept). Render thread only.
    void Bind(int unit);
    // Counts as drawn in this frame without being bound: a frame drawn again in parts leaves out
    // what lies outside them, which the screen still shows.
    void Shown();
    // Uploads now, when a display exists and the texture is not up to date there, so that the cost
    // falls on loading rather than on the first frame that draws it. Leaves the bound texture and
    // active unit as they were, so it may be called anywhere on the render thread, mid-draw too.
    // Set linear and mipmaps before: they are applied on upload.
    void Prepare();
    // Whether it can still be drawn: its pixels are kept, or it was uploaded to the display that is
    // open now. False after the display it went to was closed, since uploading drops the pixels.
    [[nodiscard]] bool Drawable() const;
    bool linear = true;  // filtering
    bool mipmaps = false;

    // Letting go of what the screen does not show. A texture that knows how to make its pixels
    // again (a picture read from a file, or one given a way here) may give back its display copy
    // when the last frame drawn did not use it; the next Bind makes the pixels again and uploads
    // them, so the picture is the same. Update forgets the way, since the pixels then differ.
    using Remake = std::function<std::vector<std::uint8_t>()>;
    void SetRemake(Remake remake) { remake_ = std::move(remake); }
    // The drawing calls this as it starts a frame, so that a Bind says the texture was shown in it.
    static void FrameStarted();
    // Gives back the display copies of every texture that can make its pixels again, was drawn
    // before, and was not drawn in the last frame nor for kUndrawnSeconds of game time; how many
    // went and their bytes on the display.
    // Main thread, with the drawing context current.
    struct Dropped {
        std::size_t count = 0;
        std::size_t bytes = 0;
    };
    static Dropped DropUndrawn();
    static constexpr double kUndrawnSeconds = 20;

  private:
    Texture() = default;
    // Uploads the kept pixels to the texture bound now and drops them.
    void UploadKept();
    int width_ = 0, height_ = 0;
    Format format_ = Format::RGBA8;
    std::vector<std::uint8_t> pixels_;  // kept until uploaded
    unsigned id_ = 0;
    std::uint64_t context_ = 0;  // the drawing context that id_ belongs to
    bool dirty_ = true;
    static std::uint64_t NewVersion();
    std::uint64_t version_ = NewVersion();
    void Write(int x, int y, int w, int h, const std::uint8_t* pixels, bool seen);
    Remake remake_;
    std::uint64_t drawnInFrame_ = 0;  // the frame that last bound it; 0 never
    double drawnAt_ = 0;              // game time then
    bool dropped_ = false;            // the display copy went; Bind makes the pixels again
};

}  // namespace eng
