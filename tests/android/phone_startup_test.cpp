// The phone's start-up on a real VM, as a host app runs it: the stand-in host (java/standin) sets
// its engine manager, its render view calls the glue's QuillModule on the render thread (this
// test's thread, where a surfaceless EGL context stands in for the view's surface), and its other
// threads send the dashboard context, answer the module's calls with the sample home and touch
// the view.
#include <gtest/gtest.h>

#include <epoxy/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app_controller/app_controller.h"
#include "desktop/finger_taps.h"
#include "desktop/sample_building.h"
#include "engine/base/clock.h"
#include "engine/base/json_record.h"
#include "engine/jni/java_object.h"
#include "engine/jni/jvm.h"
#include "engine/jni/standin_host.h"
#include "engine/render/context.h"
#include "engine/render/image.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/host_records.h"
#include "model/building_model.h"
#include "module/quill_module_scene.h"
#include "phone_module.h"
#include "resources/resource_manager.h"
#include "support/temp_folder.h"

namespace quill::testing {
namespace {

using engine::jni::JavaValue;

constexpr int kWidth = 540, kHeight = 1170;
constexpr int kTouchDown = 0, kTouchUp = 2;  // QuillModule.TOUCH_DOWN, TOUCH_UP

// The JVM writes what -Xcheck:jni finds to the standard output: this keeps it, and gives it back
// (and to the terminal) when the test asks.
class StdoutCapture {
 public:
  StdoutCapture() : file_("quill-phone-stdout") {
    std::fflush(stdout);
    saved_ = ::dup(1);
    path_ = file_.path() / "stdout.txt";
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::close(fd);
  }
  ~StdoutCapture() { Release(); }
  std::string Release() {
    if (saved_ < 0) return text_;
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
    saved_ = -1;
    std::ifstream in(path_);
    std::stringstream all;
    all << in.rdbuf();
    text_ = all.str();
    std::fwrite(text_.data(), 1, text_.size(), stdout);
    return text_;
  }

 private:
  TempFolder file_;
  std::filesystem::path path_;
  int saved_ = -1;
  std::string text_;
};

std::optional<JavaValue> Activity(std::string_view method, std::vector<JavaValue> args = {}) {
  static const engine::jni::GlobalRef activity =
      engine::jni::FindAppClass(engine::jni::Env(), "com.quill3d.standin.StandInActivity");
  return engine::jni::CallStaticMethod(activity, method, args);
}

void DrawFrames(int frames) {
  ASSERT_TRUE(Activity("drawFrames", {int64_t{frames}}));
  AwaitHostAnswers();
}

int Distance(engine::Color32 a, engine::Color32 b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class PhoneStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(android::InstallModuleEntry());  // what the library's JNI_OnLoad does on a phone
    // The host keeps the archive in a folder of its own; the module must open it from there.
    std::filesystem::copy_file(desktop::BuiltBundleFolder() / "mainbundle.3d", bundle_.path() / "mainbundle.3d");
    const DashboardContext context = desktop::SampleDashboardContext(files_.path());
    ASSERT_TRUE(desktop::WriteSampleBuildingIfMissing(*context.floorPlanPath, 0));
    contextJson_ = engine::json::ToJson(context);
    context_ = Surface();
    ASSERT_TRUE(context_ && context_->MakeCurrent());
  }
  void TearDown() override {
    if (android::RunningPhoneModule().scene) Activity("destroy");
  }

  // The render view's surface: made once and kept for the process, like the VM (Mesa's driver
  // then stays loaded, so what it keeps for itself is known as its own at exit).
  static engine::HeadlessContext* Surface() {
    static engine::HeadlessContext* const surface = engine::HeadlessContext::Create(kWidth, kHeight).release();
    return surface;
  }

  // The host's part until the sample home shows: its engine manager, the render view's surface,
  // the dashboard context from a host thread, and the answers to the module's calls.
  void StartWithSampleHome(bool darkMode) {
    ASSERT_TRUE(Activity("create", {bundle_.path().string(), darkMode}));
    ScriptHost("fetchAllDeviceList", "thread:ok:" + engine::json::ToJson(FetchDeviceResponse{desktop::MakeSampleDevices()}));
    ScriptHost("fetchAllRoomList", "thread:ok:" + engine::json::ToJson(FetchRoomResponse{desktop::MakeSampleRooms()}));
    glBindFramebuffer(GL_FRAMEBUFFER, context_->framebuffer());  // the view's surface
    glViewport(0, 0, kWidth, kHeight);
    const std::optional<JavaValue> created = Activity("surfaceCreated", {files_.path().string()});
    ASSERT_TRUE(created && std::get<bool>(*created));
    ASSERT_TRUE(Activity("surfaceChanged", {int64_t{kWidth}, int64_t{kHeight}}));
    DrawFrames(2);
    ASSERT_TRUE(CallOnHostThread("updateDashboardContext", {contextJson_}));
    for (int frame = 0; frame < 300 && HostCallsNamed("onLoadBuildingComplete").empty(); ++frame) DrawFrames(1);
    ASSERT_EQ(HostCallsNamed("onLoadBuildingComplete").size(), 1u);
    DrawFrames(60);  // the 3D camera's move onto the floor
  }

