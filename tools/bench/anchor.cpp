// bench_anchor: the yardstick for the client's processor use. A bare window that redraws four
// full-screen blended layers at 30 frames a second, through a multisampled target of its own that
// is resolved and copied to the window, as the client draws its frame; nothing else. The bench
// runs it beside the client and prints the client's use as a multiple of this one.
//
//   bench_anchor [--size WxH] [--samples N] [--seconds S]

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kLayers = 4;
constexpr double kFrameSeconds = 1.0 / 30.0;

// The #version directive has to be the very first text of the source, so it follows the opening
// parenthesis with no line break between. aPosition is already in clip space; the UV maps -1 to 0
// and 1 to 1.
const char* kVS = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
out vec2 vUV;
void main() {
    vUV = aPosition * 0.5 + 0.5;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Each layer a soft gradient at a quarter cover, so that blending does real work on every pixel.
const char* kFS = R"(#version 300 es
precision mediump float;
in vec2 vUV;
uniform vec4 uTint;
out vec4 oColor;
void main() {
    float a = 0.25 + 0.1 * vUV.x;
    oColor = vec4(uTint.rgb * vUV.y * a, a);
}
)";

GLuint Shader(GLenum kind, const char* text) {
    const GLuint s = glCreateShader(kind);
    // A null length array tells GL that the text ends at its zero byte.
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) std::fprintf(stderr, "bench_anchor: a shader does not compile\n");
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int width = 1280, height = 720, samples = 4;
    double seconds = 20;
    // Arguments are read in pairs, and i + 1 < argc keeps argv[i + 1] in range. A last flag
    // without a value is ignored, and an unknown flag is skipped together with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size")) {
            std::sscanf(argv[i + 1], "%dx%d", &width, &height);
        } else if (!std::strcmp(argv[i], "--samples")) {
            samples = std::atoi(argv[i + 1]);
        } else if (!std::strcmp(argv[i], "--seconds")) {
            seconds = std::atof(argv[i + 1]);
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_anchor: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window only receives a finished colour copy; depth belongs to the offscreen target.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_Window* window = SDL_CreateWindow("bench_anchor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    // A failed window leaves the context null too, so the one check below covers both failures.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bench_anchor: no window or GL ES 3 context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Shader(GL_VERTEX_SHADER, kVS));
    glAttachShader(program, Shader(GL_FRAGMENT_SHADER, kFS));
    glLinkProgram(program);
    const GLint tint = glGetUniformLocation(program, "uTint");
    // Two triangles cover the whole of clip space, six corners of two floats each.
    const float quad[] = {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    // This vertex array stays bound for the whole run, so the loop draws without setting up
    // attributes again.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call records the buffer bound at this moment, so vbo must be bound first. Stride
    // 0 means tightly packed pairs, and the null is offset 0 into vbo.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // The frame target with its samples and depth, and the resolved copy, as the client has them.
    GLuint frame = 0, color = 0, depth = 0, resolve = 0, resolved = 0;
    glGenFramebuffers(1, &frame);
    glBindFramebuffer(GL_FRAMEBUFFER, frame);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    // Colour and depth take the same sample count, since a framebuffer with unequal counts is
    // incomplete. A request of 1 or less becomes 0, which gives plain single-sampled storage.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH24_STENCIL8, width,
                                     height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    glGenFramebuffers(1, &resolve);
    glBindFramebuffer(GL_FRAMEBUFFER, resolve);
    glGenRenderbuffers(1, &resolved);
    glBindRenderbuffer(GL_RENDERBUFFER, resolved);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolved);

    using Clock = std::chrono::steady_clock;
    // The cast cuts the fraction to whole clock ticks: with a nanosecond clock, 1/30 s becomes
    // 33,333,333 ticks.
    const auto step =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));
    const auto end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    long frames = 0;
    bool open = true;
    // Time is checked once a frame, so a frame begun just before the end is still finished and
    // counted.
    while (open && Clock::now() < end) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) open = false;
        }
        // Binds both the read and draw targets, undoing the window binding left by the previous
        // frame's last copy.
        glBindFramebuffer(GL_FRAMEBUFFER, frame);
        glViewport(0, 0, width, height);
        glClearColor(0.05f, 0.06f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program);
        glEnable(GL_BLEND);
        // The fragment shader has already multiplied its colour by alpha, hence GL_ONE for the
        // source. At the left edge alpha is 0.25, so each layer keeps 0.75 of what lies below, and
        // after four about 0.32 of the clear colour remains.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (int layer = 0; layer < kLayers; ++layer) {
            glUniform4f(tint, 0.2f * static_cast<float>(layer + 1), 0.6f, 0.3f, 1);
            glDrawArrays(GL_TRIANGLES, 0, 6);
        }
        glDisable(GL_BLEND);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve);
        // A multisampled source needs identical rectangles in a resolve, so this copy keeps the
        // size unchanged.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        SDL_GL_SwapWindow(window);
        ++frames;
        // The deadline moves on from the previous deadline, not from the present time, so small
        // oversleeps do not add up.
        next += step;
        const auto now = Clock::now();
        if (next > now) {
            std::this_thread::sleep_until(next);
        } else {
            // A late frame drops the lost time instead of catching up in a burst. With a deadline
            // at 133 ms and the clock at 150, the next frame starts at once and is due at about
            // 183.
            next = now;
        }
    }
    std::printf("anchor frames %ld\n", frames);
    // The context goes before its window, and the GL objects made in it go with it.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
