/*
 * Turns meshes, quads, sprites, lines and glyphs into vertices and triangle indices at the end of
 * a shared GeometryBuffer. Each Append function offsets its indices by the vertex count it finds
 * on entry, so pieces can follow one another in one buffer, and returns how many indices it added.
 * Sprites and glyphs both go through AppendQuad. Meshes and quads are moved to world space by a
 * matrix, with the winding reversed when it mirrors; ribbon points are used as they come.
 */
#include "engine/render/geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vertex MakeVertex(Vector3 p, Vector3 n, Vector2 uv, Color c) { return {p, n, uv, Color32::FromColor(c)}; }

Vector3 Normalised(Vector3 v, Vector3 fallback) {
  const Vector3 n = v.normalized();
  // A vector too short to have a direction normalises to zero; the fallback then stands in and is
  // returned as given.
  return n == Vector3::zero ? fallback : n;
}

// Two triangles over corners a b c d given clockwise from the front.
void PushQuadIndices(GeometryBuffer& out, uint32_t a, uint32_t b, uint32_t c, uint32_t d, bool flip) {
  // Gives a b c, a c d, or a c b, a d c when flipped: swapping the last two corners reverses a
  // triangle's winding.
  const uint32_t tri[6] = {a, b, c, a, c, d};
  for (int t = 0; t < 6; t += 3) {
    if (flip) {
      out.indices.insert(out.indices.end(), {tri[t], tri[t + 2], tri[t + 1]});
    } else {
      out.indices.insert(out.indices.end(), {tri[t], tri[t + 1], tri[t + 2]});
    }
  }
}

// A scale of (-1, 1, 1) has determinant -1 and turns clockwise triangles counterclockwise. Two
// negative axes give +1, which is just a rotation.
bool Mirrors(const Matrix4x4& m) { return m.determinant() < 0; }

}  // namespace

size_t AppendMesh(GeometryBuffer& out, const Mesh& mesh, int submesh, const Matrix4x4& localToWorld, Color tint) {
  const auto& tris = mesh.GetTriangles(submesh);
  if (tris.empty()) return 0;
  const auto& verts = mesh.vertices();
  // An attribute is used only if it has one entry per vertex; otherwise a default takes its place
  // for the whole mesh.
  const bool hasNormals = mesh.normals.size() == verts.size();
  const bool hasUv = mesh.uv.size() == verts.size();
  const bool hasColors = mesh.colors.size() == verts.size();
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale, where the
  // plain matrix would tilt them.
  const Matrix4x4 normalMatrix = localToWorld.inverse().transpose();
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  const Color32 tint32 = Color32::FromColor(tint);
  // Copies all the mesh's vertices, not just those the submesh uses, so the triangle indices need
  // nothing but base added.
  for (size_t i = 0; i < verts.size(); ++i) {
    Vertex v;
    v.position = localToWorld.MultiplyPoint3x4(verts[i]);
    v.normal = hasNormals ? Normalised(normalMatrix.MultiplyVector(mesh.normals[i]), Vector3::up) : Vector3::up;
    v.uv = hasUv ? mesh.uv[i] : Vector2{};
    v.color = hasColors ? Color32::FromColor(mesh.colors[i] * tint) : tint32;
    out.vertices.push_back(v);
  }
  const bool flip = Mirrors(localToWorld);
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    if (flip) {
      out.indices.insert(out.indices.end(), {base + tris[t], base + tris[t + 2], base + tris[t + 1]});
    } else {
      out.indices.insert(out.indices.end(), {base + tris[t], base + tris[t + 1], base + tris[t + 2]});
    }
  }
  // Leftover indices that do not make a triangle are not counted, matching the loop above: 7
  // indices give 6.
  return tris.size() - tris.size() % 3;
}

size_t AppendQuad(GeometryBuffer& out, const Matrix4x4& localToWorld, Vector2 lo, Vector2 hi, Vector2 uv0, Vector2 uv1,
                  Color color) {
  const Vector3 n = Normalised(localToWorld.inverse().transpose().MultiplyVector({0, 0, -1}), Vector3::back);
  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  auto corner = [&](float x, float y, float u, float v) {
    out.vertices.push_back(MakeVertex(localToWorld.MultiplyPoint3x4({x, y, 0}), n, {u, v}, color));
  };
  corner(lo.x, lo.y, uv0.x, uv0.y);
  corner(lo.x, hi.y, uv0.x, uv1.y);
  corner(hi.x, hi.y, uv1.x, uv1.y);
  corner(hi.x, lo.y, uv1.x, uv0.y);
  // Clockwise seen from local -z: bottom left, top left, top right, bottom right.
  PushQuadIndices(out, base, base + 1, base + 2, base + 3, Mirrors(localToWorld));
  return 6;
}

