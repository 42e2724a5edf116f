/*
 * Does the heavier arithmetic behind the engine's geometry and colour value types. Rotations cross
 * between quaternion and matrix form through two local helpers: eulerAngles, Rotate and TRS expand
 * a quaternion with ToMatrix3, while LookRotation builds axes and returns through FromMatrix3. The
 * determinant and the inverse share one set of 2x2 minors computed in double. Functions work on
 * values and read only constants, so there is no call order to respect. Many of them test for tiny
 * lengths or clamp a cosine first, because a division or acos on such input would spread NaN
 * through later results.
 */
#include "engine/scene/math.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
// Shortest length that normalized() still divides by. Vectors at or below it become zero and
// quaternions below it become identity, so callers can detect the fallback with an exact
// comparison.
constexpr float kNormalizeEpsilon = 1e-5f;
}

const Vector2 Vector2::zero{0, 0};
const Vector2 Vector2::one{1, 1};
const Vector2 Vector2::up{0, 1};
const Vector2 Vector2::down{0, -1};
const Vector2 Vector2::left{-1, 0};
const Vector2 Vector2::right{1, 0};

const Vector3 Vector3::zero{0, 0, 0};
const Vector3 Vector3::one{1, 1, 1};
const Vector3 Vector3::up{0, 1, 0};
const Vector3 Vector3::down{0, -1, 0};
const Vector3 Vector3::left{-1, 0, 0};
const Vector3 Vector3::right{1, 0, 0};
const Vector3 Vector3::forward{0, 0, 1};
const Vector3 Vector3::back{0, 0, -1};

const Vector4 Vector4::zero{0, 0, 0, 0};
const Vector4 Vector4::one{1, 1, 1, 1};

const Quaternion Quaternion::identity{0, 0, 0, 1};

