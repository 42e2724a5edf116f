// The style kit: the module's look in one place. Colours by role and theme, type sizes, spacing,
// radii and the shadow, and the builders every template makes its objects with (a rectangle with
// anchors, pivot, size and position; a themed text; a themed image; a pill whose ends are half
// circles; a card with its corner radius and shadow).
//
// Colours that other classes fix (the accent and text colours of the resource manager, the popup
// arrow's grey) are read from those classes, so the kit and they never disagree.
//
// Templates are built in the light theme: every graphic gets its light colour, and its dark one is
// handed to a GraphicColorMgr (ui/themed_controls.h), which swaps them on every theme change.
// Main thread only.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/scene/math.h"
#include "engine/scene/scene.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "ui/ui_rect_extensions.h"

namespace engine {
class ScrollRect;
class RecyclingListView;
class Button;
}  // namespace engine

namespace quill {
class MultiGraphicsButton;
}

namespace quill::style {

// ---- Colours

enum class Role {
  Accent,            // selection, primary buttons, links, tint
  OnAccent,          // text and icons on an accent fill
  AccentSoft,        // light accent fill of secondary buttons and chips
  Text,              // body text, titles, icons, plan lines
  SecondaryText,     // hints and captions
  DisabledText,      // text of controls that cannot be used
  ScreenBackground,  // behind everything; what the cameras clear to
  Surface,           // cards and popups
  ArrowSurface,      // popups that carry an arrow (the arrow's own grey in the dark theme)
  Raised,            // a chosen segment or chip over a grouped track
  Grouped,           // grouped list background, fields, secondary button fills
  Separator,         // row and section separators
  SelectedRow,       // a selected row's background
  Danger,            // delete, remove
  Success,           // result toast icon
  Failure,           // result toast icon
  AlarmWarn,
  AlarmCritical,
  DeviceOff,         // a device's off control
  Dim,               // behind popups
  Shadow,            // the one card and popup shadow
  ToastSurface,      // the text and loading toasts' box: dark on a light screen, lighter on a dark one
  OnToast,           // text on the toast box
  PlanBackground,    // the 2D plan's background
  PlanGrid,          // the 2D plan's optional 1 m grid
};

// The colour of `role` in the dark (true) or light theme.
engine::Color ColorOf(Role role, bool dark);
inline engine::Color LightOf(Role role) { return ColorOf(role, false); }
inline engine::Color DarkOf(Role role) { return ColorOf(role, true); }
// The colour of `role` in the theme the theme manager shows now (light without a manager).
engine::Color CurrentOf(Role role);

// A colour from a packed 0xRRGGBB value and an alpha (bits above bit 23 ignored).
constexpr engine::Color Rgb(int rgb, float a = 1) {
  const auto v = static_cast<unsigned>(rgb);
  return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
          static_cast<float>(v & 0xFF) / 255.0f, a};
}

// ---- Type sizes (UI units at the reference resolution 1080 x 2340)

namespace type {
inline constexpr int kNavigationTitle = 48;
inline constexpr int kSectionTitle = 42;
inline constexpr int kBody = 40;
inline constexpr int kListRow = 40;
inline constexpr int kCaption = 32;
inline constexpr int kRoomTitle = 36;
inline constexpr int kLengthHint = 28;
inline constexpr float kLineHeight = 1.3f;  // times the size
}  // namespace type

// ---- Spacing, sizes and radii (an 8-unit grid)

inline constexpr float kInside = 16;    // inside controls
inline constexpr float kRelated = 24;   // between related items
inline constexpr float kGroupGap = 48;  // between groups
inline constexpr float kMargin = 48;    // screen side margins
inline constexpr float kTouchTarget = 132;
inline constexpr float kButtonHeight = 132;
inline constexpr float kRowHeight = 156;
inline constexpr float kIconSize = 72;
inline constexpr float kNavigationBarHeight = 176;
inline constexpr float kCardRadius = 36;       // cards and popups
inline constexpr float kRowRadius = 36;        // rows and chips (the 12 px round-corner sprites)
inline constexpr float kRowRadiusLarge = 72;   // the 24 px round-corner sprites
// Large enough for any control: the drawn radius is capped at half the shorter side, so the ends
// of a pill are always half circles.
inline constexpr float kPillRadius = 100000;

struct ShadowStyle {
  float alphaLight = 0.16f;
  float alphaDark = 0.64f;
  float blur = 24;
  float offsetDown = 8;
};
inline constexpr ShadowStyle kShadow{};

// ---- Builders

using engine::Color;
using engine::Image;
using engine::RectTransform;
using engine::Scene;
using engine::SceneObject;
using engine::Text;
using engine::Vector2;

// A UI object under `parent`: anchor preset, size, anchored position and pivot.
RectTransform& Ui(Scene& scene, const std::string& name, SceneObject* parent, AnchorPresets anchors, Vector2 size,
                  Vector2 position = {}, PivotPresets pivot = PivotPresets::MiddleCenter);