size_t AppendSprite(GeometryBuffer& out, const SpriteRenderer& sprite, const Matrix4x4& localToWorld, Color tint) {
  if (!sprite.sprite || !sprite.sprite->texture || !sprite.sprite->texture->valid()) return 0;
  const Sprite& s = *sprite.sprite;
  const Vector2 size = sprite.drawnSize();
  // The pivot is a fraction of the size and lands on the local origin: pivot 0.5, 0.5 with size 2
  // x 1 gives corners (-1, -0.5) and (1, 0.5).
  const Vector2 lo{-s.pivot.x * size.x, -s.pivot.y * size.y};
  const float tw = static_cast<float>(s.texture->width), th = static_cast<float>(s.texture->height);
  // Texel rectangle to 0..1: x 64 and width 32 in a texture 128 wide give u from 0.5 to 0.75.
  Vector2 uv0{s.rect.x / tw, s.rect.y / th};
  Vector2 uv1{(s.rect.x + s.rect.width) / tw, (s.rect.y + s.rect.height) / th};
  // Flipping swaps texture coordinates and leaves the corners alone, so the sprite stays in place
  // and its winding does not change.
  if (sprite.flipX) std::swap(uv0.x, uv1.x);
  if (sprite.flipY) std::swap(uv0.y, uv1.y);
  return AppendQuad(out, localToWorld, lo, lo + size, uv0, uv1, sprite.color * tint);
}