// Empty braces keep the default member values, which already form the identity. That is why zero
// below must give the array its own initialiser.
const Matrix4x4 Matrix4x4::identity{};
const Matrix4x4 Matrix4x4::zero{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

const Color Color::white{1, 1, 1, 1};
const Color Color::black{0, 0, 0, 1};
const Color Color::clear{0, 0, 0, 0};
const Color Color::red{1, 0, 0, 1};
const Color Color::green{0, 1, 0, 1};
const Color Color::blue{0, 0, 1, 1};
// Not pure (1, 1, 0): green is 235/255 and blue 4/255, so comparing with a hand-written (1, 1, 0)
// fails under the exact ==.
const Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
const Color Color::gray{0.5f, 0.5f, 0.5f, 1};
const Color Color::grey{0.5f, 0.5f, 0.5f, 1};
const Color Color::cyan{0, 1, 1, 1};
const Color Color::magenta{1, 0, 1, 1};

// ---------------------------------------------------------------------------------------------
// Vectors

Vector2 Vector2::normalized() const {
  const float len = magnitude();
  return len > kNormalizeEpsilon ? *this / len : Vector2{};
}

float Vector2::Angle(Vector2 from, Vector2 to) {
  // The product of both lengths, taken with one square root. Dividing the dot product by it leaves
  // the cosine, so neither input has to be normalised.
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio of parallel vectors slightly past 1, where acos returns NaN; the
  // clamp prevents that.
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
  // Sign(0) is +1, so exactly opposite vectors give +180. From (1, 0) to (0, -1) the cross product
  // is -1 and the result is -90.
  return Angle(from, to) * Mathf::Sign(Cross(from, to));
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
  const Vector2 d = target - current;
  const float len = d.magnitude();
  // Returning target itself makes arrival exact, so callers may test with ==. The zero-length test
  // matters when maxDistance is negative: the first test then fails and d / len would be 0/0. A
  // negative maxDistance otherwise moves away from the target.
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

Vector3 Vector3::normalized() const {
  const float len = magnitude();
  return len > kNormalizeEpsilon ? *this / len : Vector3{};
}

float Vector3::Angle(Vector3 from, Vector3 to) {
  const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
  const float angle = Angle(from, to);
  // The cross product points along the turn's axis, and its side relative to `axis` picks the
  // sign. From forward to right it is (0, 1, 0), so about up the angle is +90. A zero axis, or one
  // perpendicular to the cross product, gives the positive angle.
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal) {
  const float sqr = onNormal.sqrMagnitude();
  // Only a practically zero normal is rejected. ProjectOnPlane then subtracts nothing and returns
  // v unchanged.
  if (sqr < Mathf::Epsilon * 8.0f) return {};
  // Dividing by the squared length lets onNormal have any length without a square root.
  return onNormal * (Dot(v, onNormal) / sqr);
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
  const Vector3 d = target - current;
  const float len = d.magnitude();
  if (len <= maxDistance || len == 0.0f) return target;
  return current + d / len * maxDistance;
}

// ---------------------------------------------------------------------------------------------
// Quaternions

Vector3 operator*(Quaternion q, Vector3 v) {
  // Expanded form of q * v * inverse(q), cheaper than two quaternion products; it holds only for a
  // unit q. For 90 degrees about y and v = (0, 0, 1), u is (0, 0.707, 0) and t is (1.414, 0, 0).
  // Then v + t * w is (1, 0, 1), and the last cross product removes the z, leaving (1, 0, 0).
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
  const float len = std::sqrt(Dot(*this, *this));
  if (len < kNormalizeEpsilon) return identity;
  return {x / len, y / len, z / len, w / len};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.normalized();
  // The exact comparison is enough because normalized() returns exactly zero for an axis that is
  // too short.
  if (n == Vector3::zero) return identity;
  // A unit quaternion holds the sine and cosine of half the turn, since rotating a vector applies
  // it twice.
  const float half = degrees * Mathf::Deg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float x, float y, float z) {
  // Applied Z first, then X, then Y: q = qy * qx * qz.
  const float hx = x * Mathf::Deg2Rad * 0.5f, hy = y * Mathf::Deg2Rad * 0.5f, hz = z * Mathf::Deg2Rad * 0.5f;
  // Each factor is AngleAxis written out for one coordinate axis, so no axis needs normalising.
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

namespace {

float WrapDegrees(float deg) {
  // fmod keeps the sign of its input: -90 stays -90 here and becomes 270 on the next line.
  float d = std::fmod(deg, 360.0f);
  if (d < 0.0f) d += 360.0f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to exactly 360, which would fall outside
  // the half-open range.
  if (d >= 360.0f) d -= 360.0f;
  // Values a hair below 360 read better as 0.
  if (d > 360.0f - 1e-4f) d = 0.0f;
  return d;
}

// Rotation matrix of a unit quaternion, row-major 3x3.
void ToMatrix3(Quaternion q, float r[3][3]) {
  // The input must already be unit length, as nothing here divides by it. eulerAngles normalises
  // first, while Rotate and TRS pass their quaternion as it is, so a non-unit one there gives a
  // matrix that is not a pure rotation.
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  r[0][0] = 1 - 2 * (yy + zz); r[0][1] = 2 * (xy - wz);     r[0][2] = 2 * (xz + wy);
  r[1][0] = 2 * (xy + wz);     r[1][1] = 1 - 2 * (xx + zz); r[1][2] = 2 * (yz - wx);
  r[2][0] = 2 * (xz - wy);     r[2][1] = 2 * (yz + wx);     r[2][2] = 1 - 2 * (xx + yy);
}

// Unit quaternion from an orthonormal rotation matrix (row-major 3x3).
Quaternion FromMatrix3(const float r[3][3]) {
  Quaternion q;
  // For a rotation matrix the trace equals 4w² - 1, so a positive trace means |w| is above one
  // half.
  const float trace = r[0][0] + r[1][1] + r[2][2];
  if (trace > 0) {
    // In each branch s is four times the size of the component being solved for. Choosing w, or
    // else the largest diagonal entry, keeps s at about 2 or more, so the divisions stay accurate.
    // A half turn about y has diagonal (-1, 1, -1) and trace -1, takes the y branch with s = 4,
    // and yields (0, 1, 0, 0).
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, 0.25f * s};
  } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
    const float s = std::sqrt(1.0f + r[0][0] - r[1][1] - r[2][2]) * 2.0f;
    q = {0.25f * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
  } else if (r[1][1] > r[2][2]) {
    const float s = std::sqrt(1.0f + r[1][1] - r[0][0] - r[2][2]) * 2.0f;
    q = {(r[0][1] + r[1][0]) / s, 0.25f * s, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
  } else {
    const float s = std::sqrt(1.0f + r[2][2] - r[0][0] - r[1][1]) * 2.0f;
    q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25f * s, (r[1][0] - r[0][1]) / s};
  }
  // Removes the small length error left by rounding in the matrix entries.
  return q.normalized();
}

}  // namespace

Vector3 Quaternion::eulerAngles() const {
  // R = Ry(b) Rx(a) Rz(c): R12 = -sin a, R02 = sin b cos a, R22 = cos b cos a,
  // R10 = cos a sin c, R11 = cos a cos c.
  float r[3][3];
  ToMatrix3(normalized(), r);
  // Rounding may carry the sine just beyond 1, where asin would return NaN.
  const float sa = Mathf::Clamp(-r[1][2], -1.0f, 1.0f);
  float a = std::asin(sa), b, c;
  // Near a = ±90 degrees cos a vanishes, and with it both arguments of each atan2, so y and z can
  // no longer be told apart.
  if (std::fabs(sa) < 0.99999f) {
    b = std::atan2(r[0][2], r[2][2]);
    c = std::atan2(r[1][0], r[1][1]);
  } else {
    // Gimbal lock: fold the z turn into y.
    a = sa > 0 ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
    // With c fixed at 0, this recovers b - c at a = +90 and b + c at a = -90. Euler(90, 30, 10)
    // therefore reads back as (90, 20, 0), which is the same rotation.
    b = std::atan2(-r[2][0], r[0][0]);
    c = 0;
  }
  return {WrapDegrees(a * Mathf::Rad2Deg), WrapDegrees(b * Mathf::Rad2Deg), WrapDegrees(c * Mathf::Rad2Deg)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 f = from.normalized(), t = to.normalized();
  if (f == Vector3::zero || t == Vector3::zero) return identity;
  const float d = Vector3::Dot(f, t);
  // Nearly equal directions need no turn.
  if (d >= 1.0f - 1e-6f) return identity;
  // For opposite directions the cross product and 1 + d both approach zero, so the general formula
  // at the end has no axis to work with.
  if (d <= -1.0f + 1e-6f) {
    Vector3 axis = Vector3::ProjectOnPlane(Vector3::up, f);
    // Up projects to nothing when f itself runs along y; the x axis is then certain to leave a
    // usable perpendicular.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::ProjectOnPlane(Vector3::right, f);
    axis = axis.normalized();
    // A half turn has w = cos 90° = 0, leaving just the unit axis.
    return {axis.x, axis.y, axis.z, 0};
  }
  const Vector3 c = Vector3::Cross(f, t);
  // The cross product has length sin θ and 1 + d is 1 + cos θ. Their ratio is tan(θ/2), so
  // normalising gives the half-angle form without trigonometry. From forward to right, (0, 1, 0,
  // 1) becomes (0, 0.707, 0, 0.707), a 90 degree turn about y.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  Vector3 r = Vector3::Cross(up, f);
  // No right axis exists when up is zero or parallel to f, so the shortest turn from +z is used
  // and the roll follows from it.
  if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward, f);
  r = r.normalized();
  // Already unit length, because f and r are perpendicular unit vectors. It replaces the caller's
  // up, which need not be perpendicular to forward.
  const Vector3 u = Vector3::Cross(f, r);
  // The columns are where the rotation sends the x, y and z axes.
  const float m[3][3] = {{r.x, u.x, f.x}, {r.y, u.y, f.y}, {r.z, u.z, f.z}};
  return FromMatrix3(m);
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation. Flipping one when the dot product is negative keeps the blend
  // on the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(theta) is close to zero here and would be a poor divisor. Over so small an arc a straight
  // blend, normalised again, is practically the same.
  if (d > 0.9995f) {
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .normalized();
  }
  const float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
  const float s = std::sin(theta);
  // The weights are 1 and 0 at t = 0, and 0 and 1 at t = 1. Between them the angle advances evenly
  // with t, provided both inputs are unit length.
  const float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  // The absolute value treats q and -q as equal, which also limits the result to 180 degrees.
  const float d = std::fmin(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
  // acos gives half the turn, hence the doubling. Differences under roughly 0.16 degrees are
  // reported as exactly 0.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero below, and snaps exactly onto `to` once Angle can no longer tell the
  // two apart.
  if (angle == 0.0f) return to;
  // The step becomes a fraction of the whole arc: 30 degrees of a 90 degree gap is t = 1/3. Slerp
  // clamps t, so a negative maxDegrees stays at `from`.
  return Slerp(from, to, std::fmin(1.0f, maxDegrees / angle));
}

// ---------------------------------------------------------------------------------------------
// Matrices

void Matrix4x4::SetColumn(int col, Vector4 v) {
  m[col * 4] = v.x;
  m[col * 4 + 1] = v.y;
  m[col * 4 + 2] = v.z;
  m[col * 4 + 3] = v.w;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  // A new matrix starts as the identity, so only the translation column has to be written.
  Matrix4x4 r;
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  float r3[3][3];
  ToMatrix3(q, r3);
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(i, j) = r3[i][j];
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  float r3[3][3];
  ToMatrix3(q, r3);
  Matrix4x4 r;
  // Gives the same result as Translate * Rotate * Scale without the two products: scaling first
  // multiplies each rotation column by the matching component of s.
  for (int i = 0; i < 3; ++i) {
    r(i, 0) = r3[i][0] * s.x;
    r(i, 1) = r3[i][1] * s.y;
    r(i, 2) = r3[i][2] * s.z;
  }
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // Each axis is mapped linearly onto -1..1. With left = 0 and right = 800, x = 800 gives 2/800 *
  // 800 - 1 = 1. The two limits of an axis must differ, since their difference is a divisor.
  Matrix4x4 r;
  r(0, 0) = 2.0f / (right - left);
  r(1, 1) = 2.0f / (top - bottom);
  r(2, 2) = -2.0f / (zFar - zNear);
  r(0, 3) = -(right + left) / (right - left);
  r(1, 3) = -(top + bottom) / (top - bottom);
  r(2, 3) = -(zFar + zNear) / (zFar - zNear);
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float zNear, float zFar) {
  // Cotangent of half the vertical field of view: 90 degrees gives 1, and narrower views give
  // larger values.
  const float f = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
  // Starts from zero rather than the default identity because the bottom-right entry must be 0 for
  // w to depend on depth alone.
  Matrix4x4 r = zero;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (zFar + zNear) / (zNear - zFar);
  r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
  // Copies -z into w, so the later divide shrinks distant points. With near 1 and far 3, z = -1
  // gives -1/1 = -1 and z = -3 gives 3/3 = 1.
  r(3, 2) = -1.0f;
  return r;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r = Matrix4x4::zero;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, c);
      r(row, c) = s;
    }
  return r;
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  // Compares element by element with float ==, so 0 equals -0 and a matrix holding NaN is not
  // equal even to itself.
  return std::equal(std::begin(a.m), std::end(a.m), std::begin(b.m));
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 r = *this * Vector4{p.x, p.y, p.z, 1};
  if (r.w == 0.0f) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  const Matrix4x4& a = *this;
  // Agrees with MultiplyPoint only while the bottom row is (0, 0, 0, 1); a perspective matrix
  // needs the version that divides.
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r(i, j) = (*this)(j, i);
  return r;
}

namespace {

// 2x2 minors of the top two rows (s) and bottom two rows (c), the usual Laplace expansion.
struct Minors {
  // Indices 0 to 5 stand for the column pairs 01, 02, 03, 12, 13 and 23 in both arrays, so the
  // pair that complements index i is at 5 - i.
  double s[6], c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
  // Widened to double because the minors subtract similar products, where float would lose many
  // digits.
  auto e = [&](int r, int c) { return static_cast<double>(a(r, c)); };
  Minors m;
  m.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
  m.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
  m.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
  m.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
  m.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
  m.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
  m.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
  m.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
  m.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
  m.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
  m.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
  m.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
  return m;
}

double Det(const Minors& m) {
  // Pairs each top minor with the bottom minor of the other two columns; the signs come from the
  // order of the columns.
  return m.s[0] * m.c[5] - m.s[1] * m.c[4] + m.s[2] * m.c[3] + m.s[3] * m.c[2] - m.s[4] * m.c[1] + m.s[5] * m.c[0];
}

}  // namespace

float Matrix4x4::determinant() const { return static_cast<float>(Det(ComputeMinors(*this))); }

Matrix4x4 Matrix4x4::inverse() const {
  const Minors mi = ComputeMinors(*this);
  const double det = Det(mi);
  // Only an exactly zero or non-finite determinant counts as singular. A nearly singular matrix is
  // still inverted and can return very large entries.
  if (det == 0.0 || !std::isfinite(det)) return zero;
  const double inv = 1.0 / det;
  auto e = [&](int r, int c) { return static_cast<double>((*this)(r, c)); };
  const double* s = mi.s;
  const double* c = mi.c;
  // Adjugate divided by the determinant. Entry (i, j) leaves out source row j, so the first two
  // result columns combine a top row with the bottom minors c, and the last two combine a bottom
  // row with the top minors s.
  Matrix4x4 r;
  r(0, 0) = static_cast<float>((e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3]) * inv);
  r(0, 1) = static_cast<float>((-e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3]) * inv);
  r(0, 2) = static_cast<float>((e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3]) * inv);
  r(0, 3) = static_cast<float>((-e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3]) * inv);
  r(1, 0) = static_cast<float>((-e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1]) * inv);
  r(1, 1) = static_cast<float>((e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1]) * inv);
  r(1, 2) = static_cast<float>((-e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1]) * inv);
  r(1, 3) = static_cast<float>((e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1]) * inv);
  r(2, 0) = static_cast<float>((e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0]) * inv);
  r(2, 1) = static_cast<float>((-e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0]) * inv);
  r(2, 2) = static_cast<float>((e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0]) * inv);
  r(2, 3) = static_cast<float>((-e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0]) * inv);
  r(3, 0) = static_cast<float>((-e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0]) * inv);
  r(3, 1) = static_cast<float>((e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0]) * inv);
  r(3, 2) = static_cast<float>((-e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0]) * inv);
  r(3, 3) = static_cast<float>((e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0]) * inv);
  return r;
}

