// --page overlays[:feet]: the plan overlays under the 2D camera: solid and dashed lines in each
// direction, wall and floor length hints (metres, or feet and inches with "feet"), a turned and a
// mirrored furniture frame with their width and depth hints, and door-swing arcs.
//
// Script lines: "unit metres|feet" switches the unit and refreshes the hints; "zoom Z" zooms the
// plan (the hints' numbers and the frames' handles keep their size on the plan).
#include <cmath>
#include <numbers>

#include "desktop/pages.h"
#include "module/quill_module_scene.h"
#include "desktop/plan_stand_in.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/template_registry.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_scene_templates.h"
#include "floor_scene/length_hints.h"
#include "floor_scene/polygon_segments_renderer.h"
#include "floor_scene/selection_frames.h"
#include "resources/resource_manager.h"

namespace quill::desktop {
namespace {

using namespace engine;

// The layout below has to stay inside this range to show at zoom 1; it runs from the first caption
// at z 6.5 down to the sliding mark at z -6.8.
constexpr float kPlanHalfHeight = 7;   // metres above and below the screen's middle at zoom 1
// The camera looks straight down without perspective, so height only decides what lies nearer to
// it, not where a thing lands on the screen. Hints lie 0.3 above the door arcs.
constexpr float kHintHeight = 3.5f;    // hints float above the plan
constexpr float kArcHeight = 3.2f;

Color TextColor(float alpha = 1) { return Color::FromRgb(kPlanTextColor, alpha); }

// Each call makes a new material, so setting a colour here cannot recolour another object.
std::shared_ptr<Material> Unlit(Color color, int queue = render_queue::kGeometry) {
  auto m = std::make_shared<Material>("Quill/Unlit");
  m->SetColor(color);
  m->renderQueue = queue;
  return m;
}

// A flat quad on the floor plane, `size` (x, z), facing up.
std::shared_ptr<Mesh> FlatQuad(Vector2 size) {
  const float x = size.x / 2, z = size.y / 2;
  auto mesh = std::make_shared<Mesh>();
  // Seen from above, with x to the right and z up, the corners run clockwise from the lower left.
  // Both triangles share the diagonal from corner 0 to corner 2 and keep that direction, and the
  // uv list follows the same corner order, so the three lists must change together.
  mesh->SetVertices({{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}});
  mesh->normals.assign(4, Vector3::up);
  mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  mesh->SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  return mesh;
}

// Builds the whole picture in its constructor; script lines then only change the controller and
// call Refresh. The page owns the controller but keeps plain pointers to the hints and frames,
// which live on scene objects, so those objects must exist for as long as Command may run.
class OverlaysPage final : public DesktopPage {
 public:
  OverlaysPage(PageEnv& env, bool feet) : scene_(env.scene) {
    // The archive's materials (DashLine) when the bundle is there.
    if (!ResourceManager::mainBundle) ResourceManager::mainBundle = Archive::Open(kBuiltMainBundlePath);
    SceneObject& camObject = scene_.CreateObject("Camera2D");
    // A quarter turn about x points the camera down the y axis. From height 50, the floor at 0 and
    // the hints at 3.5 are 50 and 46.5 away, well between the clip planes.
    camObject.transform().SetPositionAndRotation({0, 50, 0}, Quaternion::Euler(90, 0, 0));
    Camera& camera = camObject.AddComponent<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = kPlanHalfHeight;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 100;
    camera.backgroundColor = Color::white;
    scene_.SetMainCamera(&camera);
    // Needed before WallHints and FloorHints, which both ask the controller for the line width.
    controller_ = std::make_unique<DesktopPlanController>(camera);
    // Set before any hint is built, as the constructor does not call Refresh afterwards.
    controller_->SetUnitIsFeet(feet);
    // Must come before the first Find below, because the hint and frame builders use its result at
    // once.
    RegisterModuleTemplates(TemplateRegistry::Global());

    Caption("Lines", {-3.0f, 0, 6.5f});
    Lines();
    Caption("Lengths", {-3.0f, 0, 3.4f});
    WallHints();
    FloorHints();
    Caption("Furniture", {-3.0f, 0, -1.7f});
    Furniture();
    Caption("Doors", {-3.0f, 0, -4.9f});
    Doors();
  }

