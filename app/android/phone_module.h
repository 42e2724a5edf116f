// The phone's start-up: what the host app's render view reaches through the glue's
// com.quill3d.bridge.QuillModule (java/glue). It builds the same QuillModuleScene quill-desktop
// builds, on the Android adapters instead of the fake host, and runs its frames on the host's
// render surface.
//
//   onSurfaceCreated(dataFolder)  first call: a new engine scene and the module scene, whose host
//                                 start-up is InitAndroidInterface (the host objects, the adapters,
//                                 the command receiver handed over) and whose archive opens from the
//                                 host's "mainBundlePath"; every call: the renderer made anew in the
//                                 context current now (a lost context took the old one's objects)
//   onSurfaceChanged(w, h)        the surface's and the screen's size (and so the orientation)
//   onDrawFrame()                 one Scene::Step: the queue of host commands and answers, the
//                                 module's update, drawing into the framebuffer the host has bound
//   onPause(), onResume()         the application's pause and resume, as the controller hears them
//   onDestroy()                   teardown (the controller's reports), then the scene and the GL
//                                 objects go; a later onSurfaceCreated starts again
//   onTouch(pointer, phase, x, y) one pointer's down, move, up or cancel in view pixels, from any
//                                 thread (the host's UI thread); the next frame reads it
//
// The thread that calls onSurfaceCreated is the module's main thread from then on. A pause or resume
// that arrives on another thread is queued and runs at the start of the next frame, a teardown
// from another thread ends the module at the next frame instead of drawing it; a frame or a
// surface change from another thread is dropped with a log line (its GL context is not current
// there). No call throws into Java.
#pragma once

#include <jni.h>

#include <filesystem>
#include <string>

namespace engine {
class RenderContext;
class Scene;
class SceneRenderer;
}  // namespace engine

namespace quill {
class QuillModuleScene;
}

namespace quill::android {

inline constexpr const char* kQuillModuleClass = "com.quill3d.bridge.QuillModule";

// Registers the natives of com.quill3d.bridge.QuillModule. False (logged) without a VM or the
// class; calling it again is harmless. JNI_OnLoad calls it after the bridge's glue.
bool InstallModuleEntry();

// The running module, for the phone's own diagnostics and the tests; main thread only. Every
// pointer is null before the first onSurfaceCreated and after onDestroy.
struct PhoneModuleView {
  engine::Scene* scene = nullptr;
  QuillModuleScene* module = nullptr;
  engine::SceneRenderer* renderer = nullptr;
  const engine::RenderContext* surface = nullptr;
  std::filesystem::path dataFolder;
};
PhoneModuleView RunningPhoneModule();

}  // namespace quill::android
