// Value types for geometry: vectors, quaternions, matrices, bounds, rays, planes, rects, colours.
//
// Conventions, shared by every folder:
// - Left-handed, y up, 1 unit = 1 m; the floor is the XZ plane. In plan view x points right and
//   z points up the screen.
// - Euler angles are in degrees and applied Z first, then X, then Y. A positive turn about y is
//   clockwise seen from above: forward (+z) turned by +90 about y points right (+x).
// - A camera and a light look along their local +z.
// - Screen pixels count from the bottom-left corner.
// - Quaternion * Vector3 rotates the vector; q1 * q2 applies q2 first, then q1.
// - Matrices are column vectors (M * v); TRS applies scale, then rotation, then translation.
//
// All types are plain aggregates; == is exact. Functions never throw; degenerate input (a zero
// vector to normalise, a singular matrix to invert) gives the documented fallback.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/json_record.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Float helpers
namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
// The smallest positive (denormal) float.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is clamped to [0, 1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// 0 when a == b.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
// Moves current toward target by at most maxDelta, never past it.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
// |b - a| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float).
inline bool Approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
}
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
// Wraps t into [0, length).
inline float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
// The shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

}  // namespace Mathf

// ---------------------------------------------------------------------------------------------
// Vectors
struct Vector2 {
  float x = 0, y = 0;

  static const Vector2 zero, one, up, down, left, right;