  // Both verbs take exactly one argument: "zoom" alone falls through to false, just as an unknown
  // verb does.
  bool Command(const std::vector<std::string>& words) override {
    if (words.size() == 2 && words[0] == "unit") {
      // A word other than "feet" selects metres.
      controller_->SetUnitIsFeet(words[1] == "feet");
      Refresh();
      return true;
    }
    if (words.size() == 2 && words[0] == "zoom") {
      controller_->SetZoom(std::strtof(words[1].c_str(), nullptr));
      Refresh();
      return true;
    }
    return false;
  }

  // The controller was built on the scene's camera, so it goes while the scene still lives.
  // Command uses it without a check and must not be called after this.
  void Stop() override { controller_.reset(); }

 private:
  // `at` is a point on the floor; the text is lifted to the hints' height and laid flat to face
  // the camera. With the left anchor, at.x is where the text starts.
  void Caption(const char* text, Vector3 at) {
    SceneObject& o = scene_.CreateObject(std::string("Caption-") + text);
    o.transform().SetPosition(at + Vector3{0, kHintHeight, 0});
    o.transform().SetEulerAngles({90, 0, 0});
    TextMesh& t = o.AddComponent<TextMesh>();
    t.text = text;
    t.fontSize = 4;
    t.anchor = TextAnchor::MiddleLeft;
    t.color = TextColor(0.6f);
  }

  // All segments of one call share a single object and renderer, so dash, colour, width and
  // raising are set on each segment.
  PolygonSegmentsRenderer& Segments(const char* name, std::vector<PolygonSegment> segments) {
    SceneObject& o = scene_.CreateObject(name);
    auto& r = o.AddComponent<PolygonSegmentsRenderer>();
    r.SetSegments(std::move(segments));
    return r;
  }

  // The dash length is filled in for solid lines too; only isDash tells the two kinds apart.
  static PolygonSegment Seg(Vector3 a, Vector3 b, bool dash, Color color = TextColor(), float width = 0.05f) {
    PolygonSegment s;
    s.points = {a, b};
    s.isDash = dash;
    s.dashLength = 0.18f;
    s.color = color;
    s.width = width;
    return s;
  }

  void Lines() {
    const Color accent = Color::FromRgb(kPlanAccentColor);
    // Each solid line is followed by a dashed twin of the same direction and length: 2.6 along x,
    // 1.4 along z, and 1.4 by 1.4 on the diagonal.
    Segments("Lines", {
                          Seg({-2.9f, 0, 5.9f}, {-0.3f, 0, 5.9f}, false),  // along x
                          Seg({0.3f, 0, 5.9f}, {2.9f, 0, 5.9f}, true),
                          Seg({-2.6f, 0, 5.4f}, {-2.6f, 0, 4.0f}, false),  // along z
                          Seg({-2.0f, 0, 5.4f}, {-2.0f, 0, 4.0f}, true),
                          Seg({-1.3f, 0, 4.0f}, {0.1f, 0, 5.4f}, false),  // diagonal
                          Seg({0.7f, 0, 4.0f}, {2.1f, 0, 5.4f}, true),
                      });
    // Kept in a renderer of its own, with another colour and width, so the raised case can be told
    // from the plain lines.
    PolygonSegment raised = Seg({2.8f, 0, 4.0f}, {2.8f, 0, 5.4f}, false, accent, 0.08f);
    raised.needRaise = true;
    Segments("RaisedLine", {raised});
  }

