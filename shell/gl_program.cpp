/*
 * Builds a shader program on demand and makes it current, remembering for the present window
 * whether that worked. Use compares the stored window serial with the platform's, builds anew when
 * they differ, and otherwise just rebinds the handle it has. SetSampler and SetVector write to
 * whichever program is current, so they belong after a Use that returned true and before Stop.
 */
#include "shell/gl_program.h"

#include "platform/window.h"
#include "shell/gl_extensions.h"

namespace {

bool Compiled(const ShaderObjectCalls& gl, GLhandleARB object, GLenum status) {
    GLint ok = 0;
    gl.getParameter(object, status, &ok);
    return ok != 0;
}

// Compiles one shader of `kind` from source and attaches it to program;
// false when it does not compile. The shader goes with the program.
bool AttachShader(const ShaderObjectCalls& gl, GLhandleARB program, GLenum kind, const char* source) {
    const GLhandleARB shader = gl.createShader(kind);
    gl.shaderSource(shader, 1, &source, nullptr);
    gl.compileShader(shader);
    const bool compiled = Compiled(gl, shader, GL_OBJECT_COMPILE_STATUS_ARB);
    gl.attach(program, shader);
    // While attached, the shader is only marked for deletion; GL frees it when the program that
    // holds it is deleted.
    gl.deleteObject(shader);
    return compiled;
}

} // namespace

bool CFragmentProgram::Use() {
    const ShaderObjectCalls& gl = ShaderObjects();
    if (!gl.useProgram) return false;
    // The new serial is stored before the build, so a failed build is tried once in a window and
    // not again at each Use.
    if (m_window != PlatformWindowSerial()) {
        // The old handle, if any, died with its window's context.
        m_window = PlatformWindowSerial();
        m_handle = 0;
        m_failed = false;
        const GLhandleARB program = gl.createProgram();
        bool compiled = AttachShader(gl, program, GL_FRAGMENT_SHADER_ARB, m_source);
        if (m_vertexSource)
            compiled = compiled && VertexShadersOffered() &&
                       AttachShader(gl, program, GL_VERTEX_SHADER_ARB, m_vertexSource);
        if (compiled) gl.link(program);
        if (compiled && Compiled(gl, program, GL_OBJECT_LINK_STATUS_ARB)) {
            m_handle = static_cast<unsigned>(program);
        } else {
            gl.deleteObject(program);
            m_failed = true;
        }
    }
    if (m_failed || m_handle == 0) return false;
    gl.useProgram(static_cast<GLhandleARB>(m_handle));
    return true;
}

void CFragmentProgram::SetSampler(const char* name, int unit) const {
    const ShaderObjectCalls& gl = ShaderObjects();
    // For a name that is not an active uniform the location is -1, and GL ignores a value set
    // there.
    if (!gl.uniform1i || m_handle == 0) return;
    gl.uniform1i(gl.uniformLocation(static_cast<GLhandleARB>(m_handle), name), unit);
}

void CFragmentProgram::SetVector(const char* name, float x, float y, float z, float w) const {
    const ShaderObjectCalls& gl = ShaderObjects();
    if (!gl.uniform4f || m_handle == 0) return;
    gl.uniform4f(gl.uniformLocation(static_cast<GLhandleARB>(m_handle), name), x, y, z, w);
}

void CFragmentProgram::Stop() {
    const ShaderObjectCalls& gl = ShaderObjects();
    if (gl.useProgram) gl.useProgram(0);
}
