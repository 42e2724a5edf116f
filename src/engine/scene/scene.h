// The scene: owner of every object, the frame loop and the per-scene settings.
//
// Main thread only. One scene per app and one per test. Nothing global survives a scene: objects, components,
// frame hooks and log hooks added through the scene go with it, the main-thread queue is cleared
// when it is destroyed, and class-wide instances kept as static Ref<T> read null afterwards.
//
// The frame, Scene::Step(dt), in this order:
//   1. clock: frameCount + 1, time += dt, deltaTime = dt; when the installed engine clock is a
//      ManualClock it is advanced by dt (so queue delays, routines and tweens see the same time);
//   2. Start of components that became active and enabled since the last start phase;
//   3. fixed ticks: FixedUpdate once per fixedDeltaTime accumulated (at most maximumDeltaTime of
//      catch-up per frame);
//   4. the main-thread queue is drained;
//   5. Input hooks;
//   6. Update, then LateUpdate, by update order and registration;
//   7. Routines hooks (routines, then tweens, as they register);
//   8. Layout hooks;  9. Render hooks;  10. AfterFrame hooks;
//   11. end-of-frame destroys.
// Nothing waits on real time: tests drive the same loop step by step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Camera;
class Collider;
class Light;
class Renderer;

// Layer conventions: layer 2 is left out of ray casts unless asked for.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct FrameTime {
  int64_t frameCount = 0;
  double time = 0;                   // seconds of frames stepped so far
  float deltaTime = 0;               // the last step's dt
  double realtimeSinceStartup = 0;   // engine clock seconds since the scene was made
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// The screen the scene draws to, in pixels. The desktop window or the host sets it.
struct ScreenInfo {
  int width = 1080;
  int height = 2340;
  float dpi = 440;
  ScreenOrientation orientation = ScreenOrientation::Portrait;
};

struct QualityInfo {
  int level = 2;  // 0 lowest
  int targetFrameRate = 60;
};

// Ambient light and fog-free scene lighting values.
struct RenderSettings {
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};
  float ambientIntensity = 1;
};

enum class FramePhase { Input, Routines, Layout, Render, AfterFrame };

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The most recently made scene that still exists, or null.
  static Scene* Current();

  // ---- Objects
  // A new active object under `parent` (null: at the root), placed at the parent's origin.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  // True when `object` is one of this scene's objects and not yet destroyed (pending counts).
  bool Owns(const SceneObject* object) const;
  // Root objects by exact name, then depth first below them (active ones only unless asked).
  SceneObject* Find(std::string_view name, bool includeInactive = false);
  // All components of exactly type T, roots in order, depth first.
  template <class T>
  std::vector<T*> FindComponents(bool includeInactive = false) {
    std::vector<T*> out;
    for (SceneObject* r : roots_)
      for (T* c : r->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
  }

  // End-of-frame destruction; the object leaves its parent's children at once. Null, foreign,
  // already destroyed or already pending objects are ignored.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Destroys now, with the same callbacks; for teardown paths that cannot wait for the frame's end.
  // The same targets are ignored as for Destroy.
  void DestroyImmediate(SceneObject* object);
  void DestroyImmediate(Component* component);

  // ---- Frame loop
  void Step(float dt);
  const FrameTime& time() const { return time_; }
  void SetFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt > 0 ? dt : time_.fixedDeltaTime; }
  // Runs `hook` every frame at `phase`, in the order added. Returns an id for RemoveFrameHook.
  // A hook removed while hooks run is not called again, nor is one added then until next frame.
  int64_t AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int64_t id);

  // ---- Settings
  ScreenInfo screen;
  QualityInfo quality;
  RenderSettings renderSettings;

  // The camera screen queries use. Null when unset, destroyed, or not active and enabled.
  Camera* mainCamera() const;
  // Null clears it.
  void SetMainCamera(Camera* camera);
  // Cameras, colliders, lights and renderers currently in the scene (any state), in creation
  // order; kept as components are added and destroyed, so reading them costs nothing.
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Collider*>& colliders() const { return colliders_; }
  const std::vector<Light*>& lights() const { return lights_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }

  // Counts changes of what the scene shows: a transform moved, turned or scaled (to a different
  // value), an object re-parented, (de)activated or moved to another layer, a component added,
  // enabled, disabled or destroyed. Caches keyed on it (the sun's shadow map) stay valid while it
  // stays. Edits of a component's plain fields are not counted: readers check those themselves.
  uint64_t changeCount() const { return changes_; }
  void NoteChange() { ++changes_; }

  // A log hook removed when the scene is destroyed.
  int64_t AddLogHook(LogHook hook);
  // Repeatable runs: seeds Random::Shared() and the GUID source; GUIDs go back to random ones when
  // the scene is destroyed.
  void SeedForTests(uint64_t seed);

 private:
  friend class SceneObject;
  friend class Component;

  struct Ticker {
    int order;
    uint64_t seq;
    Component* component;
  };
  struct Hook {
    int64_t id;
    FramePhase phase;
    // Shared so that running a hook (which may remove itself) copies a pointer, not the function.
    std::shared_ptr<std::function<void()>> fn;
  };

  void Register(Component& c);
  void Unregister(Component& c);
  void RefreshActive(SceneObject& o);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void RunStarts();
  void RunTicks(void (Component::*fn)());
  void RunHooks(FramePhase phase);
  void FlushDestroys();
  void DestroyNow(SceneObject& o);
  void DestroyNow(Component& c);
  void DestroyAll();
  template <class F>
  void Guard(Component& c, const char* what, F&& f);

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  std::vector<Ticker> tickers_;
  std::vector<Ticker> newTickers_;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<SceneObject>> pendingObjectDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  std::vector<Hook> hooks_;
  std::vector<Camera*> cameras_;
  std::vector<Collider*> colliders_;
  std::vector<Light*> lights_;
  std::vector<Renderer*> renderers_;
  uint64_t changes_ = 0;
  std::vector<int64_t> logHooks_;
  Ref<Camera> mainCamera_;
  FrameTime time_;
  double startSeconds_ = 0;
  double fixedAccumulator_ = 0;
  uint64_t nextSeq_ = 0;
  int64_t nextHookId_ = 1;
  bool tearingDown_ = false;
  bool seededGuids_ = false;
};

// Destroys at the end of the frame; null or dead targets are ignored. The object leaves its
// parent at once. Prefer Refs to raw pointers for targets that may be dead: a raw pointer is only
// recognised as dead until its address is reused.
void DestroyUniversal(SceneObject* object);
void DestroyUniversal(Component* component);
template <class T>
void DestroyUniversal(const Ref<T>& ref) {
  DestroyUniversal(ref.get());
}

}  // namespace engine