  // Draws a wall and puts its length hint over the middle. The ends must differ, since the hint's
  // direction is the normalized difference between them.
  void WallHint(Vector3 from, Vector3 to) {
    Segments("Wall", {Seg(from, to, false, TextColor(), 0.06f)});
    SceneObject* o = (*TemplateRegistry::Global().Find("WallLengthHintView"))(scene_, nullptr);
    auto* hint = o->GetComponent<WallLengthHintView>();
    hint->width_padding = 0.3f;
    hint->SetWidthLine(controller_->wall2DLineWidth());
    const Vector3 d = (to - from).normalized();
    const Vector3 c = (from + to) / 2;
    // Degrees from the x axis towards z. For the wall from (1.7, 0) to (2.7, 1.732), the direction
    // is about (0.5, 0.866), which gives 60 degrees; the length is 2 and the middle is (2.2,
    // 0.866).
    const float angle = std::atan2(d.z, d.x) * 180 / std::numbers::pi_v<float>;
    hint->QuickSetUI({c.x, kHintHeight, c.z}, (to - from).magnitude(), angle, d, {c.x, kHintHeight, c.z});
    wallHints_.push_back(hint);
  }

  void WallHints() {
    WallHint({-2.9f, 0, 2.9f}, {0.76f, 0, 2.9f});   // 3.66 m: 12' in feet
    WallHint({1.3f, 0, -0.1f}, {1.3f, 0, 2.575f});  // 2.675 m along z
    WallHint({1.7f, 0, 0}, {2.7f, 0, 1.732f});      // 2 m at 60 degrees
  }

  void FloorHints() {
    // A floor outline with its overall width and height, as the floor view shows them.
    const float minX = -2.3f, maxX = 0.4f, minZ = -0.9f, maxZ = 1.1f;
    const Color grey = TextColor();
    Segments("FloorOutline", {Seg({minX, 0, minZ}, {maxX, 0, minZ}, false, grey, 0.04f),
                              Seg({maxX, 0, minZ}, {maxX, 0, maxZ}, false, grey, 0.04f),
                              Seg({maxX, 0, maxZ}, {minX, 0, maxZ}, false, grey, 0.04f),
                              Seg({minX, 0, maxZ}, {minX, 0, minZ}, false, grey, 0.04f)});
    struct Hint {
      const char* name;
      Vector3 at;
      float turn, length;
    };
    // Both hints are placed at a corner on the maxZ side, not at a wall's middle as in WallHint.
    // Their lengths come from the outline's own limits, 2.7 wide and 2.0 deep, so changing the
    // outline changes the numbers with it.
    for (const Hint& h : {Hint{"FloorWidthHintView", {maxX, kHintHeight, maxZ}, 90, maxX - minX},
                          Hint{"FloorHeightHintView", {minX, kHintHeight, maxZ}, 180, maxZ - minZ}}) {
      SceneObject* o = (*TemplateRegistry::Global().Find("RoomLengthHintView"))(scene_, nullptr);
      o->SetName(h.name);
      o->transform().SetLocalPosition(h.at);
      // The 90 about x lays the hint flat; the third angle then turns it within the plan.
      o->transform().SetLocalEulerAngles({90, 0, h.turn});
      auto* hint = o->GetComponent<RoomLengthHintView>();
      hint->width_padding = 0.32f;
      hint->length_padding = 0;
      hint->width = 0.24f;
      hint->width_line = controller_->wall2DLineWidth();
      hint->length = h.length;
      // Comes last, so that the update it asks for finds all the fields set.
      hint->SetNeedUpdate();
      floorHints_.push_back(hint);
    }
  }

