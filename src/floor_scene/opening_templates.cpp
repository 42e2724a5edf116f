// Door and window templates: the plan symbols (an OpeningElement over its sprites, arcs, mask line,
// handles and frame) and the 3D models (frames, leaves and glass as boxes, parts `left`, `middle`
// and `right` across the width).
#include "floor_scene/opening_templates.h"

#include "engine/scene/renderers.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "floor_scene/door_models.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/model_shapes.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/selection_frames.h"
#include "resources/resource_getter.h"

namespace quill {

using engine::Color;
using engine::Scene;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// ---- 2D ---------------------------------------------------------------------------------------

struct SymbolImage {
  // Passed to ResourceGetter::LoadSprite by AddSprite; a null name would leave the renderer
  // without a sprite.
  const char* sprite;
  // Local x and y on the symbol canvas, as set when the template is built; z is put at 0.
  Vector2 templatePosition;
};

// Makes a named child with one sprite that casts no shadow, and returns the renderer so that the
// caller can place, tint or hide it.
engine::SpriteRenderer& AddSprite(Scene& scene, SceneObject* parent, const char* name, const char* sprite) {
  SceneObject& o = scene.CreateObject(name, parent);
  auto& r = o.AddComponent<engine::SpriteRenderer>();
  r.shadowCastingMode = engine::ShadowCastingMode::Off;
  if (sprite) r.sprite = ResourceGetter::LoadSprite(sprite);
  return r;
}

// The LineRenderer is added and set up before the BezierCurve, so the curve finds a ready line on
// its own object.
void AddArc(Scene& scene, SceneObject* parent, const char* name) {
  SceneObject& o = scene.CreateObject(name, parent);
  auto& line = o.AddComponent<engine::LineRenderer>();
  // Points are in the element's own space (the curve object sits at its origin).
  line.useWorldSpace = false;
  line.numCapVertices = 2;
  o.AddComponent<BezierCurve>();
}

engine::RectTransform& FrameRect(Scene& scene, const char* name, SceneObject* parent) {
  engine::RectTransform& r = engine::UseRect(scene.CreateObject(name, parent));
  return r;
}

// Anchors at opposite corners with a zero size delta make the rectangle equal to its parent's and
// keep it so when the parent is resized.
void Stretch(engine::RectTransform& r) {
  r.SetAnchors({0, 0}, {1, 1});
  r.SetSizeDelta({0, 0});
  r.SetAnchoredPosition({0, 0});
}

// The opening frame: an accent outline over a faint fill, with its touch rectangle.
OpeningSelectBox& BuildOpeningSelectBox(Scene& scene, SceneObject* parent) {
  // The fill, edges, touch rectangle and corners hang under BoxBounds and are anchored to it, so
  // sizing that one rectangle carries them along.
  SceneObject& root = scene.CreateObject("OpeningSelectBox", parent);
  engine::RectTransform& canvas = engine::UseRect(scene.CreateObject("Canvas", &root));
  canvas.SetSizeDelta({0, 0});
  auto& c = canvas.gameObject().AddComponent<engine::Canvas>();
  c.renderMode = engine::CanvasRenderMode::WorldSpace;
  // Without a plan controller the frame is still built, with the canvas camera left at its
  // default.
  if (IPlanController* controller = IPlanController::instance()) c.worldCamera = controller->camera2D();
  // The quarter turn about x lays the canvas on the floor plane: its x stays along the plan's x
  // and its y runs along the plan's z.
  canvas.SetLocalEulerAngles({90, 0, 0});
  // Taken once, while the frame is being built; the edge thickness below is derived from this
  // value.
  const float px = PlanPixelSize(&canvas);
  auto& box = root.AddComponent<OpeningSelectBox>();
  engine::RectTransform& bounds = FrameRect(scene, "BoxBounds", &canvas.gameObject());
  // A one by one starting size, so the stretched children have a real area before the frame is
  // first fitted to an opening.
  bounds.SetSizeDelta({1, 1});
  box.boxBoundsRect = &bounds;
  engine::RectTransform& back = FrameRect(scene, "BackView", &bounds.gameObject());
  Stretch(back);
  back.gameObject().AddComponent<engine::Image>().SetColor(Color::FromRgb(kPlanAccentColor, 0.08f));
  box.backView = &back.gameObject();
  engine::RectTransform& line = FrameRect(scene, "LineView", &bounds.gameObject());
  Stretch(line);
  box.lineView = &line.gameObject();
  // An edge's anchors span one side of BoxBounds and its pivot lies on that side, so the thickness
  // grows inwards. Size is 0 along the stretched axis and t across it: Top, with pivot y 1, fills
  // the strip from t below the upper side up to that side.
  struct Edge {
    const char* name;
    Vector2 min, max, pivot, size;
  };
  // Two plan pixels: with a pixel size of 0.01 the outline is 0.02 units thick.
  const float t = 2 * px;
  for (const Edge& e : {Edge{"Top", {0, 1}, {1, 1}, {0.5f, 1}, {0, t}}, Edge{"Bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, t}},
                        Edge{"Left", {0, 0}, {0, 1}, {0, 0.5f}, {t, 0}}, Edge{"Right", {1, 0}, {1, 1}, {1, 0.5f}, {t, 0}}}) {
    engine::RectTransform& r = FrameRect(scene, e.name, &line.gameObject());
    r.SetAnchors(e.min, e.max);
    r.SetPivot(e.pivot);
    r.SetSizeDelta(e.size);
    r.SetAnchoredPosition({0, 0});
    r.gameObject().AddComponent<engine::Image>().SetColor(Color::FromRgb(kPlanAccentColor));
  }
  engine::RectTransform& backPan = FrameRect(scene, "BackPanRect", &bounds.gameObject());
  Stretch(backPan);
  box.backPanRect = &backPan;
  // Added to the stretched rectangle, so the collider's object follows the frame. The mesh itself
  // is not assigned here.
  box.backMesh = &backPan.gameObject().AddComponent<engine::MeshCollider>();
  // The corners are zero-sized rectangles pinned to one point of BoxBounds, with (0, 0) at the
  // bottom left. They serve as position markers: "rt", anchored at (1, 1), follows the top right
  // corner through a resize.
  for (const auto& [name, at] : {std::pair{"lt", Vector2{0, 1}}, std::pair{"lb", Vector2{0, 0}},
                                 std::pair{"rt", Vector2{1, 1}}, std::pair{"rb", Vector2{1, 0}}}) {
    engine::RectTransform& r = FrameRect(scene, name, &bounds.gameObject());
    r.SetAnchors(at, at);
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    SceneObject* corner = &r.gameObject();
    // The string_view makes this a comparison of text; comparing two const char pointers with ==
    // would compare addresses.
    if (std::string_view(name) == "lt") box.lt = corner;
    if (std::string_view(name) == "lb") box.lb = corner;
    if (std::string_view(name) == "rt") box.rt = corner;
    if (std::string_view(name) == "rb") box.rb = corner;
  }
  // A second pointer to the same object as rb, so moving one moves the other.
  box.rightBottomCorner = box.rb;
  // The frame starts hidden, and is switched off after its parts and component are in place.
  root.SetActive(false);
  return box;
}

// Builds the flat canvas with its sprites first, then arcs, handles and frame, and the element at
// the end. Arcs, handles and frame are children of the root, not of SideCanvas, so turning or
// mirroring the canvas leaves them alone.
SceneObject* BuildOpening2D(Scene& scene, SceneObject* parent, const char* name, const SymbolImage* images,
                            size_t count, int arcs) {
  SceneObject& root = scene.CreateObject(name, parent);
  SceneObject& canvas = scene.CreateObject("SideCanvas", &root);
  canvas.transform().SetLocalEulerAngles({90, 0, 0});
  const char* imageNames[3] = {"Image", "Image2", "Image3"};
  // Stops at three even for a larger count, because the name table here and the element's image
  // arrays hold three entries.
  for (size_t i = 0; i < count && i < 3; ++i) {
    const SymbolImage& image = images[i];
    engine::SpriteRenderer& r = AddSprite(scene, &canvas, imageNames[i], image.sprite);
    r.transform().SetLocalPosition({image.templatePosition.x, image.templatePosition.y, 0});
  }
  // Reference points on either side of the wall, following the symbol's turn and mirroring.
  SceneObject& side = scene.CreateObject("SideCanvasObject", &canvas);
  // The canvas lies flat, so 0.3 along its y is 0.3 along the element's z; the two points end up
  // 0.6 apart with the wall line midway.
  side.transform().SetLocalPosition({0, 0.3f, 0});
  SceneObject& other = scene.CreateObject("OtherSideObject", &canvas);
  other.transform().SetLocalPosition({0, -0.3f, 0});
  // The wall-mask line: it hides the wall's line where a door or window stands in the wall.
  engine::SpriteRenderer& line = AddSprite(scene, &canvas, "LineView", "plan_white");
  line.color = Color::white;
  SceneObject* mask = &line.gameObject();
  // Hidden at first, matching a new element whose _isAdsorb is false.
  mask->SetActive(false);
  // One arc gives "Curve", two add "Curve2", and zero makes neither, so code using the element's
  // curves must cope with their absence.
  if (arcs >= 1) AddArc(scene, &root, "Curve");
  if (arcs >= 2) AddArc(scene, &root, "Curve2");
  for (const char* handleName : {"StartPanIconCanvas", "EndPanIconCanvas"}) {
    SceneObject& handle = scene.CreateObject(handleName, &root);
    // The handles need their own quarter turn because they do not inherit the one on SideCanvas.
    handle.transform().SetLocalEulerAngles({90, 0, 0});
    AddSprite(scene, &handle, "Icon", "plan_opening_handle");
  }
  OpeningSelectBox& frame = BuildOpeningSelectBox(scene, &root);
  // The element last: it finds the named children when it is made.
  auto& element = root.AddComponent<OpeningElement>();
  // These four fields are filled after AddComponent returns, so they are still null while the
  // element is being made; Awake must not depend on them.
  element.lineView = mask;
  element._sideCanvasObject = &side;
  element._otherSideObject = &other;
  element._selectBox = &frame;
  return &root;
}

// ---- 3D ---------------------------------------------------------------------------------------

constexpr float kDoorHeight = 2.0f;
constexpr float kWindowHeight = 1.2f;
// Mullions use this depth as it is. Jambs, heads and posts use 1.4 times it, 0.14, and so stand
// 0.02 further out on either face.
constexpr float kDepth = 0.1f;
// Width of one jamb; the space between two jambs is the full width less twice this, for example
// 0.8 in a 0.9 door.
constexpr float kJamb = 0.05f;

// A part under the model: an object at `at` drawing a box of `size` around its own origin.
SceneObject& Part(Scene& scene, SceneObject* parent, const char* name, Vector3 at, Vector3 size, ModelTone tone) {
  SceneObject& part = scene.CreateObject(name, parent);
  part.transform().SetLocalPosition(at);
  // The empty offset centres the box on the part's origin, so `at` is the box's middle and scaling
  // the part grows it evenly to both sides.
  AddModelPart(scene, &part, "Mesh", shapes::Box(size, {}), tone);
  return part;
}

// Jambs at both ends (left at +x, right at -x: a widened model moves them out along their x).
void Jambs(Scene& scene, SceneObject* root, float width, float height, SceneObject*& left, SceneObject*& right) {
  // The outer faces lie exactly at half the width: for 0.9 the left jamb is centred at 0.425 and
  // spans 0.4 to 0.45. Half the height as y makes it stand on the floor.
  left = &Part(scene, root, "left", {width / 2 - kJamb / 2, height / 2, 0}, {kJamb, height, kDepth * 1.4f}, ModelTone::Frame);
  right = &Part(scene, root, "right", {-width / 2 + kJamb / 2, height / 2, 0}, {kJamb, height, kDepth * 1.4f}, ModelTone::Frame);
}

SceneObject* BuildSingleDoor3D(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("single_door", parent);
  const float w = 0.9f;
  SceneObject *left, *right;
  Jambs(scene, &root, w, kDoorHeight, left, right);
  // Unlike the jambs, `middle` stays at the root's origin and its boxes carry the offsets, so a
  // change to its x scale stretches leaf, head and handle about the centre of the opening.
  SceneObject& middle = scene.CreateObject("middle", &root);
  // The leaf is 1.95 high and the head fills the remaining 0.05 up to the door height; the two
  // 0.05 values must change together.
  AddModelPart(scene, &middle, "Leaf", shapes::Box({w - 2 * kJamb, kDoorHeight - 0.05f, 0.04f}, {0, (kDoorHeight - 0.05f) / 2, 0}),
               ModelTone::Leaf);
  AddModelPart(scene, &middle, "Head", shapes::Box({w - 2 * kJamb, 0.05f, kDepth * 1.4f}, {0, kDoorHeight - 0.025f, 0}),
               ModelTone::Frame);
  // The handle's centre is at x = -0.3, 0.1 in from the leaf's edge at -0.4. Its depth of 0.1
  // against the leaf's 0.04 lets it stick out 0.03 on both faces.
  AddModelPart(scene, &middle, "Handle", shapes::Box({0.12f, 0.03f, 0.1f}, {-(w / 2 - kJamb - 0.1f), 1.0f, 0}), ModelTone::Grey);
  auto& fit = root.AddComponent<SingleDoor>();
  fit.left = &left->transform();
  fit.right = &right->transform();
  fit.middle = &middle.transform();
  return &root;
}

// There are no jambs here: `middle` is the centre post, and `left` and `right` are the leaves
// themselves.
SceneObject* BuildDoubleDoor3D(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("double_door", parent);
  const float w = 1.5f, post = 0.04f;
  const float leaf = (w - post) / 2;
  SceneObject& middle = Part(scene, &root, "middle", {0, kDoorHeight / 2, 0}, {post, kDoorHeight, kDepth * 1.4f}, ModelTone::Frame);
  SceneObject& left = scene.CreateObject("left", &root);
  // With w = 1.5 and a post of 0.04 a leaf is 0.73 wide; its centre at 0.385 makes it span 0.02 to
  // 0.75, from the post to the outer edge.
  left.transform().SetLocalPosition({post / 2 + leaf / 2, 0, 0});
  AddModelPart(scene, &left, "Leaf", shapes::Box({leaf, kDoorHeight, 0.04f}, {0, kDoorHeight / 2, 0}), ModelTone::Leaf);
  // Offset towards the post: local -0.305 is 0.08 from the centre of the opening. The right leaf
  // mirrors the sign so the handles face each other.
  AddModelPart(scene, &left, "Handle", shapes::Box({0.03f, 0.25f, 0.1f}, {-leaf / 2 + 0.06f, 1.0f, 0}), ModelTone::Grey);
  SceneObject& right = scene.CreateObject("right", &root);
  right.transform().SetLocalPosition({-post / 2 - leaf / 2, 0, 0});
  AddModelPart(scene, &right, "Leaf", shapes::Box({leaf, kDoorHeight, 0.04f}, {0, kDoorHeight / 2, 0}), ModelTone::Leaf);
  AddModelPart(scene, &right, "Handle", shapes::Box({0.03f, 0.25f, 0.1f}, {leaf / 2 - 0.06f, 1.0f, 0}), ModelTone::Grey);
  auto& fit = root.AddComponent<DoubleDoor>();
  fit.left = &left.transform();
  fit.right = &right.transform();
  fit.middle = &middle.transform();
  return &root;
}

SceneObject* BuildArchway3D(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("archway", parent);
  const float w = 1.0f;
  SceneObject *left, *right;
  Jambs(scene, &root, w, kDoorHeight, left, right);
  // The lintel is modelled upright and turned a quarter about z: its width runs along its own y.
  SceneObject& middle = scene.CreateObject("middle", &root);
  middle.transform().SetLocalPosition({0, kDoorHeight - 0.06f, 0});
  middle.transform().SetLocalEulerAngles({0, 0, 90});
  // After the turn the 0.9 runs between the jambs and the 0.12 becomes the height. Centred 0.06
  // below the door height, the lintel's top is flush with the jambs.
  AddModelPart(scene, &middle, "Lintel", shapes::Box({0.12f, w - 2 * kJamb, kDepth * 1.4f}, {}), ModelTone::Frame);
  auto& fit = root.AddComponent<SingleDoor>();
  fit.left = &left->transform();
  fit.right = &right->transform();
  fit.middle = &middle.transform();
  // Tells the shared SingleDoor component that this middle part is turned, so its width is not
  // along its local x as in the other models.
  fit.IsMiddleRotate = true;
  return &root;
}

SceneObject* BuildSlidingDoor3D(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("sliding_door", parent);
  const float w = 1.6f;
  SceneObject *left, *right;
  Jambs(scene, &root, w, kDoorHeight, left, right);
  SceneObject& middle = scene.CreateObject("middle", &root);
  // Half the clear width plus 0.05: (1.6 - 0.1) / 2 + 0.05 = 0.8. The extra lets the panels
  // overlap at the centre and enter the jambs.
  const float panel = (w - 2 * kJamb) / 2 + 0.05f;
  for (int i = 0; i < 2; ++i) {
    // Centres at -0.375 and 0.375 make the panels span -0.775 to 0.025 and -0.025 to 0.775: an
    // overlap of 0.05 in the middle and 0.025 inside either jamb.
    const float x = (i == 0 ? -1 : 1) * (panel / 2 - 0.025f);
    // The panels are 0.03 thick, so this offset leaves a gap of 0.02 between them where they
    // overlap.
    const float z = (i == 0 ? -1 : 1) * 0.025f;
    AddModelPart(scene, &middle, i == 0 ? "PanelA" : "PanelB", shapes::Box({panel, kDoorHeight, 0.03f}, {x, kDoorHeight / 2, z}),
                 ModelTone::Frame);
    // The panel is a solid box, so the glass is 0.002 thicker to lie just in front of both faces;
    // equal thickness would make the surfaces coincide and flicker.
    AddModelPart(scene, &middle, i == 0 ? "GlassA" : "GlassB",
                 shapes::Box({panel - 0.1f, kDoorHeight - 0.16f, 0.032f}, {x, kDoorHeight / 2, z}), ModelTone::Glass);
  }
  return &root;
}

// Shared by the window kinds; the blinds and bay window builders add to its result and look up
// "left", "middle" and "right" by name, so those names must stay.
SceneObject* BuildWindow3D(Scene& scene, SceneObject* parent, const char* name, float width, float height, int sashes,
                           bool sill) {
  SceneObject& root = scene.CreateObject(name, parent);
  SceneObject *left, *right;
  Jambs(scene, &root, width, height, left, right);
  SceneObject& middle = scene.CreateObject("middle", &root);
  const float inner = width - 2 * kJamb;
  AddModelPart(scene, &middle, "Head", shapes::Box({inner, 0.05f, kDepth * 1.4f}, {0, height - 0.025f, 0}), ModelTone::Frame);
  AddModelPart(scene, &middle, "Bottom", shapes::Box({inner, 0.05f, kDepth * 1.4f}, {0, 0.025f, 0}), ModelTone::Frame);
  AddModelPart(scene, &middle, "Glass", shapes::Box({inner, height - 0.1f, 0.02f}, {0, height / 2, 0}), ModelTone::Glass);
  // Divides the clear width into equal panes with one mullion fewer than sashes: one sash gives
  // none, two give one at x = 0, and three in a 1.8 window give x of about -0.283 and 0.283.
  for (int i = 1; i < sashes; ++i) {
    const float x = -inner / 2 + inner * static_cast<float>(i) / static_cast<float>(sashes);
    AddModelPart(scene, &middle, "Mullion", shapes::Box({0.04f, height - 0.1f, kDepth}, {x, height / 2, 0}), ModelTone::Frame);
  }
  // Shifted towards +z, the sill spans z from -0.06 to 0.16, so it projects 0.09 past the frame on
  // that side and stays within it on the other.
  if (sill) AddModelPart(scene, &middle, "Sill", shapes::Box({inner, 0.03f, 0.22f}, {0, 0.015f, 0.05f}), ModelTone::LightGrey);
  return &root;
}

SceneObject* BuildBlinds3D(Scene& scene, SceneObject* parent) {
  SceneObject& root = *BuildWindow3D(scene, parent, "blinds", 1.2f, kWindowHeight, 1, false);
  SceneObject* middle = root.FindChild("middle");
  for (int i = 0; i < 12; ++i) {
    // Dividing by 11, one less than the slat count, puts the first slat at 0.1 and the last at
    // 1.1, about 0.091 apart.
    const float y = 0.1f + static_cast<float>(i) * (kWindowHeight - 0.2f) / 11;
    // The 1.2 repeats the width given to BuildWindow3D above and must change with it; the slats
    // then clear each jamb by 0.01. At z = -0.04 they stop 0.005 short of the glass.
    AddModelPart(scene, middle, "Slat", shapes::Box({1.2f - 2 * kJamb - 0.02f, 0.012f, 0.05f}, {0, y, -0.04f}),
                 ModelTone::OffWhite);
  }
  auto& fit = root.AddComponent<SingleDoor>();
  fit.left = &root.FindChild("left")->transform();
  fit.right = &root.FindChild("right")->transform();
  fit.middle = &middle->transform();
  return &root;
}

SceneObject* BuildBayWindow3D(Scene& scene, SceneObject* parent) {
  SceneObject& root = *BuildWindow3D(scene, parent, "bay_window", 1.8f, kWindowHeight, 3, false);
  SceneObject* middle = root.FindChild("middle");
  // The seat board stands out of the wall on the inner side.
  AddModelPart(scene, middle, "Seat", shapes::BevelSlab({1.7f, 0.06f, 0.5f}, 0.12f, {0, 0.03f, 0.25f}), ModelTone::Wood);
  return &root;
}

}  // namespace

// Stores builders under their names; no scene object is made until a registered builder is called.
void RegisterOpeningTemplates(engine::TemplateRegistry& registry) {
  // Template positions: y across the wall (0 on the wall line).
  static const SymbolImage singleLeaf[] = {{"plan_door_leaf", {0, 0}}};
  // Both leaves share one sprite and one position, so they coincide until the element lays them
  // out.
  static const SymbolImage doubleLeaf[] = {{"plan_door_leaf", {0, 0}}, {"plan_door_leaf", {0, 0}}};
  static const SymbolImage sliding[] = {{"plan_sliding_panel_a", {0, 0}}, {"plan_sliding_panel_b", {0, 0}}};
  static const SymbolImage archway[] = {{"plan_archway", {0, 0}}};
  static const SymbolImage bay[] = {{"plan_bay_window", {0, 0}}};
  static const SymbolImage blinds[] = {{"plan_blinds", {0, 0}}};
  // The order fixes the image index: the sashes become Image and Image2, and the mullion Image3.
  static const SymbolImage casement[] = {{"plan_window_sash", {0, 0}}, {"plan_window_sash", {0, 0}}, {"plan_window_mullion", {0, 0}}};
  static const SymbolImage window[] = {{"plan_window_plain", {0, 0}}};
  struct Entry {
    const char* name;
    const SymbolImage* images;
    // Must match the length of the array behind `images`, as BuildOpening2D has no other way to
    // know where it ends.
    size_t count;
    int arcs;
  };
  static const Entry entries[] = {
      {"single_door_2d_template", singleLeaf, 1, 1}, {"double_door_2d_template", doubleLeaf, 2, 2},
      {"sliding_door_2d_template", sliding, 2, 0},   {"archway_2d_template", archway, 1, 0},
      {"bay_window_2d_template", bay, 1, 0},       {"blinds_2d_template", blinds, 1, 0},
      {"casement_window_2d_template", casement, 3, 0}, {"OpeningWindowTemplate", window, 1, 0},
  };
  for (const Entry& e : entries) {
    // The entry is copied into the builder, which may run long after this function returns. The
    // copy still points at the image tables, so those must stay static.
    registry.Register(e.name, [e](Scene& scene, SceneObject* parent) {
      return BuildOpening2D(scene, parent, e.name, e.images, e.count, e.arcs);
    });
  }
  // The 3D keys are the bare IDs, so "single_door" names the model and "single_door_2d_template"
  // its plan symbol.
  registry.Register("single_door", [](Scene& s, SceneObject* p) { return BuildSingleDoor3D(s, p); });
  registry.Register("double_door", [](Scene& s, SceneObject* p) { return BuildDoubleDoor3D(s, p); });
  registry.Register("archway", [](Scene& s, SceneObject* p) { return BuildArchway3D(s, p); });
  registry.Register("sliding_door", [](Scene& s, SceneObject* p) { return BuildSlidingDoor3D(s, p); });
  // The window builder at door height: two panes, no sill. It has no plan symbol entry of its own
  // above.
  registry.Register("floor_to_ceiling_window",
                    [](Scene& s, SceneObject* p) { return BuildWindow3D(s, p, "floor_to_ceiling_window", 1.2f, kDoorHeight, 2, false); });
  registry.Register("casement_window",
                    [](Scene& s, SceneObject* p) { return BuildWindow3D(s, p, "casement_window", 1.2f, kWindowHeight, 2, true); });
  registry.Register("blinds", [](Scene& s, SceneObject* p) { return BuildBlinds3D(s, p); });
  registry.Register("bay_window", [](Scene& s, SceneObject* p) { return BuildBayWindow3D(s, p); });
}

}  // namespace quill
