// Small builders shared by the editor's templates (internal to src/editor).
#pragma once

#include <string>
#include <optional>
#include <utility>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "ui/color_extension.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill::editor_kit {

using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::SceneObject;
using engine::Text;
using engine::Vector2;

inline engine::Color Rgb(int rgb, float a = 1) { return ColorExtension::ColorWithRGBA(rgb, a); }
inline const engine::Color kText = ColorExtension::ColorWithRGBA(0x1D2529, 1);
inline const engine::Color kTextDark = ColorExtension::ColorWithRGBA(0xFFFFFF, 1);
inline const engine::Color kAccent = ColorExtension::ColorWithRGBA(0x0088E3, 1);
inline const engine::Color kSurface = ColorExtension::ColorWithRGBA(0xFFFFFF, 1);
inline const engine::Color kSurfaceDark = ColorExtension::ColorWithRGBA(0x1E2124, 1);

// Fields are wired while the root is inactive, so the components wake with them set.
inline SceneObject& InactiveRoot(Scene& scene, const char* name, SceneObject* parent) {
  SceneObject& root = scene.CreateObject(name, parent);
  root.SetActive(false);
  engine::UseRect(root);
  return root;
}

inline RectTransform& Ui(Scene& scene, const std::string& name, SceneObject* parent, AnchorPresets anchors, Vector2 size,
                         Vector2 position = {}, PivotPresets pivot = PivotPresets::MiddleCenter) {
  SceneObject& o = scene.CreateObject(name, parent);
  RectTransform& r = engine::UseRect(o);
  UiRectExtensions::SetAnchorPresets(r, anchors);
  UiRectExtensions::SetPivotPresets(r, pivot);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(position);
  return r;
}

// A text that follows the theme (its light colour is `color`, its dark one white unless given).
inline Text& Label(Scene& scene, const std::string& name, SceneObject& parent, AnchorPresets anchors, Vector2 size,
                   Vector2 position, int fontSize, engine::Color color, engine::TextAnchor alignment,
                   std::optional<engine::Color> dark = std::nullopt) {
  RectTransform& r = Ui(scene, name, &parent, anchors, size, position);
  auto& text = r.gameObject().AddComponent<Text>();
  text.SetFontSize(fontSize);
  text.SetColor(color);
  text.alignment = alignment;
  text.richText = false;  // host and user text is shown as written
  if (dark || color == kText) {
    auto& colours = r.gameObject().AddComponent<GraphicColorMgr>();
    colours.darkColors = {{&text, dark.value_or(kTextDark)}};
  }
  return text;
}

// The card surface of a popup or panel: white (dark #1E2124), rounded 36, on a child drawn first
// (a graphic on the root itself would be drawn over by the shadow).
inline Image& Surface(SceneObject& root, float radius = 36) {
  RectTransform& r = Ui(root.scene(), "Surface", &root, AnchorPresets::StretchAll, {});
  r.gameObject().SetSiblingIndex(0);
  r.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  auto& image = r.gameObject().AddComponent<Image>();
  image.SetColor(kSurface);
  image.SetCornerRadius(radius);
  auto& colours = r.gameObject().AddComponent<GraphicColorMgr>();
  colours.darkColors = {{&image, kSurfaceDark}};
  return image;
}

// A soft shadow 36 units beyond each side of its parent, drawn before the parent's other children.
inline void AddCardShadow(Scene& scene, SceneObject& parent) {
  RectTransform& r = Ui(scene, "Shadow", &parent, AnchorPresets::StretchAll, {72, 72});
  r.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
  r.gameObject().SetSiblingIndex(0);
  auto& image = r.gameObject().AddComponent<Image>();
  image.raycastTarget = false;
  image.type = engine::ImageType::Sliced;
  image.SetSprite(ResourceGetter::LoadSprite("rect_shadow"));
  image.SetColor(Rgb(0x000000, 0.16f));
}

// A button with a transparent hit area and an accent caption.
inline std::pair<engine::Button*, Text*> TextButton(Scene& scene, const std::string& name, SceneObject& parent,
                                                    AnchorPresets anchors, Vector2 size, Vector2 position, int fontSize,
                                                    engine::Color color = kAccent) {
  RectTransform& r = Ui(scene, name, &parent, anchors, size, position);
  auto& hit = r.gameObject().AddComponent<Image>();
  hit.SetColor(engine::Color::clear);
  auto& button = r.gameObject().AddComponent<engine::Button>();
  Text& text = Label(scene, "Text", r.gameObject(), AnchorPresets::StretchAll, {}, {}, fontSize, color,
                     engine::TextAnchor::MiddleCenter);
  return {&button, &text};
}

// A vertical recycling list filling `parent`: the scroll view, its viewport and content.
inline std::pair<engine::ScrollRect*, engine::RecyclingListView*> ListView(Scene& scene, SceneObject& parent) {
  RectTransform& viewport = Ui(scene, "Viewport", &parent, AnchorPresets::StretchAll, {});
  auto& mask = viewport.gameObject().AddComponent<engine::RectMask2D>();
  (void)mask;
  RectTransform& content = Ui(scene, "Content", &viewport.gameObject(), AnchorPresets::HorStretchTop, {0, 0}, {}, PivotPresets::TopCenter);
  auto& scroll = parent.AddComponent<engine::ScrollRect>();
  scroll.viewport = &viewport.gameObject();
  scroll.content = &content.gameObject();
  scroll.horizontal = false;
  auto& list = parent.AddComponent<engine::RecyclingListView>();
  return {&scroll, &list};
}

}  // namespace quill::editor_kit
