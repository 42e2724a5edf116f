/*
 * Times input handling through whole scene steps, with scripted fingers in place of a touch
 * screen. Each benchmark installs its finger source on the scene's Touch before the loop, then
 * sets the fingers and steps once per iteration. The figures therefore include the rest of the
 * step as well as the touch work.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/clock.h"
#include "engine/scene/camera.h"
#include "engine/scene/physics.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/selection.h"
#include "engine/touch/touch.h"

namespace engine {
namespace {

// A frame's input step with two fingers moving (a pinch in progress).
void BM_TouchFrameTwoFingers(benchmark::State& state) {
  ScopedManualClock clock;
  Scene scene;
  auto fingers = std::make_shared<ScriptedFingers>();
  Touch::Of(scene).SetSource(fingers);
  float d = 100;
  for (auto _ : state) {
    fingers->Pinch({500, 500}, d);
    // The distance climbs by 1 a frame from 100 to 401, then drops back to 100, so the fingers
    // move in every frame.
    d = d > 400 ? 100 : d + 1;
    scene.Step(1.0f / 60);
  }
}
BENCHMARK(BM_TouchFrameTwoFingers);

// A tap that a selector resolves over N box colliders (a floor with many elements).
void BM_TapSelect(benchmark::State& state) {
  ScopedManualClock clock;
  Scene scene;
  scene.screen.width = scene.screen.height = 1000;
  SceneObject& cam = scene.CreateObject("Camera");
  cam.transform().SetPosition({0, 0, -10});
  auto& camera = cam.AddComponent<Camera>();
  camera.orthographic = true;
  scene.SetMainCamera(&camera);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    SceneObject& o = scene.CreateObject("e");
    // The grid has 100 places, so with 1,000 boxes ten share each one. The tap at the screen's
    // centre looks down x = y = 0, where box 55 stands, and also 155, 255 and so on in the larger
    // run.
    o.transform().SetPosition({static_cast<float>(i % 10) - 5, static_cast<float>(i / 10 % 10) - 5, 0});
    o.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    o.AddComponent<FingerSelectable>();
  }
  scene.CreateObject("Selector").AddComponent<FingerSelector>();
  auto fingers = std::make_shared<ScriptedFingers>();
  Touch::Of(scene).SetSource(fingers);
  for (auto _ : state) {
    // Down and up both come before the one step, so every iteration is a complete tap.
    fingers->Down(0, {500, 500});
    fingers->Up(0);
    scene.Step(1.0f / 60);
  }
}
BENCHMARK(BM_TapSelect)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace engine