// ---------------------------------------------------------------------------------------------
// Planes and bounds

Plane Plane::FromNormalPoint(Vector3 normal, Vector3 point) {
  const Vector3 n = normal.normalized();
  // Normal (0, 2, 0) through (5, 3, 1) becomes (0, 1, 0) with distance -3.
  return {n, -Vector3::Dot(n, point)};
}

Plane Plane::FromPoints(Vector3 a, Vector3 b, Vector3 c) {
  // Swapping b and c flips the normal. Points on one line have a zero cross product and so give a
  // zero normal.
  return FromNormalPoint(Vector3::Cross(b - a, c - a), a);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float vdot = Vector3::Dot(ray.direction, normal);
  // The negated signed distance of the origin; dividing by the approach speed vdot gives the ray
  // parameter. From (0, 5, 0) straight down onto the floor, -5 / -1 = 5.
  const float ndot = -Vector3::Dot(ray.origin, normal) - distance;
  if (std::fabs(vdot) < 1e-12f) {
    enter = 0;
    return false;
  }
  enter = ndot / vdot;
  // A ray that starts exactly on the plane gets enter = 0 and returns false.
  return enter > 0.0f;
}

// A default Bounds is a point at the origin, which counts as content and stays inside. To enclose
// a set of points, start from the first one.
void Bounds::Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
}

