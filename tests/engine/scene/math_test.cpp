/*
 * Pins down the conventions of the math types by feeding them inputs with known answers:
 * handedness, the order of Euler turns, matrix and projection layout, ray and plane tests, colour
 * parsing and JSON form. Vectors that carry rounding go through ExpectNear, while exact equality
 * is kept for results that must come out as a fixed value, such as the identity returned for a
 * zero direction. The tests share no state and can run in any order.
 */
#include "engine/scene/math.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The tolerance is absolute and applies to each component. The default suits values near unit
// size; angles in degrees are compared with a wider one. A failure prints both whole vectors.
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << ToString(a) << " vs " << ToString(b);
  EXPECT_NEAR(a.y, b.y, tol) << ToString(a) << " vs " << ToString(b);
  EXPECT_NEAR(a.z, b.z, tol) << ToString(a) << " vs " << ToString(b);
}

// Known turns in our frame: left-handed, y up, a positive y turn is clockwise seen from above.
TEST(MathRotation, KnownEulerTurns) {
  struct Case {
    Vector3 euler, in, out;
  };
  // Traced for {90, 90, 0} on forward: the x turn takes forward to down, and the y turn leaves
  // down where it is. For {0, 90, 90} on right, z takes right to up, which y again leaves alone.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},
      {{0, -90, 0}, Vector3::forward, Vector3::left},
      {{0, 180, 0}, Vector3::forward, Vector3::back},
      {{0, 90, 0}, Vector3::right, Vector3::back},
      {{90, 0, 0}, Vector3::forward, Vector3::down},
      {{-90, 0, 0}, Vector3::forward, Vector3::up},
      {{90, 0, 0}, Vector3::up, Vector3::forward},
      {{0, 0, 90}, Vector3::right, Vector3::up},
      {{0, 0, 90}, Vector3::up, Vector3::left},
      // Z first, then X, then Y: right -> up (z) -> forward (x) -> right (y).
      {{90, 90, 90}, Vector3::right, Vector3::right},
      {{90, 90, 0}, Vector3::forward, Vector3::down},
      {{0, 90, 90}, Vector3::right, Vector3::up},
      {{90, 0, 90}, Vector3::right, Vector3::forward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.euler) + " on " + ToString(c.in));
    ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    // The same turn through the matrix built from the quaternion, so a sign that differs between
    // the two forms makes just one of the checks fail.
    ExpectNear(Matrix4x4::Rotate(Quaternion::Euler(c.euler)).MultiplyVector(c.in), c.out);
  }
}

TEST(MathRotation, EulerAnglesRoundTrip) {
  // With x at 90 or 270 the y and z turns share one line, so many triples describe the same
  // rotation; the list includes both poles and a value close to one.
  const Vector3 angles[] = {{0, 0, 0},   {10, 20, 30}, {0, 270, 0}, {45, 135, 300},
                            {350, 1, 2}, {89, 10, 0},  {90, 30, 0}, {270, 60, 0}};
  for (Vector3 e : angles) {
    SCOPED_TRACE(ToString(e));
    const Quaternion q = Quaternion::Euler(e);
    const Vector3 back = q.eulerAngles();
    // Compares the rotations and not the angles, since another triple may come back for the same
    // turn.
    EXPECT_LT(Quaternion::Angle(q, Quaternion::Euler(back)), 0.05f) << ToString(back);
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
  }
  // Away from the poles the triple itself is expected back, with negative angles wrapped: -90
  // returns as 270.
  ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
  ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 1e-3f);
}

TEST(MathRotation, FromToRotationCoversDegenerateDirections) {
  // The last two are not of unit length; only the direction of an input may influence the
  // rotation.
  const Vector3 dirs[] = {Vector3::forward, Vector3::up, Vector3::down, Vector3::right, {1, 2, 3}, {-3, 0.5f, 2}};
  for (Vector3 a : dirs)
    for (Vector3 b : dirs) {
      // Besides b and its opposite, this turns a onto itself and onto -a. The last has no single
      // answer, as any axis at right angles to a gives a half turn, so only the mapped direction
      // and the unit length are checked.
      for (Vector3 to : {b, -b, a, -a}) {
        const Quaternion q = Quaternion::FromToRotation(a, to);
        ExpectNear(q * a.normalized(), to.normalized());
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-4f);
      }
    }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::up, Vector3::zero), Quaternion::identity);
  // Opposite horizontal directions turn about y.
  const Quaternion half = Quaternion::FromToRotation(Vector3::right, Vector3::left);
  // A half turn about the forward axis would also take right to left, but it would turn up into
  // down.
  ExpectNear(half * Vector3::up, Vector3::up);
}

