#include "phone_module.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "host_surface.h"
#include "host_touches.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/main_thread_queue.h"
#include "engine/jni/jstrings.h"
#include "engine/jni/jvm.h"
#include "engine/jni/refs.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/application.h"
#include "engine/scene/scene.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#include "host/android/android_host.h"
#include "module/quill_module_scene.h"

namespace quill::android {

namespace {

// A frame after a long stall (a debugger, the host holding its render thread) counts as this long,
// so tweens and timers do not jump.
constexpr double kLongestFrame = 0.25;
// The step of a frame when the engine clock is a manual one (it moves only with the frames).
constexpr float kManualClockFrame = 1.0f / 30;

struct PhoneModule {
  // Read by the host's other threads too; the rest is the main thread's.
  std::atomic<std::thread::id> mainThread;
  std::atomic<bool> live{false};  // a module is built
  std::filesystem::path dataFolder;
  std::unique_ptr<engine::Scene> scene;
  std::unique_ptr<QuillModuleScene> module;
  std::unique_ptr<HostSurface> surface;
  std::unique_ptr<engine::SceneRenderer> renderer;
  double lastFrame = -1;
  std::atomic<bool> destroyRequested{false};  // onDestroy from another thread
};

// Main thread only (the render thread), like everything the module holds.
PhoneModule gPhone;

// The view's touches come on the host's UI thread at any time, so their source lives for the
// process.
const std::shared_ptr<HostTouches>& Touches() {
  static const std::shared_ptr<HostTouches> touches = std::make_shared<HostTouches>();
  return touches;
}

bool OnCurrentThread() { return std::this_thread::get_id() == gPhone.mainThread.load(); }

bool OnMainThread(const char* what) {
  if (gPhone.live.load() && !OnCurrentThread()) {
    engine::LogError(std::string("QuillModule.") + what + ": not on the module's render thread, dropped");
    return false;
  }
  return true;
}

// A lifecycle call from another thread waits for the next frame on the main thread.
template <class F>
void OnMainThreadOrQueued(F&& call) {
  if (!gPhone.live.load() || OnCurrentThread()) {
    call();
    return;
  }
  engine::MainThreadQueue::Instance().Enqueue(std::forward<F>(call));
}

void SetScreen(engine::Scene& scene, int width, int height) {
  scene.screen.width = width;
  scene.screen.height = height;
  scene.screen.orientation =
      width > height ? engine::ScreenOrientation::LandscapeLeft : engine::ScreenOrientation::Portrait;
}

// The host's start-up for the module scene: the Android adapters over the host objects. The host
// names the archive's folder; an empty one keeps the folder the scene was given.
bool InitHostInterface(std::string& mainBundlePath) {
  const AndroidHostObjects objects = InitAndroidInterface();
  if (!objects.mainBundlePath.empty()) mainBundlePath = objects.mainBundlePath;
  return objects.quillEngineMgr && objects.androidProxy;
}

void BuildModule(const std::string& dataFolder) {
  gPhone.mainThread.store(std::this_thread::get_id());
  gPhone.dataFolder = dataFolder;
  if (!dataFolder.empty()) {
    engine::CreateFolders(dataFolder);
    engine::SetDataFolder(dataFolder);
    engine::SetCacheFolder((gPhone.dataFolder / "cache").string());
  } else {
    engine::LogError("QuillModule.onSurfaceCreated: no data folder; the module keeps nothing across starts");
  }
  engine::Application::Reset();
  gPhone.scene = std::make_unique<engine::Scene>();
  SetScreen(*gPhone.scene, gPhone.surface->width(), gPhone.surface->height());
  QuillModuleOptions options;
  options.dataFolder = gPhone.dataFolder;
  options.initHostInterface = InitHostInterface;
  gPhone.module = std::make_unique<QuillModuleScene>(*gPhone.scene, std::move(options));
  Touches()->Clear();
  Touches()->SetViewHeight(gPhone.surface->height());
  engine::Touch::Of(*gPhone.scene).SetSource(Touches());
  gPhone.lastFrame = -1;
  gPhone.live.store(true);
}

void DropRenderer() {
  if (!gPhone.renderer) return;
  gPhone.renderer->Detach();
  gPhone.renderer.reset();
}

bool MakeRenderer() {
  DropRenderer();
  gPhone.renderer = engine::SceneRenderer::Create(*gPhone.surface);
  if (!gPhone.renderer) {
    engine::LogError("QuillModule.onSurfaceCreated: the renderer cannot start on this context");
    return false;
  }
  gPhone.renderer->SetUiSource(engine::BuildUiDrawList);
  gPhone.renderer->groupAlpha = engine::GroupAlpha;
  gPhone.renderer->Attach(*gPhone.scene);
  return true;
}

void Destroy() {
  gPhone.destroyRequested.store(false);
  if (!gPhone.scene) return;
  gPhone.live.store(false);
  gPhone.module->Leave();
  // GL objects go while the host's context is still current, before the scene they draw.
  DropRenderer();
  gPhone.module.reset();
  gPhone.scene.reset();
  gPhone.surface.reset();
  engine::Application::Reset();
}

bool OnSurfaceCreated(const std::string& dataFolder) {
  // A new surface may come on a new render thread (the host's view was made again).
  if (gPhone.scene) gPhone.mainThread.store(std::this_thread::get_id());
  // A context that was lost took the old renderer's GL objects with it; deleting their names in the
  // new one, before it holds any, does nothing. Then a fresh surface and renderer.
  DropRenderer();
  gPhone.surface = std::make_unique<HostSurface>();
  if (!gPhone.scene) BuildModule(dataFolder);
  return MakeRenderer();
}

void OnSurfaceChanged(int width, int height) {
  if (!OnMainThread("onSurfaceChanged") || !gPhone.surface) return;
  gPhone.surface->Resize(width, height);
  Touches()->SetViewHeight(gPhone.surface->height());
  if (gPhone.scene) SetScreen(*gPhone.scene, gPhone.surface->width(), gPhone.surface->height());
}

void OnDrawFrame() {
  if (!gPhone.scene || !OnMainThread("onDrawFrame")) return;
  if (gPhone.destroyRequested.load()) {
    Destroy();
    return;
  }
  engine::Clock& clock = engine::GetClock();
  float dt = kManualClockFrame;
  if (clock.IsReal()) {
    const double now = clock.Seconds();
    dt = gPhone.lastFrame < 0 ? kManualClockFrame
                              : static_cast<float>(std::clamp(now - gPhone.lastFrame, 0.0, kLongestFrame));
    gPhone.lastFrame = now;
  }
  if (gPhone.surface) gPhone.surface->TakeBoundFramebuffer();
  gPhone.scene->Step(dt);
  if (gPhone.renderer && gPhone.surface) gPhone.surface->Present();
}

void OnPause() {
  OnMainThreadOrQueued([] {
    if (gPhone.scene) engine::Application::SetPaused(true);
  });
}

void OnResume() {
  OnMainThreadOrQueued([] {
    if (gPhone.scene) engine::Application::SetPaused(false);
  });
}

void OnDestroy() {
  if (!gPhone.live.load() || OnCurrentThread()) {
    Destroy();
    return;
  }
  // Never from inside a frame: the next frame ends the module instead of drawing.
  gPhone.destroyRequested.store(true);
}

// ---- The natives (no C++ exception may cross into Java) ------------------------------------------

template <class F>
void Guarded(const char* what, F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    engine::LogError(std::string("QuillModule.") + what + ": " + e.what());
  } catch (...) {
    engine::LogError(std::string("QuillModule.") + what + ": unknown failure");
  }
}

jboolean NativeSurfaceCreated(JNIEnv* env, jclass, jstring dataFolder) {
  bool ok = false;
  Guarded("onSurfaceCreated", [&] { ok = OnSurfaceCreated(engine::jni::FromJavaString(env, dataFolder)); });
  return ok ? JNI_TRUE : JNI_FALSE;
}
void NativeSurfaceChanged(JNIEnv*, jclass, jint width, jint height) {
  Guarded("onSurfaceChanged", [&] { OnSurfaceChanged(width, height); });
}
void NativeDrawFrame(JNIEnv*, jclass) { Guarded("onDrawFrame", [] { OnDrawFrame(); }); }
void NativePause(JNIEnv*, jclass) { Guarded("onPause", [] { OnPause(); }); }
void NativeResume(JNIEnv*, jclass) { Guarded("onResume", [] { OnResume(); }); }
void NativeDestroy(JNIEnv*, jclass) { Guarded("onDestroy", [] { OnDestroy(); }); }
void NativeTouch(JNIEnv*, jclass, jint pointerId, jint phase, jfloat x, jfloat y) {
  Guarded("onTouch", [&] { Touches()->Add(pointerId, phase, x, y); });
}

}  // namespace

