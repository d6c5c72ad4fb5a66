#include "engine/render/display.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string_view>

#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/render/gpu.h"
#include "engine/render/renderer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace eng {

namespace {

constexpr std::string_view kOffscreenDriver = "offscreen";

struct DisplayState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool offscreen = false;
    bool closed = false;                                                   // the user closed the window
    int width = DisplayOptions{}.width, height = DisplayOptions{}.height;  // drawable pixels
    FrameStats last;
    std::map<SDL_FingerID, int> fingers;  // touch id -> pointer number
    // What the drawn frame and the shown frame were drawn from (renderer::Signature); a frame that
    // would be drawn from the same is not drawn again.
    std::optional<std::uint64_t> drawn, shown;
    bool exposed = false;  // the window system lost what the window showed
    std::uint64_t frames = 0;
    // Where the window can be shown a part of what is drawn into it, the parts that changed are
    // shown alone, and what was drawn into it stays there for the next frame (keepsLastCopy);
    // otherwise every frame is swapped in whole, after which what was drawn into it is gone.
    struct {
        void* (*display)() = nullptr;
        unsigned long (*drawable)() = nullptr;
        void (*copy)(void*, unsigned long, int, int, int, int) = nullptr;
    } parts;
    bool keepsLastCopy = false;
};

DisplayState& D() {
    static DisplayState d;
    return d;
}

// The X window system's GL lets a window be shown a rectangle of what was drawn into it, leaving
// the rest of what was drawn as it is; looked up by name, so that nothing here needs its headers.
void FindPartialShowing(DisplayState& d) {
    d.parts = {};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return;
    const auto display = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    const auto context = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    const auto drawable =
        reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    const auto query =
        reinterpret_cast<int (*)(void*, void*, int, int*)>(SDL_GL_GetProcAddress("glXQueryContext"));
    const auto extensions =
        reinterpret_cast<const char* (*)(void*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const auto copy = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
        SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (!display || !context || !drawable || !query || !extensions || !copy) return;
    // A context made another way (EGL) is not current here.
    void* dpy = display();
    void* ctx = context();
    if (!dpy || !ctx || !drawable()) return;
    constexpr int kScreen = 0x800C;  // the context's screen
    int screen = 0;
    if (query(dpy, ctx, kScreen, &screen) != 0) return;
    const char* list = extensions(dpy, screen);
    if (!list) return;
    constexpr std::string_view kName = "GLX_MESA_copy_sub_buffer";
    for (std::string_view rest = list; !rest.empty();) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (rest.substr(0, end) == kName) {
            d.parts = {display, drawable, copy};
            return;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
}

bool HasDisplayServer() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

// The copy between images of equal samples: in the core of GL ES 3.2, an extension before it.
renderer::CopyImage FindImageCopy() {
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    const char* name = nullptr;
    if (major > 3 || (major == 3 && minor >= 2)) {
        name = "glCopyImageSubData";
    } else {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count && !name; ++i) {
            const auto* e =
                reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
            if (!e) continue;
            if (std::string_view(e) == "GL_OES_copy_image") name = "glCopyImageSubDataOES";
            if (std::string_view(e) == "GL_EXT_copy_image") name = "glCopyImageSubDataEXT";
        }
    }
    return name ? reinterpret_cast<renderer::CopyImage>(SDL_GL_GetProcAddress(name)) : nullptr;
}

// Video with the named driver (null: SDL's own choice), a window and a GL ES 3 context on it; on
// failure everything is undone and the reason is returned.
std::string TryOpen(const char* driver, const DisplayOptions& o) {
    if (driver) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    const std::string name = driver ? driver : "the default video driver";
    // Video stays up after Close, so that the GL driver is loaded once per process; another
    // driver than the one running needs a new start.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        const char* running = SDL_GetCurrentVideoDriver();
        const bool same =
            running && (driver ? std::string_view(running) == driver : kOffscreenDriver != running);
        if (!same) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return name + ": " + SDL_GetError();
        // Windows share this load of the GL library, so closing one does not unload the driver.
        SDL_GL_LoadLibrary(nullptr);
    }
    auto fail = [&](std::string why) {
        auto& d = D();
        if (d.context) SDL_GL_DeleteContext(d.context);
        if (d.window) SDL_DestroyWindow(d.window);
        d.context = nullptr;
        d.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return name + ": " + why;
    };
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The frame is drawn, multisampled, into a target of our own and copied to the window, so the
    // window itself needs neither samples nor depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    const bool off = SDL_GetCurrentVideoDriver() && kOffscreenDriver == SDL_GetCurrentVideoDriver();
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= off ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    auto& d = D();
    d.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(o.width, 1), std::max(o.height, 1), flags);
    if (!d.window) return fail(std::string("no window: ") + SDL_GetError());
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context) return fail(std::string("no GL ES 3 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(d.window, d.context);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::string_view(version).find("OpenGL ES 3") == std::string_view::npos) {
        return fail(std::string("the context is not GL ES 3 but ") + (version ? version : "unknown"));
    }
    gpu::SetContext(gpu::NewContextNumber());
    if (!renderer::Init(o.samples, FindImageCopy())) {
        gpu::SetContext(0);
        return fail("the shaders or targets could not be made");
    }
    d.offscreen = off;
    SDL_GL_SetSwapInterval(off ? 0 : 1);
    FindPartialShowing(d);
    d.keepsLastCopy = false;
    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
    const auto* gpuName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info("Display.Open: {}x{} {} on {} ({}, {} samples)", d.width, d.height,
              off ? "off-screen" : "window", SDL_GetCurrentVideoDriver(),
              gpuName ? gpuName : "unknown renderer", renderer::Samples());
    return {};
}

