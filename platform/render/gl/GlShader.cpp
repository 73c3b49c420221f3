/*
 * Compiles a vertex and a fragment shader, links them into one program and feeds its uniforms by
 * name. Build has to succeed first. The setters find their target through Location, which asks
 * OpenGL once per name and then answers from a map. They write to whichever program is current, so
 * Use comes before them.
 */
#include "platform/render/gl/GlShader.h"

#include <GL/glew.h>

namespace platform {

namespace {
// Returns 0 when compiling fails, with the shader object already deleted; otherwise the caller has
// to delete the result.
GLuint Compile(GLenum kind, const char* source, std::string* log) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (log) *log = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const char* vertexSource, const char* fragmentSource, std::string* log) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Still attached, the shaders are only marked here and go when the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        glGetProgramInfoLog(program_, sizeof buf, nullptr, buf);
        if (log) *log = std::string("link: ") + buf;
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    return true;
}

void GlShader::Use() const {
    glUseProgram(program_);
}

int GlShader::Location(const char* name) {
    auto it = locations_.find(std::string_view(name));
    if (it != locations_.end()) return it->second;
    // A name the linked program doesn't use gives -1, which is kept too; glUniform calls silently
    // ignore that location, so callers may set uniforms a program lacks.
    int loc = glGetUniformLocation(program_, name);
    locations_.emplace(name, loc);
    return loc;
}

void GlShader::Set(const char* name, int v) {
    glUniform1i(Location(name), v);
}
void GlShader::Set(const char* name, float v) {
    glUniform1f(Location(name), v);
}
void GlShader::Set(const char* name, Vector2 v) {
    glUniform2f(Location(name), v.x, v.y);
}
void GlShader::Set(const char* name, Vector3 v) {
    glUniform3f(Location(name), v.x, v.y, v.z);
}
void GlShader::Set(const char* name, Color c) {
    glUniform4f(Location(name), c.r, c.g, c.b, c.a);
}
void GlShader::Set(const char* name, const Matrix4x4& m) {
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, m.data());
}

void GlShader::SetMat3(const char* name, const Matrix4x4& m) {
    float v[9];
    // Packs column by column, as GL_FALSE (no transpose) expects: m(0, 2) lands in v[6].
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) v[c * 3 + r] = m(r, c);
    glUniformMatrix3fv(Location(name), 1, GL_FALSE, v);
}

void GlShader::SetArray4(const char* name, const float* values, int count) {
    glUniform4fv(Location(name), count, values);
}

}  // namespace platform
