/*
 * Fills a scene with a fixed furnished bedroom and returns the title bar apart from it, as a draw
 * list the caller has to show. Materials are resolved first, from the archive or from plain
 * colours, and the boxes then share them. The camera carries a component that recomputes its whole
 * pose on each update from a yaw, a pitch and a distance, which touch input changes. The bar is
 * laid out once from the screen size, so that size must be set before the build and a later resize
 * does not move the bar.
 */
#include "desktop/test_scene.h"

#include "engine/assets/archive.h"
#include "engine/base/log.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/touch/touch.h"

namespace quill::desktop {

using namespace engine;

namespace {

// Falls through to a plain material in three cases: no archive, no material of that name, or a
// load that returns null. The shader, colour, alpha and queue arguments count only then; a
// material from the bundle is returned with its own settings.
std::shared_ptr<Material> Named(Archive* archive, const char* name, const char* shader, uint32_t rgb, float alpha,
                                int queue) {
  // The bundle's own materials where it has them; the furniture tones are stand-ins until the
  // catalogue's materials exist.
  if (archive && archive->Contains(name, AssetKind::Material))
    if (auto m = archive->LoadMaterial(name)) return m;
  auto m = std::make_shared<Material>(shader);
  m->name = name;
  m->SetColor(Color::FromRgb(rgb, alpha));
  m->renderQueue = queue;
  return m;
}

// The size goes into the mesh and not into the transform, so the local scale stays free for the
// caller. The sofa relies on this: its scale of -1 mirrors the box without losing its dimensions.
SceneObject& AddBox(Scene& scene, const char* name, Vector3 centre, Vector3 size, std::shared_ptr<Material> material) {
  SceneObject& o = scene.CreateObject(name);
  o.transform().SetPosition(centre);
  o.AddComponent<MeshFilter>().sharedMesh = MakeBoxMesh(size);
  o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
  return o;
}

// Orbits the camera about the room: one finger turns, two fingers pinch the distance.
class OrbitView final : public Component {
 public:
  // Yaw and pitch are in degrees, distance in scene units. They are the only state of the view, so
  // these values also set the opening shot.
  float yaw = 30, pitch = 50, distance = 11;