bool Bounds::Contains(Vector3 p) const {
  const Vector3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
  // Boxes that only share a face, edge or corner count as intersecting.
  return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  const Vector3 lo = min(), hi = max();
  // The ray's interval inside the box starts unbounded and is narrowed by each axis in turn; it
  // must not become empty.
  float tmin = -Mathf::Infinity, tmax = Mathf::Infinity;
  for (int i = 0; i < 3; ++i) {
    const float o = ray.origin[i], d = ray.direction[i];
    // A ray parallel to this pair of faces never crosses them, and the division could be 0/0. It
    // either lies between them, leaving the interval alone, or misses.
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[i] || o > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o) / d, t2 = (hi[i] - o) / d;
    // A negative direction meets the upper face first, so the two crossings are put in order.
    if (t1 > t2) std::swap(t1, t2);
    tmin = std::fmax(tmin, t1);
    tmax = std::fmin(tmax, t2);
    if (tmin > tmax) return false;
  }
  // The whole box lies behind the origin. `distance` is written only on a hit.
  if (tmax < 0.0f) return false;
  distance = tmin > 0.0f ? tmin : 0.0f;
  return true;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& b) {
  const Vector3 c = m.MultiplyPoint3x4(b.center);
  // Extents of a transformed box: |M| * e, row by row.
  Vector3 e;
  // Absolute values pick the farthest corner on each axis without visiting all eight. Half-extents
  // of 1 turned 45 degrees about y give 1.414 in x and z, so repeatedly transforming a result can
  // keep enlarging it.
  for (int i = 0; i < 3; ++i)
    e[i] = std::fabs(m(i, 0)) * b.extents.x + std::fabs(m(i, 1)) * b.extents.y + std::fabs(m(i, 2)) * b.extents.z;
  return {c, e};
}

