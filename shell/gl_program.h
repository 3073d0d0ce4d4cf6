// A GLSL program of one fragment shader over the fixed-function vertex
// stages (lighting, texture-coordinate generation and the texture
// matrices), or over a vertex shader of its own, through
// GL_ARB_shader_objects (and GL_ARB_vertex_shader). Drawing code uses one
// where a fragment must combine more than the texture environment can in
// one pass, and keeps its fixed-function way for when none can be had.
//
// A program lives in a GL context: it is compiled at its first Use in a
// window and again at the first Use in each new window (F11 makes one),
// told apart by the platform's window serial. Without the
// extensions, or when its source does not compile or link, Use returns
// false and leaves fixed function in effect. The owner owns the object and
// its source (a string literal); the GL object goes with its context.
// Window thread only.
#pragma once

#include <cstdint>

class CFragmentProgram {
public:
    explicit CFragmentProgram(const char* source, const char* vertexSource = nullptr)
        : m_source(source), m_vertexSource(vertexSource) {}
    CFragmentProgram(const CFragmentProgram&) = delete;
    CFragmentProgram& operator=(const CFragmentProgram&) = delete;

    // Makes the program current, compiling it first in a new context; false,
    // with fixed function in effect, when it cannot be had.
    bool Use();
    // Sets the sampler uniform `name` of the current program to texture unit `unit`.
    void SetSampler(const char* name, int unit) const;
    // Sets the vec4 uniform `name` of the current program.
    void SetVector(const char* name, float x, float y, float z, float w) const;
    // Fixed function again.
    static void Stop();

private:
    const char* m_source;
    const char* m_vertexSource; // none: the fixed-function vertex stages
    unsigned m_handle = 0;
    std::uint32_t m_window = 0; // the window serial m_handle belongs to; 0 for none
    bool m_failed = false;  // in that context
};
