// "DeviceTemplate": a device icon element. Its one direct child "Content" holds everything the
// element hides and shows on its own (the element activates its direct children after each
// layout, so these must sit one level down): the tinted disc, the host's picture, the sub-icon,
// the corner mark, the sensor text, the name label and a group's on/off buttons.
#include "floor_scene/device_template.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/physics.h"
#include "engine/scene/renderers.h"
#include "floor_scene/device_element.h"
#include "floor_scene/model_shapes.h"
#include "resources/resource_getter.h"
#include "ui/style.h"

namespace quill {

using engine::Scene;
using engine::SceneObject;
using engine::Vector3;

namespace {

// A white disc drawn once: the icon's background.
std::shared_ptr<engine::Sprite> DeviceDiscSprite() {
  static const std::shared_ptr<engine::Sprite> sprite = [] {
    constexpr int n = 128;
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "device_icon_disc";
    texture->width = texture->height = n;
    texture->pixels.assign(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f);
        const float coverage = std::clamp(n / 2.0f - d + 0.5f, 0.0f, 1.0f);
        texture->pixels[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(coverage * 255);
      }
    return engine::Sprite::Create(texture, "device_icon_disc", static_cast<float>(n));
  }();
  return sprite;
}

SceneObject& SpriteChild(Scene& scene, SceneObject* parent, const char* name, Vector3 at, float side, int order) {
  SceneObject& o = scene.CreateObject(name, parent);
  o.transform().SetLocalPosition(at);
  auto& r = o.AddComponent<engine::SpriteRenderer>();
  r.size = {side, side};
  r.sortingOrder = order;
  r.shadowCastingMode = engine::ShadowCastingMode::Off;
  return o;
}

engine::TextMesh& TextChild(Scene& scene, SceneObject* parent, const char* name, Vector3 at, bool richText) {
  SceneObject& o = scene.CreateObject(name, parent);
  o.transform().SetLocalPosition(at);
  auto& text = o.AddComponent<engine::TextMesh>();
  text.anchor = engine::TextAnchor::MiddleCenter;
  text.alignment = engine::TextAlignment::Center;
  text.characterSize = 0.05f;
  text.fontSize = 48;
  text.color = style::LightOf(style::Role::Text);
  text.richText = richText;
  return text;
}

SceneObject* BuildDeviceTemplate(Scene& scene, SceneObject* parent) {
  SceneObject& root = scene.CreateObject("DeviceTemplate", parent);
  // The touch area: a flat disc-sized box in the icon's own plane (x, y), facing the camera.
  auto& collider = root.AddComponent<engine::MeshCollider>();
  collider.sharedMesh = shapes::Box({1, 1, 0.1f}, {}).ToMesh();
  collider.sharedMesh->name = "Device-collider";

  SceneObject& content = scene.CreateObject("Content", &root);
  // Sprites face local -z; nearer ones sit a little further along -z.
  SceneObject& iconRoot = SpriteChild(scene, &content, "iconRoot", {0, 0, 0}, 1.0f, 0);
  iconRoot.GetComponent<engine::SpriteRenderer>()->sprite = DeviceDiscSprite();
  SceneObject& iconCanvas = SpriteChild(scene, &content, "iconCanvas", {0, 0, -0.01f}, 0.8f, 1);
  SceneObject& subIcon = SpriteChild(scene, &content, "subIcon", {0.32f, -0.32f, -0.02f}, 0.36f, 2);
  SceneObject& corner = SpriteChild(scene, &content, "cornerMarkIcon", {0.34f, 0.34f, -0.02f}, 0.32f, 2);
  engine::TextMesh& sensor = TextChild(scene, &content, "titleText", {0, 0.72f, -0.02f}, true);
  SceneObject& name = scene.CreateObject("NameIcon", &content);
  name.transform().SetLocalPosition({0, -0.72f, -0.02f});
  TextChild(scene, &name, "Label", {0, 0, 0}, false);
  name.SetActive(false);

  SceneObject& buttons = scene.CreateObject("btnLayout", &content);
  buttons.transform().SetLocalPosition({0, -0.95f, -0.03f});
  SceneObject* on = nullptr;
  SceneObject* off = nullptr;
  for (int i = 0; i < 2; ++i) {
    SceneObject& b = SpriteChild(scene, &buttons, i == 0 ? "btnOn" : "btnOff", {i == 0 ? -0.35f : 0.35f, 0, 0}, 0.5f, 3);
    auto* r = b.GetComponent<engine::SpriteRenderer>();
    r->sprite = DeviceDiscSprite();
    r->color = i == 0 ? style::LightOf(style::Role::Accent) : style::LightOf(style::Role::DeviceOff);
    auto& c = b.AddComponent<engine::MeshCollider>();
    c.sharedMesh = shapes::Box({0.5f, 0.5f, 0.05f}, {0, 0, -0.06f}).ToMesh();
    auto& target = b.AddComponent<TouchTarget>();
    target.parent = &root;
    target.targe = &b;
    (i == 0 ? on : off) = &b;
  }
  buttons.SetActive(false);

  auto& element = root.AddComponent<DeviceElement>();
  element.iconRoot = &iconRoot;
  element.iconCanvas = &iconCanvas;
  element.subIcon = &subIcon;
  element.cornerMarkIcon = &corner;
  element.titleText = &sensor.gameObject();
  element.NameIcon = &name;
  element.btnLayout = &buttons;
  element.btnOn = on;
  element.btnOff = off;
  return &root;
}

}  // namespace

void RegisterDeviceTemplate(engine::TemplateRegistry& registry) {
  registry.Register("DeviceTemplate", [](Scene& scene, SceneObject* parent) { return BuildDeviceTemplate(scene, parent); });
}

}  // namespace quill
