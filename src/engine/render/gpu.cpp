/*
 * Tracks which GL context is live and builds shader programs for the render code. Two counters
 * work apart: one hands out fresh context numbers, the other holds the number set as current, so
 * taking a new number changes nothing until SetContext gets it.
 */
#include "engine/render/gpu.h"

#include <string>

#include "engine/core/log.h"

namespace eng::gpu {

namespace {
std::uint64_t current = 0;
std::uint64_t last = 0;

// The driver's message about a shader or program, read by get (the shader or the program form).
template <class GetLog>
std::string InfoLog(GLuint id, GetLog get) {
    std::string log(1024, '\0');
    GLsizei n = 0;
    get(id, static_cast<GLsizei>(log.size()), &n, log.data());
    log.resize(static_cast<std::size_t>(n));
    return log;
}

GLuint Compile(std::string_view what, GLenum kind, const char* source) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        Log::Error("gpu.Program: {} {} shader: {}", what, kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   InfoLog(s, glGetShaderInfoLog));
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

std::uint64_t Context() {
    return current;
}
void SetContext(std::uint64_t context) {
    current = context;
}
std::uint64_t NewContextNumber() {
    // Incremented before it is returned, so the first number is 1 and 0 stays free to mean no live
    // context.
    return ++last;
}

GLuint Program(std::string_view what, const char* vertex, const char* fragment) {
    const GLuint vs = Compile(what, GL_VERTEX_SHADER, vertex);
    // A failed vertex shader skips the fragment one, so a single error is logged.
    const GLuint fs = vs ? Compile(what, GL_FRAGMENT_SHADER, fragment) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL keeps an attached shader alive until its program goes, so both can be released here
    // whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error("gpu.Program: {} link: {}", what, InfoLog(p, glGetProgramInfoLog));
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

Counters& Frame() {
    static Counters c;
    return c;
}

}  // namespace eng::gpu