InputEvent::KeyCode KeyOf(const SDL_Keysym& k) {
    using K = InputEvent::KeyCode;
    switch (k.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return K::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return K::Enter;
        case SDLK_BACKSPACE:
            return K::Backspace;
        case SDLK_DELETE:
            return K::Delete;
        case SDLK_LEFT:
            return K::Left;
        case SDLK_RIGHT:
            return K::Right;
        case SDLK_HOME:
            return K::Home;
        case SDLK_END:
            return K::End;
        case SDLK_TAB:
            return K::Tab;
        case SDLK_v:
            return (k.mod & (KMOD_CTRL | KMOD_GUI)) ? K::Paste : K::None;
        default:
            return K::None;
    }
}

// Window coordinates to drawable pixels (they differ on high-density screens).
float ScaleX() {
    int w = 0, h = 0;
    SDL_GetWindowSize(D().window, &w, &h);
    return w > 0 ? static_cast<float>(D().width) / static_cast<float>(w) : 1.0f;
}
float ScaleY() {
    int w = 0, h = 0;
    SDL_GetWindowSize(D().window, &w, &h);
    return h > 0 ? static_cast<float>(D().height) / static_cast<float>(h) : 1.0f;
}

int FingerPointer(SDL_FingerID id, bool add) {
    auto& f = D().fingers;
    if (auto it = f.find(id); it != f.end()) return it->second;
    if (!add) return -1;
    int n = 1;
    while (std::any_of(f.begin(), f.end(), [n](const auto& p) { return p.second == n; })) ++n;
    f[id] = n;
    return n;
}

void Pointer(InputEvent::Type type, int pointer, float x, float y) {
    InputEvent e;
    e.type = type;
    e.pointer = pointer;
    e.x = x;
    e.y = y;
    e.down = type == InputEvent::Type::PointerDown;
    Input::Push(std::move(e));
}

}  // namespace

bool Display::Open(const DisplayOptions& options) {
    if (IsOpen()) Close();
    D().width = options.width;
    D().height = options.height;
    D().closed = false;
    std::string why;
    if (!options.offscreen && HasDisplayServer()) {
        why = TryOpen(nullptr, options);
        if (why.empty()) return true;
        why += "; ";
    }
    const std::string off = TryOpen(kOffscreenDriver.data(), options);
    if (off.empty()) return true;
    Log::Error("Display.Open: nothing to draw on: {}{}", why, off);
    return false;
}

void Display::Close() {
    auto& d = D();
    if (!d.window) return;
    renderer::Shutdown();
    gpu::SetContext(0);
    SDL_GL_DeleteContext(d.context);
    SDL_DestroyWindow(d.window);
    d.context = nullptr;
    d.window = nullptr;
    d.fingers.clear();
    d.drawn.reset();
    d.shown.reset();
}

bool Display::IsOpen() {
    return D().window != nullptr;
}

bool Display::IsOffscreen() {
    return D().offscreen;
}

int Display::Width() {
    return D().width;
}

int Display::Height() {
    return D().height;
}

void Display::Resize(int width, int height) {
    auto& d = D();
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!d.window) {
        d.width = width;
        d.height = height;
        return;
    }
    SDL_SetWindowSize(d.window, width, height);
    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
}