TEST(MathRotation, LookRotationAndInverse) {
  const Quaternion q = Quaternion::LookRotation(Vector3::right);
  ExpectNear(q * Vector3::forward, Vector3::right);
  ExpectNear(q * Vector3::up, Vector3::up);
  ExpectNear(Quaternion::Inverse(q) * Vector3::right, Vector3::forward);
  // Looking straight down still gives a valid rotation.
  ExpectNear(Quaternion::LookRotation(Vector3::down) * Vector3::forward, Vector3::down);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
  const Quaternion look = Quaternion::LookRotation({1, -1, 1});
  ExpectNear(look * Vector3::forward, Vector3{1, -1, 1}.normalized());
  // Looking down a slope tilts the up direction forward, but its y part must stay positive or the
  // view would be upside down.
  EXPECT_GT((look * Vector3::up).y, 0.0f);
}

TEST(MathRotation, SlerpAngleAndAngleAxis) {
  const Quaternion a = Quaternion::identity, b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  // The factor is clamped to 1: the result stops at b and does not run on to 180 degrees.
  EXPECT_NEAR(Quaternion::Angle(b, Quaternion::Slerp(a, b, 2.0f)), 0.0f, 1e-2f);
  EXPECT_LT(Quaternion::Angle(Quaternion::AngleAxis(90, Vector3::up), b), 1e-2f);
  EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero), Quaternion::identity);
  // q1 * q2 applies q2 first.
  const Quaternion x90 = Quaternion::Euler(90, 0, 0), y90 = Quaternion::Euler(0, 90, 0);
  // Forward goes to down by x and stays there under y. In the other order it would go to right and
  // stay there, so this case tells the two apart.
  ExpectNear((y90 * x90) * Vector3::forward, y90 * (x90 * Vector3::forward));
}

TEST(MathMatrix, TrsInverseAndProjections) {
  // A mirrored axis and uneven scale make sure the inverse copes with more than plain rotations.
  const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(30, 40, 50), {2, -1, 0.5f});
  const Matrix4x4 inv = m.inverse();
  const Matrix4x4 id = m * inv;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], Matrix4x4::identity.m[i], 1e-5f) << i;
  ExpectNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4({4, 5, 6})), {4, 5, 6});
  ExpectNear(m.MultiplyPoint3x4(Vector3::zero), {1, 2, 3});
  // Scale, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), the y turn makes it (2,
  // 0, 0), and the shift ends at (3, 0, 0).
  ExpectNear(Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2}).MultiplyPoint({0, 0, 1}), {3, 0, 0});
  // A zero scale flattens an axis, so no inverse exists; the zero matrix is the answer for that
  // case.
  EXPECT_EQ(Matrix4x4::Scale({0, 1, 1}).inverse(), Matrix4x4::zero);
  EXPECT_EQ(m.transpose().transpose(), m);
  EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f, 1e-5f);

  // GL projections: view space looks along -z; near maps to -1 and far to +1.
  const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1, 10);
  ExpectNear(p.MultiplyPoint({0, 0, -1}), {0, 0, -1});
  ExpectNear(p.MultiplyPoint({0, 0, -10}), {0, 0, 1});
  ExpectNear(p.MultiplyPoint({2, 1, -1}), {1, 1, -1});
  const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 5);
  ExpectNear(o.MultiplyPoint({4, 2, -0.5f}), {1, 1, -1});
  ExpectNear(o.MultiplyPoint({-4, -2, -5}), {-1, -1, 1});
}

TEST(MathBounds, EncapsulateContainsAndRays) {
  // The second value is half the size, so this box runs from -1 to 1 on each axis, and its faces
  // count as inside.
  Bounds b{{0, 0, 0}, {1, 1, 1}};
  EXPECT_TRUE(b.Contains({1, 1, 1}));
  EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
  b.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
  // The amount is added to the full size, half on each side: 4 x 2 x 2 becomes 6 x 4 x 4, and x
  // now runs from -2 to 4.
  b.Expand(2);
  EXPECT_EQ(b.size(), (Vector3{6, 4, 4}));
  // This box starts at x = 4 and merely touches, which counts as meeting; the next one starts at
  // 5.1.
  EXPECT_TRUE(b.Intersects({{4.5f, 0, 0}, {0.5f, 0.5f, 0.5f}}));
  EXPECT_FALSE(b.Intersects({{5.5f, 0, 0}, {0.4f, 0.4f, 0.4f}}));

  const Bounds unit{{0, 0, 0}, {1, 1, 1}};
  float d = -1;
  // The ray meets the face at z = -1 after 4 units. A start inside gives 0, and a box behind the
  // ray is no hit.
  EXPECT_TRUE(unit.IntersectRay(Ray::Make({0, 0, -5}, Vector3::forward), d));
  EXPECT_FLOAT_EQ(d, 4.0f);
  EXPECT_TRUE(unit.IntersectRay(Ray::Make({0, 0, 0}, Vector3::forward), d));
  EXPECT_FLOAT_EQ(d, 0.0f);
  EXPECT_FALSE(unit.IntersectRay(Ray::Make({0, 0, 5}, Vector3::forward), d));
  EXPECT_FALSE(unit.IntersectRay(Ray::Make({0, 2, -5}, Vector3::forward), d));

  const Bounds turned = TransformBounds(Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 45, 0), {1, 1, 1}), unit);
  ExpectNear(turned.center, {1, 0, 0});
  // Turned by 45 degrees, a corner reaches cos 45 + sin 45 = 1.414 along x and z. The result is
  // the upright box around the turned one, so it grows there while y stays 1.
  ExpectNear(turned.extents, {std::sqrt(2.0f), 1, std::sqrt(2.0f)});
}

