#pragma once
// One linked GLSL program with its uniform locations looked up once and kept.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/render/Matrix4x4.h"

namespace platform {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; false with the compiler's log in *log.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string* log);
    void Use() const;
    unsigned id() const { return program_; }

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, Vector2 v);
    void Set(const char* name, Vector3 v);
    void Set(const char* name, Color c);
    void Set(const char* name, const Matrix4x4& m);
    // The upper-left 3x3 block of m.
    void SetMat3(const char* name, const Matrix4x4& m);
    void SetArray4(const char* name, const float* values, int count);

private:
    int Location(const char* name);
    unsigned program_ = 0;
    // Looked up by the caller's text as it is (no string made for each uniform set, many a frame).
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> locations_;
};

}  // namespace platform