  float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero when the length is below 1e-5.
  Vector2 normalized() const;
  float& operator[](int i) { return i == 0 ? x : y; }
  float operator[](int i) const { return i == 0 ? x : y; }

  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  friend Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
  friend Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
  friend Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
  friend Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }
  friend bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  // The z of the 3D cross product: positive when b is counter-clockwise of a.
  static float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static Vector2 Min(Vector2 a, Vector2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
  static Vector2 Max(Vector2 a, Vector2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
  // Unsigned angle in degrees; 0 when either is zero.
  static float Angle(Vector2 from, Vector2 to);
  // Signed angle in degrees, positive counter-clockwise.
  static float SignedAngle(Vector2 from, Vector2 to);
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
  // a turned 90 degrees counter-clockwise.
  static Vector2 Perpendicular(Vector2 a) { return {-a.y, a.x}; }

  QUILL_RECORD(x, y)
};

struct Vector3 {
  float x = 0, y = 0, z = 0;

  static const Vector3 zero, one, up, down, left, right, forward, back;

  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Zero when the length is below 1e-5.
  Vector3 normalized() const;
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
  friend Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
  friend Vector3 operator*(Vector3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator*(float s, Vector3 a) { return {a.x * s, a.y * s, a.z * s}; }
  friend Vector3 operator/(Vector3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  friend bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

  static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The usual formula; in our left-handed frame Cross(up, forward) is right.
  static Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Min(Vector3 a, Vector3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
  static Vector3 Max(Vector3 a, Vector3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
  // Unsigned angle in degrees; 0 when either is zero.
  static float Angle(Vector3 from, Vector3 to);
  // Angle from `from` to `to` in degrees, signed by the turn's sense about `axis` (left-handed).
  static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
  static Vector3 Project(Vector3 v, Vector3 onNormal);
  static Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }
  static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);

  QUILL_RECORD(x, y, z)
};

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  static const Vector4 zero, one;

  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

  Vector4& operator+=(Vector4 o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  Vector4& operator-=(Vector4 o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
  friend Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
  friend Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
  friend Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
  friend Vector4 operator*(Vector4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
  friend Vector4 operator*(float s, Vector4 a) { return a * s; }
  friend Vector4 operator/(Vector4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
  friend bool operator==(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
  friend bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

  static float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  static Vector4 Lerp(Vector4 a, Vector4 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }

  QUILL_RECORD(x, y, z, w)
};

struct Vector2Int {
  int x = 0, y = 0;
  friend Vector2Int operator+(Vector2Int a, Vector2Int b) { return {a.x + b.x, a.y + b.y}; }
  friend Vector2Int operator-(Vector2Int a, Vector2Int b) { return {a.x - b.x, a.y - b.y}; }
  friend bool operator==(Vector2Int a, Vector2Int b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(Vector2Int a, Vector2Int b) { return !(a == b); }
  QUILL_RECORD(x, y)
};

// Explicit conversions between 2D and 3D.
inline Vector3 ToVector3(Vector2 v, float z = 0) { return {v.x, v.y, z}; }
inline Vector2 ToVector2(Vector3 v) { return {v.x, v.y}; }
inline Vector4 ToVector4(Vector3 v, float w = 0) { return {v.x, v.y, v.z, w}; }
inline Vector3 ToVector3(Vector4 v) { return {v.x, v.y, v.z}; }
inline Vector2 ToVector2(Vector2Int v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }

// ---------------------------------------------------------------------------------------------
// Rotations
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  static const Quaternion identity;

  // Degrees, applied Z, then X, then Y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Euler angles in degrees, each in [0, 360), such that Euler(eulerAngles()) is this rotation.
  Vector3 eulerAngles() const;
  // A turn of `degrees` about `axis`; identity when the axis is zero.
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // The shortest turn taking direction `from` to direction `to`. Identity when either is zero;
  // for opposite directions, a half turn about an axis perpendicular to `from` (y when possible).
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // A rotation whose +z is `forward` and whose +y is as close to `up` as possible. Identity when
  // forward is zero; when forward is parallel to up, another up is chosen.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
  // The inverse rotation (conjugate of a unit quaternion).
  static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
  // Spherical interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  // Angle in degrees between two rotations, in [0, 180].
  static float Angle(Quaternion a, Quaternion b);
  static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Unit length; identity when the length is ~0.
  Quaternion normalized() const;

  friend Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  friend Vector3 operator*(Quaternion q, Vector3 v);
  friend bool operator==(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
  friend bool operator!=(Quaternion a, Quaternion b) { return !(a == b); }

  QUILL_RECORD(x, y, z, w)
};

// ---------------------------------------------------------------------------------------------
// Matrices: 4x4, column vectors, stored column-major (m[col * 4 + row]) as GL reads them.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static const Matrix4x4 identity, zero;

  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }
  Vector4 GetColumn(int col) const { return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]}; }
  Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
  void SetColumn(int col, Vector4 v);

  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion q);
  static Matrix4x4 Scale(Vector3 s);
  // Scale, then rotate, then translate.
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  // GL-style projections: view space looks along -z, clip z in [-w, w].
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // fovY in degrees.
  static Matrix4x4 Perspective(float fovY, float aspect, float zNear, float zFar);

  // General inverse; the zero matrix when singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;

  // Full projective transform (divides by w; w == 0 leaves the point undivided).
  Vector3 MultiplyPoint(Vector3 p) const;
  // Affine transform: ignores the bottom row.
  Vector3 MultiplyPoint3x4(Vector3 p) const;
  // Direction: ignores translation.
  Vector3 MultiplyVector(Vector3 v) const;
  Vector4 operator*(Vector4 v) const;
  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator==(const Matrix4x4& a, const Matrix4x4& b);
  friend bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
};

// ---------------------------------------------------------------------------------------------
// Rays, planes, bounds
struct Ray {
  Vector3 origin;
  Vector3 direction{0, 0, 1};  // unit length when made through Make()

  // A ray with a normalised direction.
  static Ray Make(Vector3 origin, Vector3 direction) { return {origin, direction.normalized()}; }
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
  Vector3 normal{0, 1, 0};  // unit length
  float distance = 0;       // Dot(normal, p) + distance == 0 on the plane

  // Plane through `point` with `normal` (normalised).
  static Plane FromNormalPoint(Vector3 normal, Vector3 point);
  // Plane through three points, normal = Cross(b - a, c - a) normalised.
  static Plane FromPoints(Vector3 a, Vector3 b, Vector3 c);
  float GetDistanceToPoint(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
  bool GetSide(Vector3 p) const { return GetDistanceToPoint(p) > 0.0f; }
  Vector3 ClosestPointOnPlane(Vector3 p) const { return p - normal * GetDistanceToPoint(p); }
  // Distance along the ray to the plane. False when the ray is parallel or the plane is behind
  // (enter is then 0 for parallel, or the negative distance when behind).
  bool Raycast(const Ray& ray, float& enter) const;
};

struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size

  static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  static Bounds FromCenterSize(Vector3 center, Vector3 size) { return {center, size * 0.5f}; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  void SetMinMax(Vector3 min, Vector3 max) { *this = FromMinMax(min, max); }
  // Grows to include the point / the other box.
  void Encapsulate(Vector3 point);
  void Encapsulate(const Bounds& other);
  // Grows the size by `amount` on every axis (extents by half of it).
  void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
  void Expand(Vector3 amount) { extents += amount * 0.5f; }
  // Closed box: points on the faces are inside.
  bool Contains(Vector3 point) const;
  bool Intersects(const Bounds& other) const;
  // Slab test. A ray starting inside hits at distance 0. False on a miss.
  bool IntersectRay(const Ray& ray, float& distance) const;
  bool IntersectRay(const Ray& ray) const { float d; return IntersectRay(ray, d); }
  Vector3 ClosestPoint(Vector3 point) const { return Vector3::Min(Vector3::Max(point, min()), max()); }
  float SqrDistance(Vector3 point) const { return (ClosestPoint(point) - point).sqrMagnitude(); }
  friend bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.extents == b.extents; }
  friend bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }
};

// Transforms a box by a matrix: the axis-aligned box around the transformed corners.
Bounds TransformBounds(const Matrix4x4& m, const Bounds& b);

// ---------------------------------------------------------------------------------------------
// Rects: x, y is the minimum corner (bottom left in screen space); width/height may be negative.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }
  float xMin() const { return std::fmin(x, x + width); }
  float yMin() const { return std::fmin(y, y + height); }
  float xMax() const { return std::fmax(x, x + width); }
  float yMax() const { return std::fmax(y, y + height); }
  Vector2 min() const { return {xMin(), yMin()}; }
  Vector2 max() const { return {xMax(), yMax()}; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open: min edges inside, max edges outside.
  bool Contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
  bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
  friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

  QUILL_RECORD(x, y, width, height)
};

// ---------------------------------------------------------------------------------------------
// Colours: linear floats 0..1 (values outside are kept; the renderer clamps).
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static const Color white, black, clear, red, green, blue, yellow, gray, grey, cyan, magenta;

  // 0xRRGGBB with the given alpha.
  static Color FromRgb(uint32_t rgb, float alpha = 1.0f);
  // 0xRRGGBBAA.
  static Color FromRgba(uint32_t rgba);
  // "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false and `out` untouched on bad text.
  static bool TryParseHtml(std::string_view text, Color& out);
  // HSV in [0, 1] each.
  static Color HSVToRGB(float h, float s, float v);
  static void RGBToHSV(Color c, float& h, float& s, float& v);
  static Color Lerp(Color a, Color b, float t);
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  friend Color operator*(Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
  friend Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
  friend Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
  friend bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
  friend bool operator!=(Color a, Color b) { return !(a == b); }

  QUILL_RECORD(r, g, b, a)
};

// 8 bits per channel.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;

  static Color32 FromColor(Color c);  // clamped, rounded
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  friend bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
  friend bool operator!=(Color32 x, Color32 y) { return !(x == y); }
};

// Text forms for logs and test output: "(1.00, 2.00, 3.00)".
std::string ToString(Vector2 v);
std::string ToString(Vector3 v);
std::string ToString(Quaternion q);
std::string ToString(Color c);

}  // namespace engine