  engine::RgbaImage Picture(const std::string& name) {
    engine::RgbaImage image = engine::ReadPixels(*context_);
    const std::filesystem::path dir = "phone_pictures";
    std::filesystem::create_directories(dir);
    engine::WritePng(dir / (name + ".png"), image);
    return image;
  }

  // Pixels at the centres of the current floor's rooms that differ from the background.
  static std::pair<int, int> RoomsDrawn(const engine::RgbaImage& image, engine::Color32 background) {
    const android::PhoneModuleView phone = android::RunningPhoneModule();
    FloorDisplayer* floor = phone.module->controller()->currentDisplayer();
    const engine::Camera& camera = *phone.module->camera3D();
    int rooms = 0, drawn = 0;
    for (const auto& room : floor->floor->rooms) {
      const engine::Vector3 s = camera.WorldToScreenPoint(floor->transform().TransformPoint(room->center()));
      ++rooms;
      if (s.x < 0 || s.y < 0 || s.x >= image.width || s.y >= image.height) continue;
      // The centre or a point a little off it: a pale wall top in front of a small room's centre
      // can match the background there.
      bool shows = false;
      for (const auto [dx, dy] : {std::pair{0, 0}, {12, 0}, {-12, 0}, {0, 12}, {0, -12}}) {
        const int x = std::clamp(static_cast<int>(s.x) + dx, 0, image.width - 1);
        const int y = std::clamp(static_cast<int>(s.y) + dy, 0, image.height - 1);
        shows = shows || Distance(image.At(x, y), background) > 40;
      }
      if (shows)
        ++drawn;
      else
        std::fprintf(stderr, "room %s at (%.0f, %.0f) shows the background\n", room->name().c_str(), s.x, s.y);
    }
    return {rooms, drawn};
  }

