// A headless GL context, a scene and a renderer for picture tests, plus small scene builders.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/light.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene.h"

namespace engine::test {

// A unit box with outward, clockwise-from-outside faces and face normals.
std::shared_ptr<Mesh> BoxMesh(Vector3 size = Vector3::one);
// A flat quad on the XZ plane (facing up), size x size, centred at the origin.
std::shared_ptr<Mesh> FloorMesh(float width, float depth);

std::shared_ptr<Material> LitMaterial(Color color);
std::shared_ptr<Material> UnlitMaterial(Color color, int queue = render_queue::kGeometry);

// Luminance 0..255.
float Luma(Color32 c);

class PictureTest : public ::testing::Test {
 protected:
  static constexpr int kSize = 128;

  void SetUp() override;
  void TearDown() override;

  // An object with a mesh renderer.
  SceneObject& AddMesh(const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                       Vector3 position = {});
  // A camera straight above, looking down (x right, z up on screen), orthographic.
  Camera& TopDownCamera(float halfHeight = 5, Color background = Color::white);
  // A perspective camera at `position` looking at `target`.
  Camera& LookingCamera(Vector3 position, Vector3 target, Color background = Color::black);
  Light& AddLight(LightType type, Vector3 position, Vector3 forward, Color color = Color::white, float intensity = 1);

  // Steps a frame (the renderer is attached) and reads the picture back.
  RgbaImage Frame();
  // Pixel of a world point through `camera`.
  Color32 PixelAt(const RgbaImage& image, const Camera& camera, Vector3 world) const;

  std::unique_ptr<HeadlessContext> context_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace engine::test
