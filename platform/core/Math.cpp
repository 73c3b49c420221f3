/*
 * Computes vector, quaternion and colour operations on plain values, keeping no state between
 * calls. Angles enter and leave in degrees and become radians only around the trigonometry. Euler
 * and LookRotation build rotations and eulerAngles takes them apart, while RotateTowards combines
 * Angle with Slerp, which hands nearly equal rotations to Lerp.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cstdio>

namespace platform {

std::string Vector3::ToString() const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
    return buf;
}

Vector3 Vector3::MoveTowards(Vector3 cur, Vector3 target, float maxDelta) {
    Vector3 d = target - cur;
    float m = d.magnitude();
    // Returning target itself prevents overshoot; the zero test matters for a negative maxDelta,
    // which would otherwise divide by zero.
    if (m <= maxDelta || m == 0.0f) return target;
    return cur + d / m * maxDelta;
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio for parallel vectors just past 1, where acos gives NaN.
    float c = Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
    float angle = Angle(a, b);
    // From forward to right around up, the cross product is (0,1,0) and its dot with up is 1, so
    // the angle stays +90.
    return Dot(axis, Cross(a, b)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
    float sq = n.sqrMagnitude();
    if (sq < Mathf::Epsilon) return v;
    // Dividing by the squared length lets n have any usable length: v (1,2,0) and n (0,2,0) give 4
    // / 4, leaving (1,0,0).
    return v - n * (Dot(v, n) / sq);
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float m = v.magnitude();
    return m > maxLength && m > 0.0f ? v / m * maxLength : v;
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    Vector3 n = axis.normalized();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
}

// fmod keeps the sign, so -90 needs the added turn to become 270. Results within 1e-4 of a full
// turn snap to 0, so rounding noise around zero doesn't read as 360.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f - 1e-4f) r = 0.0f;
    return r;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry * Rx * Rz.
    Quaternion q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Looking straight up or down: fold the roll into the yaw.
        ex = std::asin(sinX);
        // Yaw and roll turn about the same line here, so only their combination is defined:
        // Euler(90, 30, 10) reads back as (90, 20, 0).
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {Wrap360(ex * Mathf::Rad2Deg), Wrap360(ey * Mathf::Rad2Deg), Wrap360(ez * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-10f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // With up parallel to f the cross product vanishes, so world forward stands in for up, as when
    // looking straight up.
    if (r.sqrMagnitude() < 1e-10f) r = Vector3::Cross(Vector3::forward(), f);
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix columns are r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times the component it takes from the diagonal, chosen to keep s
    // well above zero. A half turn about Y has diagonal (-1, 1, -1) and w = 0, so the third branch
    // runs with s = 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below this point the weights divide by sin(th), which nears zero for almost equal rotations.
    if (d > 0.9995f) return Lerp(a, b, t);
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    float d = std::fmin(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    // Differences under roughly 0.16 degrees read as exactly 0, which RotateTowards relies on to
    // finish at its target.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace platform