// A UI object stretched over its parent, `grow` larger (negative: smaller).
RectTransform& Stretch(Scene& scene, const std::string& name, SceneObject* parent, Vector2 grow = {});
// A UI object with free anchors and pivot.
RectTransform& Anchored(Scene& scene, const std::string& name, SceneObject* parent, Vector2 anchorMin,
                        Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 position = {});
// A UI object stretched over its parent with insets from each edge.
RectTransform& Inset(Scene& scene, const std::string& name, SceneObject& parent, float left, float top, float right,
                     float bottom);
// A template root, inactive: fields are wired while it sleeps, so its components wake with them set.
SceneObject& InactiveRoot(Scene& scene, const std::string& name, SceneObject* parent);
// A root that draws on its own canvas (templates instantiated at the scene root).
void MakeOwnCanvas(SceneObject& root, int sortingOrder);

// The dark colour of `graphic`, kept by the GraphicColorMgr of `holder` (added when missing).
void AddDarkColor(SceneObject& holder, engine::Graphic& graphic, engine::Color dark);
void AddDarkColors(SceneObject& holder, std::initializer_list<std::pair<engine::Graphic*, engine::Color>> entries);
// Gives `graphic` the light colour of `role` and its dark colour on `holder`'s manager.
void ThemeGraphic(SceneObject& holder, engine::Graphic& graphic, Role role);

// A text on `o` in `color` (host and user text is shown as written: no rich text tags).
Text& AddText(SceneObject& o, int fontSize, engine::Color color, engine::TextAnchor alignment);
// The same, wrapping at its rectangle's width.
Text& AddWrappedText(SceneObject& o, int fontSize, engine::Color color, engine::TextAnchor alignment);
// A text on `o` in the colours of `role`, themed on `o` itself.
Text& AddThemedText(SceneObject& o, int fontSize, Role role, engine::TextAnchor alignment);
// A child text that follows the theme: light `color`, dark `dark` (white when the light one is the
// text colour and none is given).
Text& Label(Scene& scene, const std::string& name, SceneObject& parent, AnchorPresets anchors, Vector2 size,
            Vector2 position, int fontSize, engine::Color color, engine::TextAnchor alignment,
            std::optional<engine::Color> dark = std::nullopt);

// A plain colour fill on `o`, rounded when `radius` > 0.
Image& Fill(SceneObject& o, engine::Color color, float radius = 0);
// A fill in the colours of `role`, themed on `o` itself.
Image& AddThemedImage(SceneObject& o, Role role, float radius = 0);
// A pill: the fill with half-circle ends whatever its size.
Image& Pill(SceneObject& o, engine::Color color);
// A child icon image of the archive's sprite `sprite` (kept at its aspect, takes no taps).
Image& Icon(Scene& scene, SceneObject& parent, const std::string& name, const std::string& sprite, AnchorPresets anchors,
            Vector2 size, Vector2 position = {});
// A child icon whose sprite is the theme's variant of `icon` (its "_Dark" image in dark), swapped on
// every theme change.
Image& ThemedIcon(Scene& scene, SceneObject& parent, const std::string& name, const std::string& icon,
                  AnchorPresets anchors, Vector2 size, Vector2 position = {});

// The card surface of a popup or panel in the colours of `role`, rounded `radius`, on a child drawn
// first (a graphic on the root itself would be drawn over by the shadow).
Image& Surface(SceneObject& root, float radius = kCardRadius, Role role = Role::Surface);
// The soft shadow 36 units beyond each side of `parent`, drawn before its other children, in the
// theme's shadow alpha.
Image& AddCardShadow(Scene& scene, SceneObject& parent);
// A card: the shadow and the surface.
Image& Card(SceneObject& root, float radius = kCardRadius, Role role = Role::Surface);

// A colour block with one colour for the normal, highlighted and pressed states.
engine::ColorBlock Block(engine::Color normal, engine::Color selected, engine::Color disabled);

// A button with a transparent hit area and a caption in `color` (the accent unless given).
std::pair<engine::Button*, Text*> TextButton(Scene& scene, const std::string& name, SceneObject& parent,
                                             AnchorPresets anchors, Vector2 size, Vector2 position, int fontSize,
                                             std::optional<engine::Color> color = std::nullopt);
// A pill button `height` high: accent fill with a white caption, or (not primary) the grouped fill
// with a text-coloured one; both themed.
std::pair<engine::Button*, Text*> PillButton(Scene& scene, const std::string& name, SceneObject& parent,
                                             AnchorPresets anchors, Vector2 size, Vector2 position, bool primary,
                                             PivotPresets pivot = PivotPresets::MiddleCenter);

// A 132 x 132 icon button whose child "IconImage" (72 x 72) takes the theme's variant of `icon`
// and dims while the button is disabled.
MultiGraphicsButton& IconButton(Scene& scene, const std::string& name, SceneObject& parent, AnchorPresets anchors,
                                Vector2 position, const std::string& icon);

// A vertical recycling list filling `parent`: the scroll view, its viewport and content.
std::pair<engine::ScrollRect*, engine::RecyclingListView*> ListView(Scene& scene, SceneObject& parent);

}  // namespace quill::style
