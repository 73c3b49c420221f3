#pragma once
// A 4x4 matrix for placements and projections. Points are column vectors (p' = M * p), so A * B applies B
// first. Stored column by column, the layout OpenGL reads directly.
//
// View space follows the OpenGL habit: the camera sits at the origin looking down -Z, +Y up; the projections
// below map it to clip space with depth -1 (near) .. 1 (far).

#include <array>

#include "platform/core/Math.h"

namespace platform {

class Matrix4x4 {
public:
    // The zero matrix; use identity() for a neutral one.
    Matrix4x4() = default;

    float& operator()(int row, int col) { return m_[col * 4 + row]; }
    float operator()(int row, int col) const { return m_[col * 4 + row]; }
    // The sixteen values column by column.
    const float* data() const { return m_.data(); }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    bool operator==(const Matrix4x4&) const = default;

    // Full transform of a point, divided by w (for projections).
    Vector3 MultiplyPoint(Vector3 p) const;
    // Transform of a point by the upper 3x4 part only (placements: faster, no divide).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    // Transform of a direction: rotation and scale, no translation.
    Vector3 MultiplyVector(Vector3 v) const;

    Matrix4x4 transpose() const;
    // The inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    float determinant() const;
    Vector3 GetPosition() const { return {(*this)(0, 3), (*this)(1, 3), (*this)(2, 3)}; }

    static Matrix4x4 identity();
    static Matrix4x4 Translate(Vector3 t);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 s);
    // Scale first, then rotation, then translation: an object's local-to-world placement.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // Placement (local-to-world) of an object at from whose forward (+Z) points at to; its inverse is a
    // camera-style world-to-object matrix.
    static Matrix4x4 LookAt(Vector3 from, Vector3 to, Vector3 up = Vector3::up());
    // Perspective projection: vertical field of view in degrees, width / height, clip distances in metres.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    // Orthographic projection of the view-space box (left..right, bottom..top, -zNear..-zFar).
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

private:
    std::array<float, 16> m_{};
};

}  // namespace platform