bool InstallModuleEntry() {
  JNIEnv* env = engine::jni::Env();
  if (!env) {
    engine::LogError("QuillModule not installed: no Java VM");
    return false;
  }
  const engine::jni::GlobalRef cls = engine::jni::FindAppClass(env, kQuillModuleClass);
  if (!cls) return false;
  const auto method = [](const char* name, const char* signature, auto* fn) {
    return JNINativeMethod{const_cast<char*>(name), const_cast<char*>(signature), reinterpret_cast<void*>(fn)};
  };
  const JNINativeMethod methods[] = {
      method("onSurfaceCreated", "(Ljava/lang/String;)Z", &NativeSurfaceCreated),
      method("onSurfaceChanged", "(II)V", &NativeSurfaceChanged),
      method("onDrawFrame", "()V", &NativeDrawFrame),
      method("onPause", "()V", &NativePause),
      method("onResume", "()V", &NativeResume),
      method("onDestroy", "()V", &NativeDestroy),
      method("onTouch", "(IIFF)V", &NativeTouch),
  };
  if (env->RegisterNatives(cls.cls(), methods, static_cast<jint>(std::size(methods))) != JNI_OK) {
    engine::jni::ClearException(env, "RegisterNatives QuillModule");
    return false;
  }
  return true;
}

PhoneModuleView RunningPhoneModule() {
  return {gPhone.scene.get(), gPhone.module.get(), gPhone.renderer.get(), gPhone.surface.get(), gPhone.dataFolder};
}

}  // namespace quill::android