 protected:
  void Update() override {
    const auto fingers = Touch::Of(scene()).GetFingers(true);
    if (fingers.size() == 1) {
      const Vector2 d = fingers[0]->screenDelta();
      yaw += d.x * 0.2f;
      // A drag of 100 turns the view by 20 degrees. The pitch limits keep the camera above the
      // floor and just short of looking straight down; yaw has no limit and may grow past 360.
      pitch = Mathf::Clamp(pitch - d.y * 0.2f, 10.0f, 89.0f);
      if (fingers[0]->tap) WriteLog(LogType::Log, "tap at " + engine::ToString(fingers[0]->screenPosition));
    } else if (fingers.size() >= 2) {
      const float now = Vector2::Distance(fingers[0]->screenPosition, fingers[1]->screenPosition);
      const float before = Vector2::Distance(fingers[0]->lastScreenPosition, fingers[1]->lastScreenPosition);
      // The distance scales by the inverse of the finger spread: from 200 to 250 apart, a distance
      // of 10 becomes 8. Spreads of 1 or less are skipped, which avoids a division by zero and a
      // jump to either limit.
      if (now > 1 && before > 1) distance = Mathf::Clamp(distance * before / now, 3.0f, 40.0f);
    }
    const Quaternion turn = Quaternion::Euler(pitch, yaw, 0);
    // Backs the camera away from a point 0.5 above the room's centre, along its own view
    // direction, so that point stays in the middle of the picture. This runs without fingers too
    // and overwrites a pose set elsewhere.
    transform().SetPositionAndRotation(Vector3{0, 0.5f, 0} - turn * Vector3::forward * distance, turn);
  }
};

}  // namespace

TestScene BuildTestScene(Scene& scene, Archive* archive) {
  scene.renderSettings.ambientLight = {0.45f, 0.46f, 0.5f, 1};
  scene.quality.level = 2;

  SceneObject& camObject = scene.CreateObject("Camera3D");
  Camera& camera = camObject.AddComponent<Camera>();
  camera.fieldOfView = 50;
  camera.nearClipPlane = 0.1f;
  camera.farClipPlane = 200;
  camera.backgroundColor = Color::FromRgb(0xF4F5F7);
  camObject.AddComponent<OrbitView>();
  scene.SetMainCamera(&camera);

  SceneObject& sunObject = scene.CreateObject("Sun");
  sunObject.transform().SetEulerAngles({55, -30, 0});
  Light& sun = sunObject.AddComponent<Light>();
  sun.type = LightType::Directional;
  sun.intensity = 0.75f;
  sun.color = Color::FromRgb(0xFFF6E8);
  sun.shadows = LightShadows::Hard;
  sun.shadowStrength = 0.6f;

  auto wood = Named(archive, "Wood_Finition", "Quill/Standard", 0xD9C4A3, 1, 2000);
  auto meadow = Named(archive, "Meadow_Finition", "Quill/Standard", 0xA9C98A, 1, 2000);
  auto walls = Named(archive, "WallTranparent", "Quill/StandardTransparent", 0xFFFFFF, 0.6f, 3000);
  auto dash = Named(archive, "DashLine", "Quill/DashLine", 0x1D2529, 1, 3100);
  auto offWhite = Named(archive, "Furniture_OffWhite", "Quill/Standard", 0xF2F2F0, 1, 2000);
  auto grey = Named(archive, "Furniture_Grey", "Quill/Standard", 0xA7A9AC, 1, 2000);
  auto fabric = Named(archive, "Furniture_Fabric", "Quill/Standard", 0x8FA3B8, 1, 2000);

  AddBox(scene, "Outdoor", {0, -0.06f, 0}, {14, 0.1f, 12}, meadow);
  // The floor's top is at 0 and the meadow's at -0.01; that small step keeps the two surfaces from
  // flickering through each other.
  AddBox(scene, "Floor", {0, -0.005f, 0}, {6, 0.01f, 5}, wood);
  // Each wall's centre height is half of its 2.8 height, so it stands on the floor.
  AddBox(scene, "WallNorth", {0, 1.4f, 2.5f}, {6, 2.8f, 0.1f}, walls);
  AddBox(scene, "WallWest", {-3, 1.4f, 0}, {0.1f, 2.8f, 5}, walls);
  AddBox(scene, "WallEast", {3, 1.4f, 0}, {0.1f, 2.8f, 5}, walls);
  AddBox(scene, "Bed", {-1.6f, 0.25f, 1.2f}, {1.6f, 0.5f, 2}, offWhite);
  // The bed's top is at 0.25 + 0.25 = 0.5, and the pillow's underside at 0.56 - 0.06 = 0.5, so it
  // rests on the bed.
  AddBox(scene, "Pillow", {-1.6f, 0.56f, 2}, {1.3f, 0.12f, 0.35f}, fabric);
  AddBox(scene, "Desk", {1.8f, 0.38f, 1.8f}, {1.4f, 0.76f, 0.7f}, grey);
  // A mirrored copy of the sofa arm: mirroring must not turn it inside out.
  SceneObject& sofa = AddBox(scene, "Sofa", {1.2f, 0.4f, -1.5f}, {2, 0.8f, 0.9f}, fabric);
  sofa.transform().SetLocalScale({-1, 1, 1});

  SceneObject& lampObject = scene.CreateObject("Lamp");
  lampObject.transform().SetPosition({1.8f, 1.6f, 1.6f});
  Light& lamp = lampObject.AddComponent<Light>();
  lamp.type = LightType::Point;
  lamp.range = 4;
  lamp.intensity = 0.8f;
  lamp.color = Color::HSVToRGB(0.1f, 0.5f, 1);

  // The missing south wall as a dashed line on the floor.
  SceneObject& hidden = scene.CreateObject("Segment-0");
  LineRenderer& line = hidden.AddComponent<LineRenderer>();
  line.positions = {{-3, 0.02f, -2.5f}, {3, 0.02f, -2.5f}};
  line.startWidth = line.endWidth = 0.06f;
  line.textureMode = LineTextureMode::Tile;
  line.alignment = LineAlignment::TransformZ;
  // Turns the Z axis upright, so the ribbon aligned to it lies flat on the floor.
  hidden.transform().SetEulerAngles({90, 0, 0});
  // The line gets its own copy, so the dash settings below do not reach the material that was
  // looked up.
  line.SetSharedMaterial(std::make_shared<Material>(*dash));
  line.material().SetFloat("_DashLength", 0.2f);
  line.material().SetFloat("_DashGap", 0.2f);
  line.material().SetVector("_DashDir", {1, 0, 0, 0});

  SceneObject& title = scene.CreateObject("RoomTitle");
  title.transform().SetPosition({0, 0.02f, 0.2f});
  title.transform().SetEulerAngles({90, 0, 0});
  TextMesh& text = title.AddComponent<TextMesh>();
  text.text = "Bedroom <color=#0088E3FF>21\u2103</color>";
  text.fontSize = 4;
  text.anchor = TextAnchor::MiddleCenter;
  text.alignment = TextAlignment::Center;
  text.color = Color::FromRgb(0x1D2529);

  // The screen-space title bar: a white band, a title and an icon.
  TestScene out;
  const float w = static_cast<float>(scene.screen.width), h = static_cast<float>(scene.screen.height);
  UiCanvasDraw bar;
  UiDrawItem band;
  band.shape = UiQuad{{0, h - 200}, {w, h}, {0, 0}, {1, 1}, nullptr, Color::white};
  bar.items.push_back(band);
  UiDrawItem label;
  label.shape = UiText{{{"Quill test scene", Color::FromRgb(0x1D2529)}}, 48, Rect{48, h - 200, w - 96, 200},
                       TextAnchor::MiddleLeft, false, 1.3f};
  bar.items.push_back(label);
  if (archive)
    if (auto icon = archive->LoadSprite("decorationDoubleBed_icon"); icon && icon->texture) {
      UiDrawItem image;
      // The icon is 144 square, which leaves 28 above and below it in the 200 high bar. On a
      // screen 1080 wide it spans 888 to 1032.
      image.shape = UiQuad{{w - 48 - 144, h - 172}, {w - 48, h - 28}, {0, 0}, {1, 1}, icon->texture, Color::white};
      bar.items.push_back(image);
    }
  out.ui.push_back(bar);
  return out;
}

}  // namespace quill::desktop