// ---------------------------------------------------------------------------------------------
// Colours

Color Color::FromRgb(uint32_t rgb, float alpha) {
  // Bits above the low 24 are ignored. 0xFF8000 gives red 1, green 128/255 and blue 0.
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

Color Color::FromRgba(uint32_t rgba) { return FromRgb(rgba >> 8, (rgba & 0xFF) / 255.0f); }

bool Color::TryParseHtml(std::string_view text, Color& out) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  // Checking the length first also guarantees that the digits fit in 32 bits.
  if (text.size() != 6 && text.size() != 8) return false;
  uint32_t v = 0;
  for (char ch : text) {
    int d;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    else return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // Assigned only after every character has parsed, so a failure leaves the caller's colour alone.
  out = text.size() == 6 ? FromRgb(v) : FromRgba(v);
  return true;
}

Color Color::Lerp(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1};
  // Hue wraps, so 1.25 acts as 0.25, and is then scaled to six sectors of the colour wheel.
  h = Mathf::Repeat(h, 1.0f) * 6.0f;
  // Repeat can return its upper limit through rounding, making h exactly 6; the cap keeps that in
  // the last sector.
  const int i = std::min(5, static_cast<int>(std::floor(h)));
  const float f = h - static_cast<float>(i);
  // p is the lowest channel, q falls across the sector and t rises. Hue 0.5 with full s and v
  // gives sector 3 and f = 0, so (p, q, v) is (0, 1, 1), cyan.
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    default: return {v, p, q, 1};
  }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
  const float mx = std::fmax(c.r, std::fmax(c.g, c.b));
  const float mn = std::fmin(c.r, std::fmin(c.g, c.b));
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  // Greys have no hue, and d would be a zero divisor below.
  if (d <= 0) {
    h = 0;
    return;
  }
  // The largest channel sets the base sector and the other two give the offset. Magenta (1, 0, 1)
  // takes the red branch with -1, and the final wrap turns -1/6 into 0.833.
  if (mx == c.r) h = (c.g - c.b) / d;
  else if (mx == c.g) h = 2.0f + (c.b - c.r) / d;
  else h = 4.0f + (c.r - c.g) / d;
  h /= 6.0f;
  if (h < 0) h += 1.0f;
}

Color32 Color32::FromColor(Color c) {
  // Clamping first keeps the value within what eight bits can hold; 0.5 gives 127.5, which rounds
  // to 128.
  auto q = [](float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

std::string ToString(Vector2 v) {
  char buf[64];
  // snprintf stops at the buffer size, so extremely large values are cut short rather than written
  // past the end.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
  return buf;
}

std::string ToString(Vector3 v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buf;
}

std::string ToString(Quaternion q) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w);
  return buf;
}

std::string ToString(Color c) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return buf;
}

}  // namespace engine