bool Display::PumpEvents() {
    auto& d = D();
    if (!d.window) return !d.closed;
    using T = InputEvent::Type;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                d.closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GL_GetDrawableSize(d.window, &d.width, &d.height);
                    d.keepsLastCopy = false;  // a window of another size starts empty
                } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                           ev.window.event == SDL_WINDOWEVENT_RESTORED) {
                    d.exposed = true;
                } else if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                    d.closed = true;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                Pointer(ev.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp, 0,
                        static_cast<float>(ev.button.x) * ScaleX(),
                        static_cast<float>(ev.button.y) * ScaleY());
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                Pointer(T::PointerMove, 0, static_cast<float>(ev.motion.x) * ScaleX(),
                        static_cast<float>(ev.motion.y) * ScaleY());
                break;
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                InputEvent e;
                e.type = T::Wheel;
                e.x = static_cast<float>(ev.wheel.mouseX) * ScaleX();
                e.y = static_cast<float>(ev.wheel.mouseY) * ScaleY();
                e.wheel = ev.wheel.preciseY * (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
                Input::Push(std::move(e));
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                const int p = FingerPointer(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (p < 0) break;
                const float x = ev.tfinger.x * static_cast<float>(d.width);
                const float y = ev.tfinger.y * static_cast<float>(d.height);
                if (ev.type == SDL_FINGERUP) d.fingers.erase(ev.tfinger.fingerId);
                Pointer(ev.type == SDL_FINGERDOWN ? T::PointerDown
                        : ev.type == SDL_FINGERUP ? T::PointerUp
                                                  : T::PointerMove,
                        p, x, y);
                break;
            }
            case SDL_KEYDOWN: {
                const auto key = KeyOf(ev.key.keysym);
                if (key == InputEvent::KeyCode::None) break;
                if (key == InputEvent::KeyCode::Paste) {
                    char* text = SDL_GetClipboardText();
                    Input::clipboard = text ? text : "";
                    SDL_free(text);
                }
                InputEvent e;
                e.type = T::Key;
                e.key = key;
                e.down = true;
                Input::Push(std::move(e));
                break;
            }
            case SDL_TEXTINPUT: {
                InputEvent e;
                e.type = T::Text;
                e.text = ev.text.text;
                Input::Push(std::move(e));
                break;
            }
            case SDL_TEXTEDITING: {
                InputEvent e;
                e.type = T::Composing;
                e.text = ev.edit.text;
                Input::Push(std::move(e));
                break;
            }
            default:
                break;
        }
    }
    return !d.closed;
}

void Display::Render() {
    auto& d = D();
    if (!IsOpen()) return;
    // Taken before drawing: it is what the frame is drawn from.
    d.drawn = renderer::Signature(d.width, d.height);
    renderer::DrawFrame(d.width, d.height);
    d.last = {gpu::Frame().drawCalls, gpu::Frame().triangles, gpu::Frame().pixels};
    ++d.frames;
}

void Display::Present() {
    auto& d = D();
    if (!d.window) return;
    d.shown = d.drawn;
    const bool exposed = d.exposed;
    d.exposed = false;
    // Nobody sees an off-screen surface: pictures are read from the drawn frame itself.
    if (d.offscreen) return;
    const bool canShowParts = d.parts.copy && !exposed;
    const std::vector<glm::ivec4> changed =
        renderer::BlitToWindow(d.width, d.height, canShowParts && d.keepsLastCopy);
    const bool whole = changed.size() == 1 && changed[0] == glm::ivec4(0, 0, d.width, d.height);
    if (canShowParts && !whole) {
        // What the window shows stays, and it is given the changed parts alone.
        void* dpy = d.parts.display();
        const unsigned long drawable = d.parts.drawable();
        for (const glm::ivec4& r : changed) d.parts.copy(dpy, drawable, r.x, r.y, r.z, r.w);
        d.keepsLastCopy = true;
        return;
    }
    // A whole frame, or one the window lost, waits for the screen's refresh and does not tear.
    SDL_GL_SwapWindow(d.window);
    d.keepsLastCopy = false;
}

bool Display::Update() {
    auto& d = D();
    if (!d.window) return false;
    const std::uint64_t now = renderer::Signature(d.width, d.height);
    if (!d.exposed && d.shown == now) return false;
    if (d.drawn != now) {
        renderer::DrawChanges(d.width, d.height);
        d.last = {gpu::Frame().drawCalls, gpu::Frame().triangles, gpu::Frame().pixels};
        d.drawn = now;
        ++d.frames;
    }
    Present();
    return true;
}

std::uint64_t Display::DrawnFrames() {
    return D().frames;
}

FrameStats Display::LastFrame() {
    return D().last;
}

std::vector<std::uint8_t> Display::ReadPixels() {
    if (!IsOpen()) return {};
    return renderer::ReadFrame(D().width, D().height);
}

bool Display::Capture(const std::string& path) {
    auto px = ReadPixels();
    if (px.empty()) {
        Log::Error("Display.Capture: {}: nothing has been drawn", path);
        return false;
    }
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    if (!stbi_write_png(path.c_str(), D().width, D().height, 4, px.data(), D().width * 4)) {
        Log::Error("Display.Capture: {}: the file could not be written", path);
        return false;
    }
    return true;
}

}  // namespace eng
