/*
 * Binds the general 2D/3D geometry to the floor plane, so that wall code can hand in 3D points and
 * get 2D lines and segments back. It also measures how far a wall is from the walls facing it,
 * checks location names by decoding their UTF-8 text, runs mesh set operations under a temporary
 * tolerance and builds a prism draft. The conversions and wall helpers go through
 * defaultPlaneType, while ProjectToPlaneVector3 writes the same XZ plane out by hand and has to
 * change with it.
 */
#include "geometry/common_helper.h"

#include <cfloat>
#include <cstdint>

namespace quill::CommonHelper {

Vector2 ConvertVector3To2(Vector3 v) { return MathUtils::ConvertVector3To2(v, defaultPlaneType); }
std::vector<Vector2> ConvertVector3To2(std::span<const Vector3> points) {
  return MathUtils::ConvertVector3To2(points, defaultPlaneType);
}
Vector3 ConvertVector2To3(Vector2 v) { return MathUtils::ConvertVector2To3(v, defaultPlaneType); }
std::vector<Vector3> ConvertVector2To3(std::span<const Vector2> points) {
  return MathUtils::ConvertVector2To3(points, defaultPlaneType);
}
Vector3 ProjectToPlaneVector3(Vector3 v) { return {v.x, 0, v.z}; }

Line2 Line2OfWall(Vector3 start, Vector3 end) {
  // For start (1, 2, 3) and end (4, 2, 7) the origin is (1, 3), and the difference (3, 4) of
  // length 5 gives the direction (0.6, 0.8).
  return {ConvertVector3To2(start), NormalizeOrZero(ConvertVector3To2(end) - ConvertVector3To2(start))};
}

Segment2 Segment2OfWall(Vector3 start, Vector3 end) { return {ConvertVector3To2(start), ConvertVector3To2(end)}; }

namespace {

// The start moves first along the direction, then the end along the changed segment's.
Segment2 Stretch(Segment2 s, float amount) {
  s.a -= s.direction() * amount;
  s.b += s.direction() * amount;
  return s;
}

}  // namespace

float MinInnerDistanceToOppositeWall(std::span<const Segment2> walls, int targetIndex, int& closestIndex,
                                     float wallThickness) {
  closestIndex = -1;
  const int count = static_cast<int>(walls.size());
  if (targetIndex < 0 || targetIndex >= count) return -1.0f;
  const int t = targetIndex;
  const Segment2& target = walls[t];
  const Line2 targetLine = Line2::FromSegment(target);
  float best = FLT_MAX;
  for (int a = 0; a < count; ++a) {
    if (a == t || a % 2 != t % 2) continue;
    const Segment2& other = walls[a];
    // A wall of almost no length has no usable direction, so it is left out before lengths and
    // directions are compared.
    if (other.length() < kEpsilon) continue;
    const bool targetShorter = target.length() < other.length();
    const Segment2& shorter = targetShorter ? target : other;
    const Segment2& longer = targetShorter ? other : target;
    // Indices wrap round the room, so both differences are needed: with 6 walls, target 0 and wall
    // 4, the first gives 4 and the second 2.
    const bool twoApart = (a - t + count) % count == 2 || (t - a + count) % count == 2;
    // Only this copy is stretched; the distance below is taken between the unchanged walls.
    const Segment2 s = Stretch(shorter, twoApart ? -0.001f : wallThickness);
    const Vector2 across = Vector2::Perpendicular(s.direction());
    const bool facing = IntersectLineSegment({s.a, across}, longer).type == IntersectionType::Point ||
                        IntersectLineSegment({s.b, across}, longer).type == IntersectionType::Point;
    if (!facing) continue;
    // Between parallel walls one point of the other wall is enough to give the distance.
    const float d = MathUtils::LineIsParallel(targetLine, Line2::FromSegment(other))
                        ? DistancePointLine(other.a, targetLine)
                        : std::min(DistanceSegmentSegment(target, other), DistanceSegmentSegment(other, target));
    // Strict, so of two equally near walls the one with the lower index is kept.
    if (d < best) {
      best = d;
      closestIndex = a;
    }
  }
  return best;
}

namespace {

// Decodes one code point; a bad byte gives U+FFFD and advances by one.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  int length = 0;
  char32_t cp = 0;
  if (c < 0x80) { ++i; return c; }
  if ((c & 0xE0) == 0xC0) { length = 2; cp = c & 0x1F; }
  else if ((c & 0xF0) == 0xE0) { length = 3; cp = c & 0x0F; }
  else if ((c & 0xF8) == 0xF0) { length = 4; cp = c & 0x07; }
  else { ++i; return 0xFFFD; }
  // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
  // is not read past it.
  if (i + length > text.size()) { ++i; return 0xFFFD; }
  for (int k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) { ++i; return 0xFFFD; }
    // Each continuation byte adds six bits: E2 82 AC starts with 2, becomes 130 and ends as 8364,
    // which is U+20AC.
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += length;
  return cp;
}

bool IsUnicodeWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool IsValidLocationName(std::string_view locationName) {
  size_t units = 0;
  bool onlyWhiteSpace = true;
  for (size_t i = 0; i < locationName.size();) {
    const char32_t cp = NextCodePoint(locationName, i);
    // Code points from 0x10000 up take a surrogate pair in UTF-16, so 32 of them fill the limit of
    // 64 and a 33rd is refused.
    units += cp >= 0x10000 ? 2 : 1;
    if (!IsUnicodeWhiteSpace(cp)) onlyWhiteSpace = false;
  }
  return units >= 1 && units <= 64 && !onlyWhiteSpace;
}

bool IsValidLocationName(const std::optional<std::string>& locationName) {
  return locationName.has_value() && IsValidLocationName(std::string_view(*locationName));
}

std::optional<MeshDraft> PerfomOperationMeshs(MeshOperation operation, const MeshDraft& mesh1,
                                              const MeshDraft& mesh2) {
  // Has to be a named local: a temporary would end with this statement, before the operation runs.
  const ScopedMeshOperationTolerance tolerance(1e-5f);
  return ComputeMeshOperation(operation, mesh1, mesh2);
}

}  // namespace quill::CommonHelper

namespace quill::GraphicUtil {

MeshDraft CreatePanMeshDraftForWall(float width, float length, float height) {
  using engine::Vector3;
  const Vector3 r{width, 0, 0}, f{0, 0, length}, u{0, height, 0};
  const Vector3 p0 = -r / 2 - f / 2, p1 = p0 + f, p2 = p0 + f + r, p3 = p0 + r;
  const Vector3 a0 = -r / 2 + u, a1 = a0 + r;
  MeshDraft draft;
  draft.name = "ThreePrism";
  draft.AddQuad(p0, p1, p2, p3);
  draft.AddTriangle(p0, p1, a0);
  draft.AddTriangle(p3, p2, a1);
  draft.AddQuad(p1, p2, a1, a0);
  draft.AddQuad(p0, a0, a1, p3);
  return draft;
}

}  // namespace quill::GraphicUtil