size_t AppendRibbon(GeometryBuffer& out, std::span<const Vector3> input, const LineRenderer& line,
                    const RibbonView& view, Color tint) {
  std::vector<Vector3> pts;
  pts.reserve(input.size() + 1);
  // Drops points within about 1e-6 of the one before, since a segment without length has no
  // direction.
  for (const Vector3& p : input)
    if (pts.empty() || (p - pts.back()).sqrMagnitude() > 1e-12f) pts.push_back(p);
  if (line.loop && pts.size() > 2 && (pts.front() - pts.back()).sqrMagnitude() > 1e-12f) pts.push_back(pts.front());
  if (pts.size() < 2) return 0;
  // A closed ribbon ends with a copy of its first point, so the smallest, a triangle, has 4
  // points. With fewer, a loop is drawn as an open line.
  const bool closed = line.loop && pts.size() > 3;

  std::vector<float> dist(pts.size(), 0);
  // dist holds the running length up to each point: steps of 3 and 4 give 0, 3, 7.
  for (size_t i = 1; i < pts.size(); ++i) dist[i] = dist[i - 1] + (pts[i] - pts[i - 1]).magnitude();
  if (line.colorGradient && !closed && dist.back() > 0) {
    // A key between two points needs a vertex of its own, or its colour never shows.
    const float total = dist.back();
    for (const GradientColorKey& key : line.colorGradient->colorKeys()) {
      const float d = key.time * total;
      for (size_t i = 1; i < pts.size(); ++i) {
        // The key lies on or before the previous point, so it needs no vertex. The tolerance, a
        // millionth of the length, avoids slivers beside existing points.
        if (d <= dist[i - 1] + 1e-6f * total) break;
        if (d < dist[i] - 1e-6f * total) {
          // On a line from 0 to 10 a key at time 0.25 gives d = 2.5 and f = 0.25. The point and
          // its distance are inserted at the same index to keep the two lists in step.
          const float f = (d - dist[i - 1]) / (dist[i] - dist[i - 1]);
          pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(i), Vector3::Lerp(pts[i - 1], pts[i], f));
          dist.insert(dist.begin() + static_cast<std::ptrdiff_t>(i), d);
          break;
        }
      }
    }
  }
  const size_t n = pts.size();
  const float length = dist.back();
  const bool tile = line.textureMode == LineTextureMode::Tile;
  auto uOf = [&](float d) { return tile ? d : (length > 0 ? d / length : 0); };

  auto facing = [&](Vector3 p) {
    // The direction the viewer looks along at this point. In perspective it differs from point to
    // point, so the ribbon keeps turning towards the eye.
    if (line.alignment == LineAlignment::TransformZ) return Normalised(view.objectForward, Vector3::forward);
    return view.orthographic ? Normalised(view.forward, Vector3::forward) : Normalised(p - view.eye, view.forward);
  };
  auto sideOf = [&](Vector3 p, Vector3 tangent) {
    // Perpendicular to both view and line. When the line runs straight along the view the product
    // vanishes and the fallback is used.
    return Normalised(Vector3::Cross(facing(p), tangent), Vector3::right);
  };
  auto tangentAt = [&](size_t i) -> std::pair<Vector3, Vector3> {
    // Directions into and out of a point. A closed line wraps round, skipping the repeated point,
    // so its first and last points get the same pair and the seam meets. An open end uses its one
    // segment for both.
    const Vector3 in = i > 0 ? (pts[i] - pts[i - 1]).normalized() : (closed ? (pts[n - 1] - pts[n - 2]).normalized() : Vector3::zero);
    const Vector3 outT = i + 1 < n ? (pts[i + 1] - pts[i]).normalized() : (closed ? (pts[1] - pts[0]).normalized() : Vector3::zero);
    return {in == Vector3::zero ? outT : in, outT == Vector3::zero ? in : outT};
  };

  const uint32_t base = static_cast<uint32_t>(out.vertices.size());
  Vector3 firstSide, lastSide, firstT, lastT;
  for (size_t i = 0; i < n; ++i) {
    const float f = length > 0 ? dist[i] / length : 0;
    // Half the width at this point: multiplier 2 with widths 0.1 to 0.3 gives 0.2 halfway along.
    const float half = 0.5f * line.widthMultiplier * Mathf::LerpUnclamped(line.startWidth, line.endWidth, f);
    const Color c = (line.colorGradient ? line.colorGradient->Evaluate(f) : Color::Lerp(line.startColor, line.endColor, f)) * tint;
    const auto [tin, tout] = tangentAt(i);
    const Vector3 sIn = sideOf(pts[i], tin), sOut = sideOf(pts[i], tout);
    // The averaged side bisects the corner. On a full reversal the two sides cancel out and the
    // outgoing one is used.
    const Vector3 s = Normalised(sIn + sOut, sOut);
    // Mitre: keep the ribbon's width across sharp corners, but never spike past 3 half-widths.
    const float scale = 1.0f / std::max(Vector3::Dot(s, sOut), 0.34f);
    const Vector3 n3 = -facing(pts[i]);
    // Points go in as pairs, the +side vertex with v = 0 and then the other with v = 1. The
    // indices below and the caps rely on that order.
    out.vertices.push_back(MakeVertex(pts[i] + s * (half * scale), n3, {uOf(dist[i]), 0}, c));
    out.vertices.push_back(MakeVertex(pts[i] - s * (half * scale), n3, {uOf(dist[i]), 1}, c));
    if (i == 0) {
      firstSide = s;
      firstT = tout;
    }
    lastSide = s;
    lastT = tin;
  }
  size_t count = 0;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // With base 10, segment 1 joins the pairs 12, 13 and 14, 15.
    const uint32_t l0 = base + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
    out.indices.insert(out.indices.end(), {l0, l1, r1, l0, r1, r0});
    count += 6;
  }
  if (closed || line.numCapVertices <= 0) return count;

  // Round caps: a half fan about each end.
  auto cap = [&](size_t end, Vector3 side, Vector3 outward, uint32_t leftIndex) {
    const Vertex left = out.vertices[leftIndex];  // a copy: the pushes below may move the array
    const Vector3 centre = pts[end];
    // Taken from the finished vertex, so the cap fits the ribbon's edge. At an open end both
    // directions are equal, so no mitre is included.
    const float half = (left.position - centre).magnitude();
    const Vector3 n3 = left.normal;
    const Color c = left.color.ToColor();
    const float u0 = left.uv.x;
    const float uScale = tile ? 1.0f : (length > 0 ? 1.0f / length : 0);
    // u carries on past the ribbon: below its start value at the first end, above its last value
    // at the other.
    const float dirU = end == 0 ? -1.0f : 1.0f;
    const uint32_t centreIndex = static_cast<uint32_t>(out.vertices.size());
    out.vertices.push_back(MakeVertex(centre, n3, {u0, 0.5f}, c));
    uint32_t prev = leftIndex;
    // Three cap vertices make four triangles, with new rim points at 45, 90 and 135 degrees.
    const int steps = line.numCapVertices + 1;
    for (int k = 1; k < steps; ++k) {
      const float a = Mathf::PI * static_cast<float>(k) / static_cast<float>(steps);
      // Sweeps from the left edge at angle 0, through straight outward at 90 degrees, to the right
      // edge at 180. v goes from 0 to 1 to match both edges.
      const Vector3 p = centre + (side * std::cos(a) + outward * std::sin(a)) * half;
      const float v = 0.5f - 0.5f * std::cos(a);
      out.vertices.push_back(MakeVertex(p, n3, {u0 + dirU * std::sin(a) * half * uScale, v}, c));
      const uint32_t cur = static_cast<uint32_t>(out.vertices.size() - 1);
      out.indices.insert(out.indices.end(), {centreIndex, prev, cur});
      prev = cur;
      count += 3;
    }
    // Closes the fan on the ribbon's own right-hand vertex, which directly follows the left one.
    out.indices.insert(out.indices.end(), {centreIndex, prev, leftIndex + 1});
    count += 3;
  };
  // Outward at the start is against the line's direction, hence the minus sign.
  cap(0, firstSide, -firstT, base);
  cap(n - 1, lastSide, lastT, base + 2 * static_cast<uint32_t>(n - 1));
  return count;
}

size_t AppendGlyphs(GeometryBuffer& out, std::span<const GlyphQuad> quads, const Matrix4x4& localToWorld, Color tint) {
  size_t count = 0;
  // The running total stays in step with the buffer because AppendQuad reports what it added; no
  // quads give 0.
  for (const GlyphQuad& q : quads) count += AppendQuad(out, localToWorld, q.min, q.max, q.uvMin, q.uvMax, q.color * tint);
  return count;
}

}  // namespace engine