  void Sofa(const char* name, Vector3 at, float turn, bool mirrored, Vector2 size) {
    SceneObject& element = scene_.CreateObject(name);
    element.transform().SetLocalPosition(at);
    element.transform().SetLocalEulerAngles({0, turn, 0});
    // Mirroring is a scale of -1 along z, which flips the collider, footprint and outline together
    // because they sit on or under the element.
    const Vector3 mirror{1, 1, mirrored ? -1.0f : 1.0f};
    element.transform().SetLocalScale(mirror);
    element.AddComponent<BoxCollider>().size = {size.x, 0.8f, size.y};
    // The footprint as the plan shows furniture: a light fill with an outline.
    SceneObject& fill = scene_.CreateObject("Footprint", &element);
    fill.AddComponent<MeshFilter>().sharedMesh = FlatQuad(size);
    fill.AddComponent<MeshRenderer>().SetSharedMaterial(Unlit(Color::FromRgb(0xF2F2F0)));
    const float x = size.x / 2, z = size.y / 2;
    SceneObject& outline = scene_.CreateObject("Outline", &element);
    // Lifted slightly above the fill; at the same height the two would compete for the same depth.
    outline.transform().SetLocalPosition({0, 0.01f, 0});
    auto& lines = outline.AddComponent<PolygonSegmentsRenderer>();
    const Color edge = Color::FromRgb(0xA7A9AC);
    // The line for the back makes the footprint uneven, so mirroring can be seen: for a depth of
    // 0.9 it lies at local z 0.25, and at -0.25 once mirrored.
    lines.SetSegments({Seg({-x, 0, -z}, {x, 0, -z}, false, edge, 0.03f), Seg({x, 0, -z}, {x, 0, z}, false, edge, 0.03f),
                       Seg({x, 0, z}, {-x, 0, z}, false, edge, 0.03f), Seg({-x, 0, z}, {-x, 0, -z}, false, edge, 0.03f),
                       // the seat's back along the far edge
                       Seg({-x + 0.1f, 0, z - 0.2f}, {x - 0.1f, 0, z - 0.2f}, false, edge, 0.03f)});
    SceneObject* frameObject = (*TemplateRegistry::Global().Find("DecorationSelectBoxLeftTemplate"))(scene_, &element);
    // The frame is a child of the element, so the same scale applied again cancels the mirroring:
    // -1 times -1 is 1. Without it, whatever the frame draws would come out mirrored.
    frameObject->transform().SetLocalScale(mirror);
    auto* frame = frameObject->GetComponent<DecorationSelectBox>();
    // StartUp goes before the other calls on the frame. The turn is handed over in degrees, the
    // same value the element was rotated by.
    frame->StartUp();
    frame->beSelected(DecorationOperateState::Non);
    frame->UpdateHandlePosition(turn);
    frame->UpdateArrowImage();
    frames_.push_back(frame);
  }

  // One sofa is turned but not mirrored and the other mirrored but not turned, so each effect is
  // seen alone.
  void Furniture() {
    Sofa("SofaTurned", {-1.6f, 0.1f, -3.3f}, 30, false, {2.0f, 0.9f});
    Sofa("SofaMirrored", {1.7f, 0.1f, -3.3f}, 0, true, {1.8f, 0.9f});
  }

  // The line gets its width, colour and round ends here but no positions; the curve on the same
  // object holds the control points, in the order start, two handles, end.
  void Arc(const char* name, std::vector<Vector3> points) {
    SceneObject& o = scene_.CreateObject(name);
    auto& line = o.AddComponent<LineRenderer>();
    line.startWidth = line.endWidth = 0.03f;
    line.startColor = line.endColor = TextColor();
    line.numCapVertices = 5;
    auto& curve = o.AddComponent<BezierCurve>();
    curve.points = std::move(points);
  }