TEST(MathPlane, RaycastAndSides) {
  const Plane floor = Plane::FromNormalPoint(Vector3::up, {0, 1, 0});
  float enter = 0;
  EXPECT_TRUE(floor.Raycast(Ray::Make({0, 5, 0}, {0, -1, 0}), enter));
  EXPECT_FLOAT_EQ(enter, 4.0f);
  // Neither a ray parallel to the plane nor one pointing away from it counts as a hit.
  EXPECT_FALSE(floor.Raycast(Ray::Make({0, 5, 0}, {1, 0, 0}), enter));
  EXPECT_FALSE(floor.Raycast(Ray::Make({0, 5, 0}, {0, 1, 0}), enter));
  EXPECT_TRUE(floor.GetSide({0, 2, 0}));
  EXPECT_FALSE(floor.GetSide({0, 0, 0}));
  ExpectNear(floor.ClosestPointOnPlane({3, 7, 2}), {3, 1, 2});
}

TEST(MathScalars, HelpersAndEdgeCases) {
  EXPECT_EQ(Vector3::zero.normalized(), Vector3::zero);
  // A length this small counts as zero, so rounding noise is not blown up into a direction.
  EXPECT_EQ(Vector3(Vector3{1e-7f, 0, 0}).normalized(), Vector3::zero);
  EXPECT_EQ(Vector2{}.normalized(), Vector2::zero);
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
  // The margin near zero is tiny: 1e-30 already differs from 0, although a gap of 1e-7 is accepted
  // around 1.
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
  // Equal ends would mean dividing by zero; the result is 0 instead.
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0.0f);
  EXPECT_EQ(Mathf::InverseLerp(0, 10, 5), 0.5f);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3.0f);
  EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10.0f);
  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10.0f);
  // Takes the short way through 360, +20 and not -340.
  EXPECT_NEAR(Mathf::DeltaAngle(350, 10), 20.0f, 1e-4f);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-3f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-3f);

  EXPECT_EQ(Color::FromRgb(0x0088E3), (Color{0, 0x88 / 255.0f, 0xE3 / 255.0f, 1}));
  Color parsed;
  EXPECT_TRUE(Color::TryParseHtml("#FF000080", parsed));
  EXPECT_EQ(Color32::FromColor(parsed), (Color32{255, 0, 0, 128}));
  // Five digits or a letter outside the hex range is refused, and the caller's colour must then
  // stay as it was.
  Color kept = Color::white;
  EXPECT_FALSE(Color::TryParseHtml("#12345", kept));
  EXPECT_FALSE(Color::TryParseHtml("#GG0000", kept));
  EXPECT_EQ(kept, Color::white);
  float h, s, v;
  Color::RGBToHSV(Color::HSVToRGB(0.3f, 0.5f, 0.8f), h, s, v);
  EXPECT_NEAR(h, 0.3f, 1e-4f);
  EXPECT_NEAR(s, 0.5f, 1e-4f);
  EXPECT_NEAR(v, 0.8f, 1e-4f);
  EXPECT_EQ(Rect::MinMaxRect(0, 0, 2, 1).Contains({0, 0}), true);
  // The lower edges belong to a Rect and the upper ones do not, unlike Bounds, which includes its
  // far faces.
  EXPECT_EQ(Rect::MinMaxRect(0, 0, 2, 1).Contains({2, 0.5f}), false);
}

TEST(MathJson, PointsWriteNamedFields) {
  EXPECT_EQ(json::ToJson(Vector2{1, 2.5f}), R"({"x":1,"y":2.5})");
  EXPECT_EQ(json::ToJson(Vector3{1, 2, 3}), R"({"x":1,"y":2,"z":3})");
  Vector3 v;
  // Fields absent from the text end up as 0 in this fresh vector.
  ASSERT_TRUE(json::FromJson(R"({"y":4})", v));
  EXPECT_EQ(v, (Vector3{0, 4, 0}));
}

}  // namespace
}  // namespace engine
