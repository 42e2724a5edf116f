/*
 * Builds, renders and reads back small 3D scenes for picture tests. SetUp makes the context, the
 * scene and the renderer attached to it; the builders then add meshes, cameras and lights to that
 * scene, and Frame steps it and returns the pixels. PixelAt finds a world point in such an image
 * through the camera that drew it, which works because the scene's screen has the same size as the
 * context. The builders use scene_ unchecked, so they must run after SetUp.
 */
#include "picture_support.h"

namespace engine::test {

std::shared_ptr<Mesh> BoxMesh(Vector3 size) { return MakeBoxMesh(size); }

std::shared_ptr<Mesh> FloorMesh(float width, float depth) {
  const float x = width * 0.5f, z = depth * 0.5f;
  auto mesh = std::make_shared<Mesh>();
  // Seen from above (+y): (-x,-z) -> (-x,+z) -> (+x,+z) runs clockwise.
  mesh->SetVertices({{-x, 0, -z}, {-x, 0, z}, {x, 0, z}, {x, 0, -z}});
  mesh->normals = {Vector3::up, Vector3::up, Vector3::up, Vector3::up};
  mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  // Both triangles start at corner 0 and keep the clockwise order, so they face up together.
  mesh->SetTriangles(std::vector<uint32_t>{0, 1, 2, 0, 2, 3});
  return mesh;
}

std::shared_ptr<Material> LitMaterial(Color color) {
  auto m = std::make_shared<Material>("Quill/Standard");
  m->SetColor(color);
  return m;
}

std::shared_ptr<Material> UnlitMaterial(Color color, int queue) {
  auto m = std::make_shared<Material>("Quill/Unlit");
  m->SetColor(color);
  m->renderQueue = queue;
  return m;
}

// The weights add up to 1, so white gives 255; alpha has no part in it.
float Luma(Color32 c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

void PictureTest::SetUp() {
  context_ = HeadlessContext::Create(kSize, kSize);
  ASSERT_NE(context_, nullptr) << "no headless GL (Mesa's surfaceless EGL)";
  scene_ = std::make_unique<Scene>();
  scene_->screen.width = kSize;
  scene_->screen.height = kSize;
  scene_->renderSettings.ambientLight = {0.1f, 0.1f, 0.1f, 1};
  renderer_ = SceneRenderer::Create(*context_);
  ASSERT_NE(renderer_, nullptr);
  renderer_->Attach(*scene_);
}

void PictureTest::TearDown() {
  // renderer_ is null if SetUp stopped at a failed assertion. The renderer lets go of the scene
  // before the scene is destroyed, and the context it was created on goes last.
  if (renderer_) renderer_->Detach();
  renderer_.reset();
  scene_.reset();
  context_.reset();
}

SceneObject& PictureTest::AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh,
                                  std::shared_ptr<Material> material, Vector3 position) {
  SceneObject& o = scene_->CreateObject(name);
  o.transform().SetPosition(position);
  o.AddComponent<MeshFilter>().sharedMesh = std::move(mesh);
  o.AddComponent<MeshRenderer>().SetSharedMaterial(std::move(material));
  return o;
}

Camera& PictureTest::TopDownCamera(float halfHeight, Color background) {
  SceneObject& o = scene_->CreateObject("Camera2D");
  o.transform().SetPosition({0, 20, 0});
  // A pitch of 90 degrees points the camera down. From y = 20, with the clip planes below, it
  // covers heights from 19.9 to -80.
  o.transform().SetEulerAngles({90, 0, 0});
  Camera& c = o.AddComponent<Camera>();
  c.orthographic = true;
  c.orthographicSize = halfHeight;
  c.nearClipPlane = 0.1f;
  c.farClipPlane = 100;
  c.backgroundColor = background;
  scene_->SetMainCamera(&c);
  return c;
}

Camera& PictureTest::LookingCamera(Vector3 position, Vector3 target, Color background) {
  SceneObject& o = scene_->CreateObject("Camera3D");
  o.transform().SetPosition(position);
  o.transform().LookAt(target);
  Camera& c = o.AddComponent<Camera>();
  c.fieldOfView = 40;
  c.backgroundColor = background;
  scene_->SetMainCamera(&c);
  return c;
}

Light& PictureTest::AddLight(LightType type, Vector3 position, Vector3 forward, Color color, float intensity) {
  SceneObject& o = scene_->CreateObject("Light");
  o.transform().SetPosition(position);
  o.transform().SetForward(forward);
  Light& l = o.AddComponent<Light>();
  l.type = type;
  l.color = color;
  l.intensity = intensity;
  return l;
}

RgbaImage PictureTest::Frame() {
  scene_->Step(1.0f / 30);
  return ReadPixels(*context_);
}

Color32 PictureTest::PixelAt(const RgbaImage& image, const Camera& camera, Vector3 world) const {
  const Vector3 s = camera.WorldToScreenPoint(world);
  // The casts drop the fraction: 102.4 reads pixel 102.
  return image.At(static_cast<int>(s.x), static_cast<int>(s.y));
}

}  // namespace engine::test