  TempFolder files_{"quill-phone-files"}, bundle_{"quill-phone-bundle"};
  std::string contextJson_;
  engine::ScopedManualClock clock_;
  engine::HeadlessContext* context_ = nullptr;
};

TEST_F(PhoneStartUp, TheHostStartsTheModuleSceneThroughTheGlueAndItsFrameShowsTheHome) {
  StdoutCapture jvmOutput;
  LogCapture log;
  StartWithSampleHome(/*darkMode=*/false);
  const android::PhoneModuleView phone = android::RunningPhoneModule();
  ASSERT_TRUE(phone.module);

  // The module's start-up went through the adapters to the host's objects.
  const std::vector<std::string> calls = HostCalls();
  const auto position = [&](std::string_view name) {
    return std::find_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(name, 0) == 0; }) -
           calls.begin();
  };
  EXPECT_LT(position("setQuillImpel"), position("onQuillAwake"));
  EXPECT_LT(position("onQuillAwake"), position("onQuillStart"));
  EXPECT_LT(position("onQuillStart"), position("fetchAllDeviceList"));
  EXPECT_EQ(HostCallsNamed("onQuillAwake").size(), 1u);
  EXPECT_FALSE(HostCallsNamed("printQuillLog").empty());  // the log reaches the host's log service
  // The archive is the one in the folder the host named; the settings live in its files folder.
  ASSERT_TRUE(ResourceManager::mainBundle);
  EXPECT_EQ(ResourceManager::mainBundle->path(), bundle_.path() / "mainbundle.3d");
  EXPECT_TRUE(std::filesystem::exists(files_.path() / QuillModuleScene::kSettingsFileName));
  EXPECT_FALSE(log.HasError("load resource fail"));
  EXPECT_FALSE(log.HasError("has no material"));

  // The home's rooms are on the picture, the light theme's background around them.
  EXPECT_EQ(AppController::CurrentPage(), Page::Main);
  const engine::RgbaImage image = Picture("home-light");
  const engine::Color32 background{255, 255, 255, 255};
  EXPECT_EQ(Distance(image.At(kWidth / 2, kHeight - 100), background), 0) << "above the home: the theme's background";
  const auto [rooms, drawn] = RoomsDrawn(image, background);
  EXPECT_GE(rooms, 3);
  EXPECT_EQ(drawn, rooms) << "rooms whose centre shows something other than the background";

  // A finger on the view's Edit button (the UI thread's touch events) opens the editor.
  const desktop::FingerTarget edit = desktop::FindFingerTarget(*phone.scene, "editBtn");
  ASSERT_TRUE(edit.point) << edit.problem;
  const float x = edit.point->x, y = static_cast<float>(kHeight) - edit.point->y;  // from the view's top
  ASSERT_TRUE(Activity("touch", {int64_t{3}, int64_t{kTouchDown}, double{x}, double{y}}));
  DrawFrames(2);
  ASSERT_TRUE(Activity("touch", {int64_t{3}, int64_t{kTouchUp}, double{x}, double{y}}));
  DrawFrames(15);
  EXPECT_EQ(AppController::CurrentPage(), Page::EditRoom);
  EXPECT_EQ(HostCallsNamed("onEnterEditMode").size(), 1u);
  Picture("edit-light");

  // Pause, resume and teardown reach the module through the glue, and the host hears of each.
  ASSERT_TRUE(Activity("pause"));
  ASSERT_TRUE(Activity("resume"));
  DrawFrames(1);
  ASSERT_TRUE(Activity("destroy"));
  EXPECT_FALSE(android::RunningPhoneModule().scene);
  const std::vector<std::string> interaction = HostCallsNamed("reportAnalytics");
  EXPECT_TRUE(std::any_of(interaction.begin(), interaction.end(),
                          [](const std::string& c) { return c.find("interaction_time") != std::string::npos; }));
  std::vector<std::string> lifecycle;
  for (const std::string& call : HostCalls())
    if (call.rfind("onQuill", 0) == 0) lifecycle.push_back(call);
  EXPECT_EQ(lifecycle, (std::vector<std::string>{"onQuillAwake", "onQuillStart", "onQuillPause", "onQuillResume",
                                                 "onQuillDestroy"}));

  const std::string jvm = jvmOutput.Release();
  EXPECT_EQ(jvm.find("WARNING"), std::string::npos) << jvm;
  EXPECT_EQ(jvm.find("FATAL ERROR"), std::string::npos) << jvm;
}

// The host's theme reaches the first frame; a lifecycle call from the wrong thread waits for the
// render thread's next frame; after teardown the host can start the module again.
TEST_F(PhoneStartUp, ADarkHostGetsADarkHomeAndTheModuleStartsAgainAfterTeardown) {
  StdoutCapture jvmOutput;
  StartWithSampleHome(/*darkMode=*/true);
  const engine::RgbaImage dark = Picture("home-dark");
  const engine::Color32 black{0, 0, 0, 255};
  EXPECT_EQ(Distance(dark.At(kWidth / 2, kHeight - 100), black), 0) << "above the home: the dark theme's background";
  const auto [rooms, drawn] = RoomsDrawn(dark, black);
  EXPECT_GE(rooms, 3);
  EXPECT_EQ(drawn, rooms);

  ASSERT_TRUE(Activity("pauseFromUiThread"));
  EXPECT_TRUE(HostCallsNamed("onQuillPause").empty()) << "the pause runs on the render thread";
  DrawFrames(1);
  EXPECT_EQ(HostCallsNamed("onQuillPause").size(), 1u);
  ASSERT_TRUE(Activity("destroy"));
  EXPECT_EQ(HostCallsNamed("onQuillDestroy").size(), 1u);

  StartWithSampleHome(/*darkMode=*/false);
  EXPECT_EQ(HostCallsNamed("onQuillAwake").size(), 1u);  // a new host: its own start-up reports
  EXPECT_EQ(HostCallsNamed("setQuillImpel").size(), 1u);
  const engine::RgbaImage light = Picture("home-light-again");
  const engine::Color32 white{255, 255, 255, 255};
  EXPECT_EQ(Distance(light.At(kWidth / 2, kHeight - 100), white), 0);
  EXPECT_EQ(RoomsDrawn(light, white).second, rooms);

  const std::string jvm = jvmOutput.Release();
  EXPECT_EQ(jvm.find("WARNING"), std::string::npos) << jvm;
  EXPECT_EQ(jvm.find("FATAL ERROR"), std::string::npos) << jvm;
}

}  // namespace
}  // namespace quill::testing
