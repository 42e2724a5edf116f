// quill-desktop: the module on the built-in fake host, in a window when a display exists and
// headless (EGL, no display) otherwise. See --help.
#include <GLFW/glfw3.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "desktop/frame_pacer.h"
#include "desktop/finger_taps.h"
#include "desktop/keyboard.h"
#include "desktop/log_gate.h"
#include "desktop/options.h"
#include "desktop/pages.h"
#include "desktop/script.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"
#include "engine/touch/finger_sources.h"
#include "engine/scene/camera.h"
#include "engine/touch/touch.h"
#ifdef QUILL_HAS_WIDGETS
#include "engine/widgets/canvas.h"
#include "engine/widgets/draw_list.h"
#endif
#ifdef QUILL_HAS_FAKEHOST
#include "app_controller/app_controller.h"
#include "floor_scene/floor_displayer.h"
#include "host/desktop/desktop_host.h"
#include "module/quill_module_scene.h"
#include "host/desktop/startup_traffic.h"
#include "services/zent_logger.h"
#endif

namespace quill::desktop {
namespace {

using namespace engine;

constexpr float kHeadlessDt = 1.0f / 30.0f;
// A plain headless run waits for the start-up's first floor at most this long (frames of kHeadlessDt).
constexpr int kStartupFrameLimit = 30 * 30;

std::filesystem::path DataFolderFor(const Options& o) {
#ifdef QUILL_HAS_FAKEHOST
  return ResolveDataFolder(o.data);
#else
  return o.data.value_or(std::filesystem::current_path() / "quill-data");
#endif
}

std::optional<std::vector<ScriptStep>> LoadScript(const Options& o) {
  if (!o.script) return std::vector<ScriptStep>{};
  std::error_code ec;
  if (std::filesystem::is_directory(*o.script, ec)) {
    std::fprintf(stderr, "quill-desktop: the script %s is a folder, not a file\n", o.script->c_str());
    return std::nullopt;
  }
  std::ifstream in(*o.script, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    std::fprintf(stderr, "quill-desktop: cannot read the script %s: %s\n", o.script->c_str(), std::strerror(errno));
    return std::nullopt;
  }
  ParsedScript parsed = ParseScript(text.str());
  if (!parsed.errors.empty()) {
    for (const ScriptError& e : parsed.errors)
      std::fprintf(stderr, "quill-desktop: %s:%d: %s\n", o.script->c_str(), e.line, e.message.c_str());
    std::fprintf(stderr, "quill-desktop: the script has %zu line%s that do not parse; nothing was run\n",
                 parsed.errors.size(), parsed.errors.size() == 1 ? "" : "s");
    return std::nullopt;
  }
  return std::move(parsed.steps);
}

// The data folder must be a folder we can write in; it is made when missing. Nothing else is
// written before this holds.
bool UsableDataFolder(const std::filesystem::path& data) {
  std::error_code ec;
  const auto status = std::filesystem::status(data, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    std::fprintf(stderr, "quill-desktop: the data folder %s is not a folder\n", data.c_str());
    return false;
  }
  if (!std::filesystem::exists(status)) {
    std::filesystem::create_directories(data, ec);
    if (ec || !std::filesystem::is_directory(data)) {
      std::fprintf(stderr, "quill-desktop: cannot make the data folder %s: %s\n", data.c_str(),
                   (ec ? ec.message() : std::string("not made")).c_str());
      return false;
    }
  }
  if (::access(data.c_str(), W_OK | X_OK) != 0) {
    std::fprintf(stderr, "quill-desktop: cannot write in the data folder %s: %s\n", data.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

// Everything a run shares, window or headless.
struct App {
  Options options;
  std::filesystem::path shots;
  Scene scene;
  std::unique_ptr<Archive> archive;
  std::unique_ptr<SceneRenderer> renderer;
  std::unique_ptr<DesktopPage> page;
  int shotsWritten = 0;
  LogGate* logGate = nullptr;  // since the program started
  bool moduleLeft = false;     // the host's Back ended the module: the screen is cleared
  bool failed = false;         // a runner's expectation (the log gate) failed
  ScriptOutcome outcome;       // how the script ended

  bool Start(RenderContext& context) {
    scene.screen.width = options.width;
    scene.screen.height = options.height;
    archive = Archive::Open(kBuiltMainBundlePath);
    if (!archive) WriteLog(LogType::Warning, "quill-desktop: no resource archive; plain materials stand in");
    const auto [name, args] = SplitPageSpec(options.page);
    PageEnv env{scene, archive.get(), options};
    page = (*FindPage(name))(env, args);
    if (!page) return false;
    renderer = SceneRenderer::Create(context);
    if (!renderer) return false;
    renderer->SetUiSource([this](Scene& s, std::vector<UiCanvasDraw>& out) {
#ifdef QUILL_HAS_WIDGETS
      BuildUiDrawList(s, out);  // the widget layer's canvases
#else
      out.clear();
#endif
      if (moduleLeft) {
        out.clear();
        return;
      }
      if (page) page->AppendUi(out);
    });
#ifdef QUILL_HAS_WIDGETS
    renderer->groupAlpha = GroupAlpha;
#endif
    renderer->Attach(scene);
    return true;
  }

  void Shot(const RenderContext& context, const std::string& name) {
    const auto path = shots / (name + ".png");
    if (page) page->BeforeShot(name);
    if (WritePng(path, ReadPixels(context))) {
      std::printf("screenshot %s\n", path.c_str());
      ++shotsWritten;
    }
  }

  // GL objects go before their context does.
  void Stop() {
    if (page) page->Stop();
    if (!renderer) return;
    renderer->Detach();
    renderer.reset();
  }

  void Back() {
    WriteLog(LogType::Log, "quill-desktop: Back");
    if (page) page->Back();
    // Once the host has ended the module nothing of it stays frozen on the screen: no UI and no
    // camera, so the screen is cleared.
#ifdef QUILL_HAS_FAKEHOST
    QuillModuleScene* module = page ? page->moduleScene() : nullptr;
    if (!moduleLeft && module && !module->controller()) {
      moduleLeft = true;
      for (Camera* camera : scene.cameras())
        if (camera) camera->SetEnabled(false);
      WriteLog(LogType::Log, "quill-desktop: the module has left; the screen is cleared");
    }
#endif
  }

  // The module's start-up has shown its first floor: the host's context answered, the building
  // loaded, the selected floor's view built and showing on the dashboard. True at once for pages
  // without the module or runs without a host (nothing would answer).
  bool StartupShown() const {
#ifdef QUILL_HAS_FAKEHOST
    if (!options.startHost) return true;
    QuillModuleScene* module = page ? page->moduleScene() : nullptr;
    if (!module) return true;
    AppController* c = module->controller();
    if (!c) return true;
    const auto& building = c->abstractLayer.buildingModel();
    const auto& views = c->floorDisplayers();
    if (!building || building->selectedFloorIndex < 0 || building->selectedFloorIndex >= static_cast<int>(views.size()))
      return false;
    const FloorDisplayer* view = views[static_cast<size_t>(building->selectedFloorIndex)];
    return view && view->gameObject().activeInHierarchy() && AppController::CurrentPage() == Page::Main;
#else
    return true;
#endif
  }

  bool Command(const std::vector<std::string>& words) {
    if (words.size() == 2 && words[0] == "expect" && words[1] == "clean") {
      if (!logGate || !logGate->Check()) failed = true;
      return true;
    }
    return page && page->Command(words);
  }

  // The script's outcome (told on stderr) and the page's checks, as the program's exit status.
  int ExitCode() const {
    if (outcome.status != 0) return outcome.status;
    return failed || (page && page->ExitCode() != 0) ? 1 : 0;
  }

  void Played(ScriptOutcome o) {
    outcome = std::move(o);
    if (outcome.status == 0) return;
    std::fprintf(stderr, "quill-desktop: %s:%d: %s; the run stops\n",
                 options.script ? options.script->c_str() : "script", outcome.line, outcome.message.c_str());
  }

  ScriptHooks Hooks(std::function<void()> frame, const RenderContext& context) {
    return {std::move(frame), [this, &context](const std::string& name) { Shot(context, name); }, [this] { Back(); },
            [this](const std::string& text) { UiSystem::Of(scene).TypeText(text); },
            [this](engine::UiKey key) { UiSystem::Of(scene).PressKey(key); },
            [this](const std::vector<std::string>& words) { return Command(words); },
            [this] { return page ? page->TakeTap() : std::nullopt; },
            [this](const std::string& name) { return FindFingerTarget(scene, name); },
            [this](engine::Vector2 metres) { return page ? page->PlanPoint(metres) : std::nullopt; }};
  }
};

int RunHeadless(App& app, const std::vector<ScriptStep>& script) {
  auto context = HeadlessContext::Create(app.options.width, app.options.height);
  if (!context) return 1;
  ScopedManualClock clock;  // repeatable runs: every frame is exactly kHeadlessDt
  if (!app.Start(*context)) {
    app.Stop();
    return 1;
  }
  auto fingers = std::make_shared<ScriptedFingers>();
  Touch::Of(app.scene).SetSource(fingers);
  // Headless runs flat out with the fixed step; each frame is timed all the same.
  FramePacer pacer;
  auto step = [&] {
    pacer.BeginFrame();
    app.scene.Step(kHeadlessDt);
    pacer.EndFrame();
  };
  app.Played(PlayScript(script, *fingers, app.Hooks(step, *context), kHeadlessDt));
  int frames = app.outcome.frames;
  // A stopped run keeps its last frame as it was, for the picture of what stopped it.
  const int wanted = app.outcome.status != 0 ? 0 : app.options.frames >= 0 ? app.options.frames : (script.empty() ? 3 : 0);
  for (; frames < wanted; ++frames) step();
  // Plain runs (no script, no --frames) shoot what the start-up shows: they go on until the
  // first floor is on the dashboard, then a few frames more for its layout and icons.
  if (app.outcome.status == 0 && app.options.frames < 0 && script.empty()) {
    int waited = 0;
    for (; !app.StartupShown() && waited < kStartupFrameLimit; ++waited, ++frames) step();
    if (!app.StartupShown())
      WriteLog(LogType::Warning, "quill-desktop: the start-up showed no floor within 30 s; the screenshot shows what is there");
    for (int i = 0; i < 3; ++i, ++frames) step();
  }
  if (frames == 0) step();  // something to show
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d", std::max(frames, 1));
  app.Shot(*context, name);
  const RenderStats& s = app.renderer->lastStats();
  std::printf("headless: %d frames at %dx%d, %d draw calls, %.1f ms last frame; screenshots in %s\n",
              std::max(frames, 1), app.options.width, app.options.height, s.drawCalls, s.milliseconds,
              app.shots.c_str());
  std::printf("frame times: %s\n", pacer.Summary().c_str());
  app.Stop();
  return app.ExitCode();
}

struct WindowInput {
  std::shared_ptr<MouseFingers> mouse = std::make_shared<MouseFingers>();
  App* app = nullptr;
  bool back = false;
};

int RunWindow(App& app, std::unique_ptr<WindowContext> window, const std::vector<ScriptStep>& script) {
  if (!app.Start(*window)) {
    app.Stop();
    return 1;
  }
  WindowInput input;
  input.app = &app;
  GLFWwindow* w = window->window();
  glfwSetWindowUserPointer(w, &input);
  glfwSetScrollCallback(w, [](GLFWwindow* win, double, double dy) {
    auto* in = static_cast<WindowInput*>(glfwGetWindowUserPointer(win));
    if (in->app->page && in->app->page->Wheel(static_cast<float>(dy))) return;
    in->mouse->AddWheel(static_cast<float>(dy));
  });
  glfwSetKeyCallback(w, [](GLFWwindow* win, int key, int, int action, int mods) {
    auto* in = static_cast<WindowInput*>(glfwGetWindowUserPointer(win));
    if (action == GLFW_RELEASE) return;
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS) {
      in->back = true;
      return;
    }
    // Editing keys (held ones repeat) go to the focused input field; pages still see every key.
    if (const auto uiKey = UiKeyForGlfwKey(key)) UiSystem::Of(in->app->scene).PressKey(*uiKey);
    if (in->app->page) in->app->page->Key(key, mods);
  });
  glfwSetCharCallback(w, [](GLFWwindow* win, unsigned int codepoint) {
    auto* in = static_cast<WindowInput*>(glfwGetWindowUserPointer(win));
    const std::string text = TypedCharToUtf8(codepoint);
    if (!text.empty()) UiSystem::Of(in->app->scene).TypeText(text);
  });
  Touch& touch = Touch::Of(app.scene);
  auto present = [&] {
    window->Present();
    glfwPollEvents();
  };
  if (!script.empty()) {
    auto fingers = std::make_shared<ScriptedFingers>();
    touch.SetSource(fingers);
    app.Played(PlayScript(script, *fingers,
                          app.Hooks(
                              [&] {
                                app.scene.Step(kHeadlessDt);
                                present();
                              },
                              *window),
                          kHeadlessDt));
  }
  touch.SetSource(input.mouse);
  double last = glfwGetTime();
  // --frames in a window: run that many frames, keep the last one as a screenshot, and quit.
  int framesLeft = app.options.frames;
  FramePacer pacer;
  while (!window->shouldClose() && framesLeft != 0) {
    // No faster than the scene's target frame rate.
    pacer.WaitForNextFrame(app.scene.quality.targetFrameRate);
    pacer.BeginFrame();
    glfwPollEvents();
    int ww = 1, wh = 1;
    glfwGetWindowSize(w, &ww, &wh);
    double mx = 0, my = 0;
    glfwGetCursorPos(w, &mx, &my);
    // Window points run from the top left; screen points from the bottom left, in screen pixels.
    const float sx = static_cast<float>(app.options.width) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(app.options.height) / static_cast<float>(std::max(wh, 1));
    input.mouse->SetPointer({static_cast<float>(mx) * sx, static_cast<float>(wh - my) * sy});
    input.mouse->SetButtons(glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_LEFT) == GLFW_PRESS,
                            glfwGetMouseButton(w, GLFW_MOUSE_BUTTON_RIGHT) == GLFW_PRESS);
    if (input.back) {
      input.back = false;
      app.Back();
    }
    const double now = glfwGetTime();
    app.scene.Step(static_cast<float>(std::min(now - last, 0.1)));
    last = now;
    if (framesLeft > 0 && --framesLeft == 0) app.Shot(*window, "frame-" + std::to_string(app.options.frames));
    window->Present();
    pacer.EndFrame();
  }
  std::printf("frame times (target %d fps): %s\n", app.scene.quality.targetFrameRate, pacer.Summary().c_str());
  app.Stop();
  return app.ExitCode();
}

int Run(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // keep our lines in order with the log's
  std::string error;
  const auto parsed = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    // The fault first, on its own line; the options after it.
    std::fprintf(stderr, "quill-desktop: %s\n\n%s", error.c_str(), kUsage);
    return 2;
  }
  std::printf("quill-desktop %s\n", QUILL_VERSION);
  if (parsed->version) return 0;
  if (parsed->help) {
    std::printf("%sPages (--page):\n%s", kUsage, PageHelp().c_str());
    return 0;
  }
  LogGate logGate;  // every record from here on
  App app;
  app.logGate = &logGate;
  app.options = *parsed;
  // Saved homes and host payloads go into log records whole only when asked for.
  quill::ZentLogger::SetFullPayloads(app.options.verbose);
  if (app.options.page.empty()) app.options.page = "dashboard";  // the sample home through the controller
  const std::filesystem::path data = DataFolderFor(app.options);
  app.shots = app.options.shots.value_or(data / "screenshots");
  const auto script = LoadScript(app.options);
  if (!script) return 2;
  if (!app.options.page.empty() && !FindPage(SplitPageSpec(app.options.page).first)) {
    std::fprintf(stderr, "quill-desktop: no page \"%s\"; pages:\n%s", app.options.page.c_str(), PageHelp().c_str());
    return 2;
  }
  if (!UsableDataFolder(data)) return 2;
  SetDataFolder(data.string());
  // The platform cache (the host's icon copies) belongs to this data folder: runs on other data
  // folders at the same time must not rewrite the icons this one is reading.
  SetCacheFolder((data / "cache").string());
  RemoveStaleTemporaryFiles();  // what writers killed mid-write left behind

#ifdef QUILL_HAS_FAKEHOST
  // The dashboard page starts the module on the fake host itself.
  if (app.options.startHost && SplitPageSpec(app.options.page).first != "dashboard" &&
      PlayStartupTraffic(data, 1.5, app.options.chinese) != 0)
    WriteLog(LogType::Warning, "quill-desktop: the fake host left start-up calls unanswered");
#endif

  if (!app.options.headless && WindowContext::DisplayAvailable()) {
    // A phone-shaped window that fits an ordinary monitor.
    const float scale = std::min(1.0f, 900.0f / static_cast<float>(app.options.height));
    auto window = WindowContext::Create(static_cast<int>(static_cast<float>(app.options.width) * scale),
                                        static_cast<int>(static_cast<float>(app.options.height) * scale), "Quill");
    if (window) return RunWindow(app, std::move(window), *script);
    WriteLog(LogType::Warning, "quill-desktop: no window; rendering headless");
  } else if (!app.options.headless) {
    std::printf("no display: rendering headless\n");
  }
  return RunHeadless(app, *script);
}

}  // namespace
}  // namespace quill::desktop

int main(int argc, char** argv) { return quill::desktop::Run(argc, argv); }
