/*
 * Works out what the drawable components occupy and look like: their world boxes, their materials
 * and the coloured runs of tagged text. The materials start out shared; the first call to
 * materials() or material() swaps in private copies, and a flag list kept in step with the
 * material list remembers which entries were copied. Boxes are built in local space and carried
 * through the object's matrix, or collapse to a point at the object's position when there is
 * nothing to measure.
 */
#include "engine/scene/renderers.h"

#include "engine/base/log.h"

namespace engine {

// ---- Renderer

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  // Clearing the flags makes the next materials() call copy the new entries instead of handing out
  // the shared ones for editing.
  materials_ = std::move(materials);
  own_.assign(materials_.size(), false);
}

// Replaces entry 0 only; later entries keep both their material and their flag.
void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
    own_.push_back(false);
    return;
  }
  materials_[0] = std::move(material);
  own_[0] = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
  for (size_t i = 0; i < materials_.size(); ++i) {
    // own_ must stay as long as materials_, since both are read with the same index. An entry
    // already copied is skipped, so edits made through an earlier call survive.
    if (own_[i] || !materials_[i]) continue;
    materials_[i] = std::make_shared<Material>(*materials_[i]);
    own_[i] = true;
  }
  return materials_;
}

Material& Renderer::material() {
  if (materials_.empty() || !materials_[0]) {
    if (materials_.empty()) {
      materials_.push_back(nullptr);
      own_.push_back(false);
    }
    materials_[0] = std::make_shared<Material>();
    own_[0] = true;
  }
  // Going through materials() copies the remaining shared entries too. An entry 0 made just above
  // is already flagged, so it is not copied again.
  return *materials()[0];
}

namespace {
Bounds PointBox(const Transform& t) { return {t.position(), {}}; }
}  // namespace

Bounds MeshRenderer::bounds() const {
  const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return PointBox(transform());
  return TransformBounds(transform().localToWorldMatrix(), filter->sharedMesh->bounds());
}

// ---- SpriteRenderer

Vector2 SpriteRenderer::drawnSize() const {
  if (size != Vector2::zero) return size;
  return sprite ? sprite->worldSize() : Vector2{};
}

Bounds SpriteRenderer::bounds() const {
  if (!sprite) return PointBox(transform());
  const Vector2 s = drawnSize();
  // The pivot sits at the object's origin.
  const Vector2 lo{-sprite->pivot.x * s.x, -sprite->pivot.y * s.y};
  // With pivot (0.5, 0.5) and size (2, 1) the local box runs from (-1, -0.5) to (1, 0.5), flat in
  // z.
  const Bounds local = Bounds::FromMinMax({lo.x, lo.y, 0}, {lo.x + s.x, lo.y + s.y, 0});
  return TransformBounds(transform().localToWorldMatrix(), local);
}

// ---- LineRenderer

void LineRenderer::SetPosition(int index, Vector3 p) {
  if (index < 0 || index >= positionCount()) {
    LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range on " + gameObject().name());
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<size_t>(index)];
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vector3> out;
  out.reserve(positions.size());
  const Matrix4x4& m = transform().localToWorldMatrix();
  for (const Vector3& p : positions) out.push_back(m.MultiplyPoint3x4(p));
  return out;
}

Bounds LineRenderer::bounds() const {
  const std::vector<Vector3> pts = WorldPositions();
  if (pts.empty()) return PointBox(transform());
  Bounds b{pts[0], {}};
  for (const Vector3& p : pts) b.Encapsulate(p);
  // The wider end decides: widths 0.2 and 0.5 with multiplier 2 give 1.0.
  const float w = std::fmax(startWidth, endWidth) * widthMultiplier;
  b.Expand(w);
  return b;
}

// ---- TextMesh

Bounds TextMesh::bounds() const { return PointBox(transform()); }

// Walks the text once, gathering characters in `current` and the open colours on a stack.
// "a<color=#ff0000>b</color>c" gives three runs: a in the base colour, b in red, c in the base
// colour. A tag left open colours the text to the end, and empty text gives no runs.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor) {
  std::vector<TextRun> runs;
  std::vector<Color> stack{baseColor};
  std::string current;
  auto flush = [&] {
    if (current.empty()) return;
    if (!runs.empty() && runs.back().color == stack.back()) runs.back().text += current;
    else runs.push_back({current, stack.back()});
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const std::string_view rest = text.substr(i);
      if (rest.starts_with("</color>") && stack.size() > 1) {
        // Flush before the stack changes, because flush() gives the gathered text the colour on
        // top. The size check above keeps the base colour from being popped.
        flush();
        stack.pop_back();
        i += 8;
        continue;
      }
      // Bold and italic tags are dropped: their text keeps the run's colour in the one face the
      // font has, rather than showing the tags.
      bool style = false;
      for (std::string_view tag : {"<b>", "</b>", "<i>", "</i>"})
        if (rest.starts_with(tag)) {
          i += tag.size();
          style = true;
          break;
        }
      if (style) continue;
      if (rest.starts_with("<color=")) {
        const size_t close = rest.find('>');
        Color c;
        if (close != std::string_view::npos) {
          // 7 is the length of "<color=", and `close` counts from the '<'. Quotes around the value
          // are stripped, while a value without a leading '#' falls through and stays as text.
          std::string_view value = rest.substr(7, close - 7);
          if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
          if (!value.empty() && value.front() == '#' && Color::TryParseHtml(value, c)) {
            flush();
            stack.push_back(c);
            i += close + 1;
            continue;
          }
        }
      }
    }
    current += text[i++];
  }
  flush();
  return runs;
}

}  // namespace engine