  void Doors() {
    const float z = -6.4f, y = kArcHeight;
    const Color wall = TextColor();
    // A wall with two door openings: a single door (0.9 m) and a double door (2 x 0.8 m).
    Segments("DoorWall", {Seg({-3, 0, z}, {-2.3f, 0, z}, false, wall, 0.08f), Seg({-1.4f, 0, z}, {-0.2f, 0, z}, false, wall, 0.08f),
                          Seg({1.4f, 0, z}, {3, 0, z}, false, wall, 0.08f)});
    // Quarter circles as cubic curves (handle length 0.5523 of the radius).
    const float k = 0.5523f;
    // Gives the four control points of a quarter circle about the hinge, angles in radians from x
    // towards z. The handle length fits a quarter turn only, so `from` and `to` must lie pi / 2
    // apart. For the single door the arc runs from (-1.4, -6.4) to (-2.3, -5.5), with handles of
    // 0.497 ending at (-1.4, -5.903) and (-1.803, -5.5).
    auto quarter = [&](Vector3 hinge, float r, float from, float to) {
      const Vector3 a = hinge + Vector3{std::cos(from), 0, std::sin(from)} * r;
      const Vector3 b = hinge + Vector3{std::cos(to), 0, std::sin(to)} * r;
      // Turns the tangents round when the arc runs clockwise, as the right leaf's does; otherwise
      // its handles would point away from the curve.
      const float s = to > from ? 1.0f : -1.0f;
      const Vector3 ta{-std::sin(from) * s, 0, std::cos(from) * s}, tb{-std::sin(to) * s, 0, std::cos(to) * s};
      return std::vector<Vector3>{a, a + ta * (k * r), b - tb * (k * r), b};
    };
    const float pi = std::numbers::pi_v<float>;
    Arc("SingleDoorArc", quarter({-2.3f, y, z}, 0.9f, 0, pi / 2));
    Segments("SingleDoorLeaf", {Seg({-2.3f, 0, z}, {-2.3f, 0, z + 0.9f}, false, wall, 0.04f)});
    Arc("DoubleDoorArcLeft", quarter({-0.2f, y, z}, 0.8f, 0, pi / 2));
    // Starts at pi because this leaf closes towards -x. Both arcs of the double door begin at x
    // 0.6, where the closed leaves meet, and end at the tips of the open leaves drawn below.
    Arc("DoubleDoorArcRight", quarter({1.4f, y, z}, 0.8f, pi, pi / 2));
    Segments("DoubleDoorLeaves", {Seg({-0.2f, 0, z}, {-0.2f, 0, z + 0.8f}, false, wall, 0.04f),
                                  Seg({1.4f, 0, z}, {1.4f, 0, z + 0.8f}, false, wall, 0.04f)});
    // A sliding door's track as a dashed mark.
    Segments("SlidingMark", {Seg({1.8f, 0, z - 0.4f}, {2.9f, 0, z - 0.4f}, true, wall, 0.03f)});
  }

  // Hands the controller's present line width to the hints and selects the frames again. Captions,
  // outlines and door arcs are left alone and keep the widths they were built with.
  void Refresh() {
    const float width = controller_->wall2DLineWidth();
    for (WallLengthHintView* h : wallHints_) h->SetWidthLine(width);
    for (RoomLengthHintView* h : floorHints_) {
      h->width_line = width;
      h->SetNeedUpdate();
    }
    for (DecorationSelectBox* f : frames_) f->beSelected(DecorationOperateState::Non);
  }

  Scene& scene_;
  std::unique_ptr<DesktopPlanController> controller_;
  std::vector<WallLengthHintView*> wallHints_;
  std::vector<RoomLengthHintView*> floorHints_;
  std::vector<DecorationSelectBox*> frames_;
};

// A namespace-scope object, so the page is registered during static initialisation, without a call
// from elsewhere.
const PageRegistrar kRegistrar("overlays", "the plan overlays: lines, length hints, furniture frames, door arcs (:feet)",
                               [](PageEnv& env, const std::vector<std::string>& args) -> std::unique_ptr<DesktopPage> {
                                 // Only the first word after the colon counts; with none, or
                                 // another word, the page starts in metres.
                                 const bool feet = !args.empty() && args[0] == "feet";
                                 return std::make_unique<OverlaysPage>(env, feet);
                               });

}  // namespace
}  // namespace quill::desktop
