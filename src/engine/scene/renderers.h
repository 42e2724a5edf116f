// What the renderer draws, as plain data components: meshes, sprites, lines and 3D text.
//
// World bounds are computed from the current transform on every call (never a frame late).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/gradient.h"
#include "engine/scene/material.h"
#include "engine/scene/mesh.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/texture.h"

namespace engine {

class MeshFilter : public Component {
 public:
  MeshFilter() { SetTicks(false); }
  std::shared_ptr<Mesh> sharedMesh;
};

enum class ShadowCastingMode { Off, On };

// Which drawable a Renderer is (read by the back end without a cast per object and frame).
enum class RendererKind { Mesh, Sprite, Line, Text };

// Base of the drawable components: materials, shadows and sort order.
class Renderer : public Component {
 public:
  explicit Renderer(RendererKind kind) : kind_(kind) { SetTicks(false); }
  RendererKind kind() const { return kind_; }

  // The shared materials, one per submesh. Null entries are skipped by the renderer.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // The first shared material, or null.
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copies: on first use each shared material is replaced by a copy, so edits
  // touch this renderer only. Null entries stay null.
  const std::vector<std::shared_ptr<Material>>& materials();
  // The first own copy; made from a default material when the renderer has none.
  Material& material();

  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  int sortingOrder = 0;

  // The axis-aligned world box of what is drawn; a zero box at the position when nothing is.
  virtual Bounds bounds() const = 0;
  bool isVisible() const { return isActiveAndEnabled(); }

 private:
  RendererKind kind_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> own_;  // which entries are this renderer's copies
};

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() : Renderer(RendererKind::Mesh) {}
  // From the MeshFilter on the same object.
  Bounds bounds() const override;
};

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer() : Renderer(RendererKind::Sprite) {}
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white;
  bool flipX = false, flipY = false;
  // Drawn size in local units; unset (zero) means the sprite's own world size.
  Vector2 size;

  Vector2 drawnSize() const;
  Bounds bounds() const override;
};

enum class LineTextureMode { Stretch, Tile };
enum class LineAlignment { View, TransformZ };

// A ribbon through points, widths in world units.
class LineRenderer : public Renderer {
 public:
  LineRenderer() : Renderer(RendererKind::Line) { shadowCastingMode = ShadowCastingMode::Off; }

  bool useWorldSpace = true;  // false: positions are in the object's local space
  std::vector<Vector3> positions;
  bool loop = false;
  float startWidth = 1, endWidth = 1, widthMultiplier = 1;
  Color startColor = Color::white, endColor = Color::white;
  // Set: the colour along the line follows these keys (by length from the first point) in place of
  // startColor and endColor; an open line gains a vertex at every key inside it.
  std::optional<Gradient> colorGradient;
  int numCapVertices = 0;
  int numCornerVertices = 0;
  LineTextureMode textureMode = LineTextureMode::Stretch;
  LineAlignment alignment = LineAlignment::View;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Resizes the point list (new points at the origin).
  void SetPositionCount(int count) { positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }
  // Out-of-range indices are ignored with an error log.
  void SetPosition(int index, Vector3 p);
  // Out of range: the zero vector.
  Vector3 GetPosition(int index) const;
  // The points in world space.
  std::vector<Vector3> WorldPositions() const;
  Bounds bounds() const override;
};

// One run of text in one colour, from the rich-text parser.
struct TextRun {
  std::string text;
  Color color;
};

// Splits text at <color=#rrggbb> / <color=#rrggbbaa> ... </color> tags (nesting allowed).
// Runs outside any tag take `baseColor`. <b>, </b>, <i> and </i> are dropped (one font face). A
// tag that does not parse, or a stray </color>, is kept as plain text. Adjacent runs of one colour
// are merged.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor);

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
enum class TextAlignment { Left, Center, Right };

// Text drawn in the world, facing local -z like sprites.
class TextMesh : public Renderer {
 public:
  TextMesh() : Renderer(RendererKind::Text) { shadowCastingMode = ShadowCastingMode::Off; }

  std::string text;
  std::string font;   // family name; empty = the default family
  int fontSize = 0;   // 0: the font's default size
  float characterSize = 1;
  float lineSpacing = 1;
  TextAnchor anchor = TextAnchor::UpperLeft;
  TextAlignment alignment = TextAlignment::Left;
  Color color = Color::white;
  bool richText = true;

  // The text as coloured runs (rich text off: one run in `color`).
  std::vector<TextRun> Runs() const { return richText ? ParseRichText(text, color) : std::vector<TextRun>{{text, color}}; }
  // A zero box at the position: the renderer measures glyphs.
  Bounds bounds() const override;
};

}  // namespace engine
