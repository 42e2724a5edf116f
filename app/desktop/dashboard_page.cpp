// The dashboard page (quill-desktop's default): the module scene on the fake host with the sample
// home, its first floor in the main 3D view. Here are only the fake host, the console lines and
// the script's steps; the scene itself is the module's (module/quill_module_scene.h).
//
// Script lines: "tapdevice ID" and "taproom NAME" (a finger's tap on that device's icon or that
// room's middle where the 3D camera shows it), "tapwall ROOM I" (on the middle of that room's wall
// I where the 2D camera shows it), "pinch D" and "pinchend" (two fingers D pixels apart about the
// centre; lifted), "wheel N" (N wheel notches as in the window: the plan's zoom in 2D), "host
// COMMAND JSON" (the host sends a command), "theme dark|light", "hostsaves ..." (how the fake host
// answers the saves: see HostSaves), "pause", "resume", "expect host|log TEXT" (TEXT must be in a
// host call, answer or command line, or in a log record, seen so far; an unmet expectation fails
// the run); the plan's read-only checks are in plan_checks.h, the screen's layout checks in
// layout_checks.h. Back on page Main leaves the module: pause, then teardown. In the window, keys
// 0 to 6 choose the render quality level (a developer's shortcut; a user picks it in the side
// menu's display-quality list).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_controller/app_controller.h"
#include "desktop/fake_host_alerts.h"
#include "desktop/guides_desk.h"
#include "desktop/layout_checks.h"
#include "desktop/pages.h"
#include "desktop/pick_menu_commands.h"
#include "desktop/plan_checks.h"
#include "desktop/sample_building.h"
#include "engine/base/files.h"
#include "engine/base/json_record.h"
#include "engine/base/message_router.h"
#include "engine/scene/application.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/touch/finger_sources.h"
#include "engine/touch/pointer_raycaster.h"
#include "engine/touch/touch.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/device_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "geometry/math_utils.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#include "host/host_commands.h"
#include "host/native_method_center.h"
#include "host/quill_support_func.h"
#include "model/building_json.h"
#include "model/linear_wall_model.h"
#include "model/room_model.h"
#include "module/quill_module_scene.h"
#include "ui/loading_toast.h"
#include "ui/base_popup_control.h"
#include "ui/popup_stack.h"
#include "ui/gui_manager.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/ui_system.h"

namespace quill::desktop {
namespace {

// What the console shows of the host traffic, and what "expect" reads.
class Console {
 public:
  explicit Console(bool verbose) : verbose_(verbose) {}
  void Host(const std::string& what, const std::string& identifier, const std::string& payload) {
    std::string line = "host " + what;
    if (!identifier.empty()) line += " " + identifier.substr(0, 8);
    if (!payload.empty()) line += " (" + std::to_string(payload.size()) + " B)";
    if (verbose_ && !payload.empty()) line += " " + payload;
    else if (!payload.empty() && payload.size() <= 96) line += " " + payload;
    Add(host_, line);
  }
  void Log(std::string_view line) { Add(logs_, std::string(line)); }
  bool Seen(bool host, const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const auto& l : host ? host_ : logs_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  void Add(std::vector<std::string>& to, std::string line) {
    std::printf("%s\n", line.c_str());
    std::lock_guard lock(mutex_);
    to.push_back(std::move(line));
  }
  bool verbose_;
  std::mutex mutex_;
  std::vector<std::string> host_, logs_;
};

// The callback identifier of an answer's envelope, for its console line; empty when there is none.
std::string EnvelopeIdentifier(const std::string& text) {
  const auto envelope = nlohmann::json::parse(text, nullptr, false);
  if (!envelope.is_object()) return "";
  const auto it = envelope.find("identifier");
  return it != envelope.end() && it->is_string() ? it->get<std::string>() : "";
}

// The fake host's business calls, each shown as one line on the way through.
class ShownBusiness final : public MultiPlatformApi::BusinessApi {
 public:
  ShownBusiness(std::shared_ptr<MultiPlatformApi::BusinessApi> inner, Console& console) : inner_(std::move(inner)), c_(console) {}
  void FetchDeviceList(const std::string& i, const std::string& j) override { Show(0, i, j), inner_->FetchDeviceList(i, j); }
  void FetchRoomList(const std::string& i) override { Show(1, i, ""), inner_->FetchRoomList(i); }
  void FetchRobotMapList(const std::string& i, const std::string& j) override { Show(2, i, j), inner_->FetchRobotMapList(i, j); }
  void CreateNativeRoom(const std::string& i, const std::string& j) override { Show(3, i, j), inner_->CreateNativeRoom(i, j); }
  void DeleteNativeRoom(const std::string& i, const std::string& j) override { Show(4, i, j), inner_->DeleteNativeRoom(i, j); }
  void RenameNativeRoom(const std::string& i, const std::string& j) override { Show(5, i, j), inner_->RenameNativeRoom(i, j); }
  void SetDeviceState(const std::string& i, const std::string& j) override { Show(6, i, j), inner_->SetDeviceState(i, j); }
  void OnIconClick(const std::string& i, const std::string& j) override { Show(7, i, j), inner_->OnIconClick(i, j); }
  void OnIconLongClick(const std::string& i, const std::string& j) override { Show(8, i, j), inner_->OnIconLongClick(i, j); }
  void OnEnterEditMode() override { Show(9, "", ""), inner_->OnEnterEditMode(); }
  void OnExitEditMode() override { Show(10, "", ""), inner_->OnExitEditMode(); }
  void OnLoadBuildingComplete(const std::string& i, const std::string& j) override { Show(11, i, j), inner_->OnLoadBuildingComplete(i, j); }
  void OnSelectAreaChanged(const std::string& i, const std::string& j) override { Show(12, i, j), inner_->OnSelectAreaChanged(i, j); }
  void RefreshData(const std::string& i) override { Show(13, i, ""), inner_->RefreshData(i); }
  void SaveBuildingSnapshot(const std::string& i, const std::string& j) override { Show(14, i, j), inner_->SaveBuildingSnapshot(i, j); }
  void SaveBuilding(const std::string& i, const std::string& j) override { Show(15, i, j), inner_->SaveBuilding(i, j); }
  void LoadOldBuildingModel(const std::string& i, const std::string& j) override { Show(16, i, j), inner_->LoadOldBuildingModel(i, j); }

 private:
  void Show(int slot, const std::string& identifier, const std::string& json) {
    c_.Host(std::string("call ") + MultiPlatformApi::kBusinessJavaMethods[slot], identifier, json);
  }
  std::shared_ptr<MultiPlatformApi::BusinessApi> inner_;
  Console& c_;
};

class ShownLifecycle final : public MultiPlatformApi::QuillLifecycle {
 public:
  ShownLifecycle(std::shared_ptr<MultiPlatformApi::QuillLifecycle> inner, Console& console) : inner_(std::move(inner)), c_(console) {}
  void onAwake() override { c_.Host("call onQuillAwake", "", ""), inner_->onAwake(); }
  void onStart() override { c_.Host("call onQuillStart", "", ""), inner_->onStart(); }
  void onResume() override { c_.Host("call onQuillResume", "", ""), inner_->onResume(); }
  void onPause() override { c_.Host("call onQuillPause", "", ""), inner_->onPause(); }
  void onDestory() override { c_.Host("call onQuillDestroy", "", ""), inner_->onDestory(); }

 private:
  std::shared_ptr<MultiPlatformApi::QuillLifecycle> inner_;
  Console& c_;
};

class ShownAlerts final : public MultiPlatformApi::AlertApi {
 public:
  ShownAlerts(std::shared_ptr<MultiPlatformApi::AlertApi> inner, Console& console) : inner_(std::move(inner)), c_(console) {}
  void ShowAlertMessage(const std::string& title, const std::string& message) override {
    c_.Host("call showAlertMessage", "", title), inner_->ShowAlertMessage(title, message);
  }
  void ShowAlertMessage(const std::string& title, const std::string& message,
                        const std::vector<NativeAlert::AlertButton>& buttons) override {
    c_.Host("call showAlertMessage", "", title), inner_->ShowAlertMessage(title, message, buttons);
  }

 private:
  std::shared_ptr<MultiPlatformApi::AlertApi> inner_;
  Console& c_;
};

class DashboardPage final : public DesktopPage {
 public:
  DashboardPage(PageEnv& env, bool verbose) : scene_(env.scene), console_(verbose), plan_(env.options.shots) {
    const Options& o = env.options;
    shots_ = o.shots;
    QuillModuleOptions module;
    module.dataFolder = ResolveDataFolder(o.data);
    // Without a host the build's folder stands in for the program's own.
    module.mainBundlePath = BuiltBundleFolder().string();
    module.qualityCorner = o.debugPanels;  // a developer's readout, like the panels
    module.debugPanels = o.debugPanels;
    if (o.startHost) {
      const std::filesystem::path data = module.dataFolder;
      engine::SetDataFolder(data.string());
      host_ = InstallDesktopHost(data, [this](std::string_view line) { console_.Log(line); });
      host_.lifecycle->SetUseChinese(o.chinese);
      MultiPlatformApiFactory::SetBusinessApi(std::make_shared<ShownBusiness>(host_.business, console_));
      MultiPlatformApiFactory::SetLifecycleSubscriber(std::make_shared<ShownLifecycle>(host_.lifecycle, console_));
      MultiPlatformApiFactory::SetAlertApi(std::make_shared<ShownAlerts>(host_.alerts, console_));
      module.mainBundlePath = host_.mainBundlePath;
      // Without --data the sample home is there to look at; with one, a missing file stays missing
      // (the empty default home).
      if (!o.data) WriteSampleBuildingIfMissing(*SampleDashboardContext(data).floorPlanPath, 0);
      planPath_ = *SampleDashboardContext(data).floorPlanPath;
      initialWalls_ = WallsOfSavedPlan();
      initialSixWallRooms_ = SixWallRoomsOfSavedPlan();
    }
    // Answers and commands on their way in, one short line each.
    engine::MessageRouter::Instance().SetObserver([this](std::string_view object, std::string_view method, const std::string& text) {
      console_.Host(std::string(method == "OnNativeInvokeQuill" ? "command " : "answer ") + std::string(method) +
                        (object == NativeMethodCenter::kObjectName ? "" : " to " + std::string(object)),
                    EnvelopeIdentifier(text), text);
    });
    QuillSupportFunc::Instance().SetCommandObserver([this](std::string_view command) { console_.Host("command " + std::string(command), "", ""); });
    module_ = std::make_unique<QuillModuleScene>(scene_, std::move(module));
    if (host_.alerts) PresentAlertsOn(*host_.alerts, *module_);
    guides_ = std::make_unique<GuidesDesk>(scene_, *module_);
  }

  ~DashboardPage() override {
    if (host_.alerts) host_.alerts->SetPresenter(nullptr);
    module_.reset();
    engine::MessageRouter::Instance().SetObserver(nullptr);
    QuillSupportFunc::Instance().SetCommandObserver(nullptr);
  }

  QuillModuleScene* moduleScene() override { return module_.get(); }

  bool Command(const std::vector<std::string>& words) override {
    const std::string& verb = words[0];
    if (verb == "expect" && live() && layout_.Command(scene_, *controller(), words)) return true;
    if ((verb == "expect" || verb == "where") && live() && plan_.Command(*controller(), words)) return true;
    if (verb == "expect") return Expect(words) || (guides_ && guides_->Command(words));
    if (verb == "pause" || verb == "resume") {
      engine::Application::SetPaused(verb == "pause");
      return true;
    }
    if (verb == "host" && words.size() >= 2) {
      std::string json;
      for (size_t i = 2; i < words.size(); ++i) json += (i > 2 ? " " : "") + words[i];
      InvokeQuillPayload payload(json.empty() ? "{}" : json);
      payload.methodName = words[1];
      console_.Host("command " + words[1], "", json);
      NativeMethodCenter::OnNativeInvokeQuill(engine::json::ToJson(payload));
      return true;
    }
    if (verb == "hostsaves" && words.size() >= 2 && host_.business) return HostSaves(words);
    if (!live()) return false;
    if (verb == "tapdevice" && words.size() == 2) return TapDevice(words[1]);
    if (verb == "pinch" && words.size() == 2) return Pinch(static_cast<float>(std::atof(words[1].c_str())));
    if (verb == "pinchend" && words.size() == 1) return Pinch(0);
    if (verb == "wheel" && words.size() == 2) {
      const float units = static_cast<float>(std::atof(words[1].c_str()));
      if (!Wheel(units)) std::printf("wheel %s: skipped, the wheel pinches only in the window in 3D\n", words[1].c_str());
      return true;
    }
    if (verb == "taproom" && words.size() == 2) return TapRoom(words[1]);
    if (verb == "tapwall" && words.size() == 3) return TapWall(words[1], std::atoi(words[2].c_str()));
    if (verb == "tapscreen" && words.size() == 3)
      return TapScreen(static_cast<float>(std::atof(words[1].c_str())), static_cast<float>(std::atof(words[2].c_str())));
    if (verb == "popupmark" && words.size() == 2) return MarkTopPopup(words[1]);
    if (verb == "stylemark" && words.size() == 2) return MarkStyle(words[1]);
    if (guides_ && guides_->Command(words)) return true;
    if (verb == "theme" && words.size() == 2 && (words[1] == "dark" || words[1] == "light")) {
      module_->gui()->SetSystemLuminanceMode(words[1] == "dark");
      return true;
    }
    if (verb == "pick") return PickMenuCommand(*controller(), words, failed_);
    return false;
  }

  // The fake host's answers to the saves: "hostsaves ontime|hold|refuse" from now on; "hostsaves
  // answer|fail oldest|newest" sends one held answer now (a success or a refusal).
  bool HostSaves(const std::vector<std::string>& words) {
    using Answers = BusinessApiEditor::SaveAnswers;
    BusinessApiEditor& business = *host_.business;
    const std::string& how = words[1];
    if (words.size() == 2 && (how == "ontime" || how == "hold" || how == "refuse")) {
      business.SetSaveAnswers(how == "ontime" ? Answers::OnTime : how == "hold" ? Answers::Held : Answers::Refused);
      console_.Host("saves " + how, "", "");
      return true;
    }
    if (words.size() == 3 && (how == "answer" || how == "fail") && (words[2] == "oldest" || words[2] == "newest")) {
      const size_t held = business.heldSaves();
      if (!business.ReleaseHeldSave(words[2] == "newest", how == "fail")) {
        std::printf("expectation failed: hostsaves %s: no save answer is held\n", how.c_str());
        failed_ = true;
        return true;
      }
      console_.Host("saves " + how + " " + words[2] + " of " + std::to_string(held), "", "");
      return true;
    }
    return false;
  }

  // Keys 0 to 6 choose the render quality level.
  void Key(int key, int) override {
    if (live() && key >= '0' && key <= '6') controller()->SetRenderQuality(static_cast<RenderQualityLevel>(key - '0'), false);
  }

  // In 2D the wheel zooms the plan (10 % a notch) about the view's centre; in 3D it pinches the
  // camera as two fingers would (and the right button pans).
  bool Wheel(float units) override {
    if (!live() || !controller()->is2D()) return false;
    controller()->SetFloor2DScale(controller()->floor2DScale() * std::pow(1.1f, units));
    return true;
  }

  // The host's Back: the module's (the popup on top, then the editor's Back); on the dashboard
  // the host leaves the module: it puts it in the background, then ends it.
  bool Back() override {
    if (!live()) return false;
    if (module_->Back()) return true;
    if (AppController::CurrentPage() != Page::Main) return false;
    engine::Application::SetPaused(true);
    module_->Leave();
    return true;
  }

  int ExitCode() const override { return failed_ || plan_.failed() || layout_.failed() || (guides_ && guides_->failed()) ? 1 : 0; }

  void Stop() override {
    if (module_) module_->Leave();
  }

  std::optional<engine::Vector2> TakeTap() override { return std::exchange(tap_, std::nullopt); }

  std::optional<engine::Vector2> PlanPoint(engine::Vector2 metres) override {
    engine::Camera* camera = live() && controller()->is2D() ? controller()->camera2D() : nullptr;
    if (!camera || !camera->isActiveAndEnabled()) return std::nullopt;
    const engine::Vector3 s = camera->WorldToScreenPoint({metres.x, 0, metres.y});
    return engine::Vector2{s.x, s.y};
  }

  // With --shots, a shot of the plan gets NAME.plan beside it: "A B C D E F", the plan point
  // (x, z) in metres drawing at image column A x + B z + C and row (from the top) D x + E z + F.
  void BeforeShot(const std::string& name) override {
    if (!shots_) return;
    const auto o = PlanPoint({0, 0}), ex = PlanPoint({1, 0}), ez = PlanPoint({0, 1});
    std::error_code ec;
    if (!o || !ex || !ez) {
      std::filesystem::remove(*shots_ / (name + ".plan"), ec);
      return;
    }
    const float h = static_cast<float>(scene_.screen.height);
    std::filesystem::create_directories(*shots_, ec);
    std::ofstream(*shots_ / (name + ".plan")) << ex->x - o->x << " " << ez->x - o->x << " " << o->x << " " << -(ex->y - o->y)
                                              << " " << -(ez->y - o->y) << " " << h - o->y << "\n";
  }

 private:
  AppController* controller() const { return module_ ? module_->controller() : nullptr; }
  bool live() const { return controller() != nullptr; }

  // A finger's tap at a world point as the camera shown (the 2D or 3D one) draws it now, kept
  // for the runner to play (TakeTap). The point is printed and, with --shots, kept in NAME.point
  // there ("x y", pixels from the bottom left) for picture checks.
  bool TapWorldPoint(const std::string& what, const std::string& name, engine::Vector3 world) {
    engine::Camera* camera = controller()->is2D() ? controller()->camera2D() : controller()->camera3D();
    if (!camera) {
      std::printf("%s %s: skipped, no camera shows the floor\n", what.c_str(), name.c_str());
      return true;
    }
    const engine::Vector3 s = camera->WorldToScreenPoint(world);
    std::printf("%s %s at %.0f %.0f\n", what.c_str(), name.c_str(), s.x, s.y);
    if (shots_) {
      std::error_code ec;
      std::filesystem::create_directories(*shots_, ec);
      std::ofstream(*shots_ / (name + ".point")) << s.x << " " << s.y << "\n";
    }
    tap_ = engine::Vector2{s.x, s.y};
    return true;
  }

  // The popup drawn on top among those showing, dimmed or not (guides first, then popups), or null.
  BasePopupControl* TopPopup() {
    for (engine::SceneObject* layer : {module_->guideCanvas(), module_->popupCanvas()}) {
      if (!layer) continue;
      BasePopupControl* top = nullptr;
      for (engine::SceneObject* o : layer->Descendants(false))
        if (auto* p = o->GetComponentOfKind<BasePopupControl>(); p && p->isShowing()) top = p;
      if (top) return top;
    }
    return nullptr;
  }

  // "tapscreen FX FY": a finger's tap at that share of the screen's width and height (from the
  // bottom left).
  bool TapScreen(float fx, float fy) {
    const engine::Vector2 at{fx * scene_.screen.width, fy * scene_.screen.height};
    std::printf("tapscreen at %.0f %.0f\n", at.x, at.y);
    tap_ = at;
    return true;
  }

  // "popupmark SHOT": what the popup on top shows, for the picture checks of the shot taken next:
  // SHOT.popup in the shots folder holds "name N", "title X0 Y0 X1 Y1" (its title's screen box,
  // pixels from the bottom left), "probe X Y" (a point of its dim outside every popup), "top 0|1"
  // (the title's middle is the popup's own, not covered), "dim 0|1" (it has a dim background),
  // "tinted 0|1" (that dim is tinted) and "dims N" (tinted dims on screen). A missing popup fails
  // the run.
  bool MarkTopPopup(const std::string& shot) {
    BasePopupControl* top = TopPopup();
    if (!top) {
      std::printf("expectation failed: popupmark %s: no popup shows\n", shot.c_str());
      failed_ = true;
      return true;
    }
    auto screenBox = [](engine::SceneObject& o) {
      const auto c = engine::UseRect(o).WorldCorners();
      engine::Canvas* canvas = engine::Canvas::Of(o);
      const engine::Vector2 a = canvas ? canvas->WorldToScreen(c[0]) : engine::Vector2{c[0].x, c[0].y};
      const engine::Vector2 b = canvas ? canvas->WorldToScreen(c[2]) : engine::Vector2{c[2].x, c[2].y};
      return std::array<float, 4>{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    // The title: the first shown non-empty text of the popup, top first.
    engine::Text* title = nullptr;
    float titleTop = -1e9f;
    for (engine::SceneObject* o : top->gameObject().Descendants(false))
      if (auto* t = o->GetComponent<engine::Text>(); t && !t->text().empty() && t->color().a > 0.5f) {
        const auto box = screenBox(*o);
        if (box[3] > titleTop + 1) title = t, titleTop = box[3];
      }
    const auto card = screenBox(top->gameObject());
    std::array<float, 4> titleBox = title ? screenBox(title->gameObject()) : card;
    // The probe: the first of a few points near the screen's edges outside the popup's card.
    const float w = static_cast<float>(scene_.screen.width), h = static_cast<float>(scene_.screen.height);
    float px = w * 0.5f, py = h * 0.985f;
    for (const engine::Vector2 f : {engine::Vector2{0.5f, 0.015f}, engine::Vector2{0.5f, 0.985f}, engine::Vector2{0.015f, 0.5f},
                                    engine::Vector2{0.985f, 0.5f}, engine::Vector2{0.5f, 0.1f}})
      if (f.x * w < card[0] || f.x * w > card[2] || f.y * h < card[1] || f.y * h > card[3]) {
        px = f.x * w, py = f.y * h;
        break;
      }
    engine::UiSystem& ui = engine::UiSystem::Of(scene_);
    const engine::Vector2 titleMiddle{(titleBox[0] + titleBox[2]) / 2, (titleBox[1] + titleBox[3]) / 2};
    engine::Graphic* hit = ui.Raycast(titleMiddle);
    const bool own = !hit || hit->gameObject().IsChildOf(&top->gameObject()) || &hit->gameObject() == &top->gameObject();
    int dims = 0;
    for (engine::SceneObject* layer : {module_->guideCanvas(), module_->popupCanvas()})
      if (layer)
        for (engine::SceneObject* o : layer->Descendants(false))
          if (auto* p = o->GetComponentOfKind<BasePopupControl>())
            if (p->backImage && p->backgroundObject() && p->backgroundObject()->activeInHierarchy() && p->backImage->color().a > 0.01f) ++dims;
    std::printf("popupmark %s: %s, title \"%s\"%s, %d dim(s)\n", shot.c_str(), top->gameObject().name().c_str(),
                title ? title->text().c_str() : "", own ? "" : " covered", dims);
    if (!shots_) return true;
    std::error_code ec;
    std::filesystem::create_directories(*shots_, ec);
    std::ofstream out(*shots_ / (shot + ".popup"));
    out << "name " << top->gameObject().name() << "\n"
        << "dim " << (top->backgroundObject() ? 1 : 0) << "\n"
        << "tinted " << (top->backImage && top->backImage->color().a > 0.01f ? 1 : 0) << "\n"
        << "title " << titleBox[0] << " " << titleBox[1] << " " << titleBox[2] << " " << titleBox[3] << "\n"
        << "probe " << px << " " << py << "\n"
        << "top " << (own ? 1 : 0) << "\n"
        << "dims " << dims << "\n";
    return true;
  }

  // A UI object's screen box (pixels from the bottom left): x0 y0 x1 y1.
  static std::array<float, 4> ScreenBox(engine::SceneObject& o) {
    const auto c = engine::UseRect(o).WorldCorners();
    engine::Canvas* canvas = engine::Canvas::Of(o);
    const engine::Vector2 a = canvas ? canvas->WorldToScreen(c[0]) : engine::Vector2{c[0].x, c[0].y};
    const engine::Vector2 b = canvas ? canvas->WorldToScreen(c[2]) : engine::Vector2{c[2].x, c[2].y};
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  // "stylemark SHOT": what the style checks of the shot taken next look at, in SHOT.style: "dark
  // 0|1", "scale S" (screen pixels per UI unit), one "text X0 Y0 X1 Y1 SIZE R G B A PARENT/NAME" per text
  // the user reads on top (the top popup's, the alert's, or, without either, every uncovered text of
  // the screen; beside a popup without a dim, its texts and the screen's), "card X0 Y0 X1 Y1 RADIUS"
  // (the rounded surface of the popup or alert on top, radius
  // in pixels), "arrow X0 Y0 X1 Y1 EDGE" (its arrow), "toast X0 Y0 X1 Y1" (the text toast's box or
  // the name panel's toast strip),
  // "pill X0 Y0 X1 Y1" (every shown fill rounded to half its height among those texts' owners) and
  // "plan X0 Y0 X1 Y1" (the middle of the plan's area while the editor shows 2D editing). Boxes are
  // screen pixels from the bottom left.
  bool MarkStyle(const std::string& shot) {
    if (!shots_) return true;
    const float w = static_cast<float>(scene_.screen.width), h = static_cast<float>(scene_.screen.height);
    auto onScreen = [&](const std::array<float, 4>& b) {
      return b[2] - b[0] >= 2 && b[3] - b[1] >= 2 && b[2] > 0 && b[0] < w && b[3] > 0 && b[1] < h;
    };
    auto shown = [](engine::SceneObject& o) { return o.activeInHierarchy() && engine::GroupAlpha(o) > 0.9f; };
    // The owner a text or fill belongs to: its nearest popup, else its canvas's object.
    auto owner = [](engine::SceneObject& o) -> engine::SceneObject* {
      for (engine::SceneObject* p = &o; p; p = p->parent())
        if (p->GetComponentOfKind<BasePopupControl>() || p->GetComponent<engine::Canvas>()) return p;
      return nullptr;
    };
    BasePopupControl* top = TopPopup();
    engine::SceneObject* alert = nullptr;
    engine::SceneObject* toast = nullptr;
    for (engine::SceneObject* o : scene_.roots())
      for (engine::SceneObject* d : o->Descendants(false)) {
        if (d->name() == "EditorSimpleAlert" && d->activeInHierarchy()) alert = d;
        if ((d->name() == "ToastBox" || d->name() == "toastView") && d->activeInHierarchy()) toast = d;
      }
    engine::SceneObject* focus = alert ? alert : top ? &top->gameObject() : nullptr;
    // A popup with a dim takes the screen: only its texts are read. Beside one without (the pick
    // menu, a tool menu) the rest of the screen is read too.
    const bool modal = alert || (top && top->backgroundObject() && top->backgroundObject()->activeInHierarchy());
    std::vector<engine::SceneObject*> roots;
    if (focus && modal) {
      roots.push_back(focus);
    } else {
      for (engine::Canvas* canvas : engine::UiSystem::Of(scene_).canvases())
        if (canvas->renderMode != engine::CanvasRenderMode::WorldSpace && canvas->gameObject().activeInHierarchy())
          roots.push_back(&canvas->gameObject());
    }
    engine::UiSystem& ui = engine::UiSystem::Of(scene_);
    // Draw order: canvases by sorting order, graphics of one canvas in the order they are drawn.
    std::map<const engine::Graphic*, std::pair<int, size_t>> drawn;
    for (engine::Canvas* canvas : ui.canvases()) {
      const std::vector<engine::Graphic*> graphics = ui.GraphicsOf(*canvas);
      for (size_t i = 0; i < graphics.size(); ++i) drawn[graphics[i]] = {canvas->sortingOrder, i};
    }
    // Covered: the graphic that takes a tap at the middle of `g` is drawn after it and is not one
    // of its ancestors (a button's hit area under its title).
    auto covered = [&](engine::Graphic& g, const std::array<float, 4>& box) {
      engine::Graphic* hit = ui.Raycast({(box[0] + box[2]) / 2, (box[1] + box[3]) / 2});
      if (!hit || hit == &g || g.gameObject().IsChildOf(&hit->gameObject())) return false;
      const auto a = drawn.find(&g), b = drawn.find(hit);
      return a != drawn.end() && b != drawn.end() && b->second > a->second;
    };
    std::error_code ec;
    std::filesystem::create_directories(*shots_, ec);
    std::ofstream out(*shots_ / (shot + ".style"));
    out << "dark " << (module_->gui()->IsDrakMode() ? 1 : 0) << "\n"
        << "scale " << std::min(w, h) / 1080.0f << "\n";
    std::vector<engine::SceneObject*> owners;
    int texts = 0;
    for (engine::SceneObject* root : roots)
      for (engine::SceneObject* o : root->Descendants(false)) {
        auto* t = o->GetComponent<engine::Text>();
        if (!t || t->text().empty() || !t->isActiveAndEnabled() || !shown(*o) || t->color().a < 0.55f) continue;
        const auto box = ScreenBox(*o);
        if (!onScreen(box)) continue;
        if (covered(*t, box)) continue;  // under a popup or a strip drawn over it: not what the user reads
        const engine::Color c = t->color();
        std::string name = (o->parent() ? o->parent()->name() + "/" : std::string()) + o->name();
        std::replace(name.begin(), name.end(), ' ', '_');
        out << "text " << box[0] << " " << box[1] << " " << box[2] << " " << box[3] << " " << t->fontSize() << " "
            << std::lround(c.r * 255) << " " << std::lround(c.g * 255) << " " << std::lround(c.b * 255) << " "
            << std::lround(c.a * 255) << " " << name << "\n";
        ++texts;
        if (std::find(owners.begin(), owners.end(), owner(*o)) == owners.end()) owners.push_back(owner(*o));
      }
    // Fills rounded to half their height: the pills (and round buttons) of what was recorded.
    for (engine::SceneObject* root : owners) {
      if (!root) continue;
      for (engine::SceneObject* o : root->Descendants(false)) {
        auto* image = o->GetComponent<engine::Image>();
        if (!image || !image->isActiveAndEnabled() || !shown(*o) || image->sprite() || image->color().a < 0.5f) continue;
        const engine::Vector2 size = image->rectTransform().size();
        const engine::CornerRadii r = image->EffectiveRadii(size);
        const float half = std::min(size.x, size.y) / 2;
        if (half <= 0 || r.topLeft < half * 0.98f || r.bottomLeft < half * 0.98f) continue;
        const auto box = ScreenBox(*o);
        if (!onScreen(box) || box[3] - box[1] < 40 || box[0] < 0 || box[2] > w || box[1] < 0 || box[3] > h) continue;
        if (covered(*image, box)) continue;
        out << "pill " << box[0] << " " << box[1] << " " << box[2] << " " << box[3] << "\n";
      }
    }
    if (focus) {
      // The card: the largest opaque rounded fill of the popup or alert.
      engine::Image* card = nullptr;
      float area = 0;
      for (engine::SceneObject* o : focus->Descendants(false))
        if (auto* image = o->GetComponent<engine::Image>();
            image && image->isActiveAndEnabled() && !image->sprite() && image->cornerRadii().any() && image->color().a > 0.9f) {
          const engine::Vector2 size = image->rectTransform().size();
          if (size.x * size.y > area) area = size.x * size.y, card = image;
        }
      if (card) {
        const auto box = ScreenBox(card->gameObject());
        const engine::CornerRadii r = card->EffectiveRadii(card->rectTransform().size());
        const float radius = std::max({r.topLeft, r.topRight, r.bottomLeft, r.bottomRight}) * (box[2] - box[0]) /
                             std::max(1.0f, card->rectTransform().size().x);
        out << "card " << box[0] << " " << box[1] << " " << box[2] << " " << box[3] << " " << radius << "\n";
      }
      if (top && !alert)
        for (engine::SceneObject* arrow : {top->horizontalArrowRect.get(), top->verticalArrowRect.get()})
          if (arrow && arrow->activeInHierarchy()) {
            const auto box = ScreenBox(*arrow);
            out << "arrow " << box[0] << " " << box[1] << " " << box[2] << " " << box[3] << " "
                << static_cast<int>(top->arrowAdsorbAtContentEdge) << "\n";
          }
    }
    if (toast) {
      const auto box = ScreenBox(*toast);
      out << "toast " << box[0] << " " << box[1] << " " << box[2] << " " << box[3] << "\n";
    }
    const Page page = AppController::CurrentPage();
    if (!modal && (page == Page::EditRoom || page == Page::EditDecoration || page == Page::EditDevice)) {
      // The middle of the plan's area (the part of the screen the chrome leaves it), cut clear of
      // what shows over it on the guide and popup layers and of a toast (a guide's bubble, a
      // loading toast): the largest part left beside each.
      const engine::Rect r = controller()->camera2DPlanArea();
      std::array<float, 4> plan{r.x + 0.15f * r.width, r.y + 0.15f * r.height, r.x + 0.85f * r.width, r.y + 0.85f * r.height};
      const float planArea = (plan[2] - plan[0]) * (plan[3] - plan[1]);
      std::vector<engine::SceneObject*> over;
      LoadingToast* loading = LoadingToastHelper::loadingToast();
      engine::SceneObject* loadingObject = loading ? &loading->gameObject() : nullptr;
      for (engine::SceneObject* layer : {module_->guideCanvas(), module_->popupCanvas(), toast, loadingObject})
        if (layer)
          for (engine::SceneObject* o : layer->Descendants(true))
            if (o->GetComponent<engine::Image>() && shown(*o)) over.push_back(o);
      for (engine::SceneObject* o : over) {
        const auto c = ScreenBox(*o);
        if (c[2] <= plan[0] || c[0] >= plan[2] || c[3] <= plan[1] || c[1] >= plan[3]) continue;
        if ((c[2] - c[0]) * (c[3] - c[1]) < 0.05f * planArea) continue;  // a small mark leaves the background readable
        const std::array<float, 4> parts[] = {{plan[0], plan[1], c[0], plan[3]}, {c[2], plan[1], plan[2], plan[3]},
                                              {plan[0], plan[1], plan[2], c[1]}, {plan[0], c[3], plan[2], plan[3]}};
        float best = -1;
        for (const auto& part : parts)
          if (const float a = std::max(0.0f, part[2] - part[0]) * std::max(0.0f, part[3] - part[1]); a > best) best = a, plan = part;
      }
      if (onScreen(plan)) out << "plan " << plan[0] << " " << plan[1] << " " << plan[2] << " " << plan[3] << "\n";
    }
    std::printf("stylemark %s: %d text(s)%s%s\n", shot.c_str(), texts, focus ? ", a card" : "", toast ? ", a toast" : "");
    return true;
  }

  // "pinch D": two fingers D pixels apart about the screen's centre (put down, or moved there);
  // "pinchend" lifts them.
  bool Pinch(float distance) {
    auto* fingers = dynamic_cast<engine::ScriptedFingers*>(engine::Touch::Of(scene_).source());
    if (!fingers) {
      std::printf("pinch: skipped, no scripted fingers\n");
      return true;
    }
    if (distance <= 0) {
      fingers->EndPinch();
      return true;
    }
    fingers->Pinch({scene_.screen.width * 0.5f, scene_.screen.height * 0.5f}, distance);
    return true;
  }

  // "tapdevice ID": a tap on that device's icon on the floor shown now.
  bool TapDevice(const std::string& id) {
    FloorDisplayer* view = controller()->currentDisplayer();
    DeviceElement* icon = view ? view->FindDeviceElement(id) : nullptr;
    if (!icon || !icon->gameObject().activeInHierarchy()) {
      std::printf("tapdevice %s: skipped, no icon of that device on this floor\n", id.c_str());
      return true;
    }
    return TapWorldPoint("tapdevice", id, icon->transform().position());
  }

  // "tapwall ROOM I": a tap on the middle of wall I (in the room's order) of that room on the
  // plan shown now, where a finger sees it.
  bool TapWall(const std::string& name, int index) {
    if (FloorDisplayer* view = controller()->currentDisplayer())
      for (const auto& room : view->roomControllers()) {
        if (!room || !room->room() || room->room()->name() != name) continue;
        const auto& walls = room->room()->linearWalls();
        if (index < 0 || index >= static_cast<int>(walls.size()) || !walls[index]) break;
        const engine::Vector3 c = (walls[index]->start() + walls[index]->end()) * 0.5f;
        return TapWorldPoint("tapwall", name + "." + std::to_string(index), room->transform().TransformPoint({c.x, 0, c.z}));
      }
    std::printf("tapwall %s %d: skipped, no such wall on the floor shown\n", name.c_str(), index);
    return true;
  }

  // "taproom NAME": a tap on that room's floor on the floor shown now, where a finger sees it: in
  // 3D the middle, or else the spot nearest the middle that no device icon, wall or bar covers.
  bool TapRoom(const std::string& name) {
    FloorDisplayer* view = controller()->currentDisplayer();
    if (view)
      for (const auto& room : view->roomControllers()) {
        if (!room || !room->room() || room->room()->name() != name) continue;
        const auto points = room->FloorPoints();
        const std::span<const engine::Vector2> outline(points);
        const engine::Vector2 c = MathUtils::GetCenterPosition(outline);
        // The editor's plan draws its rooms apart from the floor view: its middle, as before.
        if (controller()->is2D()) return TapWorldPoint("taproom", name, room->transform().TransformPoint({c.x, 0, c.y}));
        float x0 = c.x, x1 = c.x, z0 = c.y, z1 = c.y;
        for (engine::Vector2 p : points) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.y), z1 = std::max(z1, p.y);
        // Candidates on a grid over the room, nearest the middle first.
        std::vector<engine::Vector2> spots{c};
        constexpr int kSteps = 12;
        for (int i = 0; i <= kSteps; ++i)
          for (int j = 0; j <= kSteps; ++j) {
            const engine::Vector2 p{x0 + (x1 - x0) * i / kSteps, z0 + (z1 - z0) * j / kSteps};
            if (MathUtils::IsInPolygon(p, outline)) spots.push_back(p);
          }
        std::stable_sort(spots.begin() + 1, spots.end(), [&](engine::Vector2 a, engine::Vector2 b) {
          return (a - c).sqrMagnitude() < (b - c).sqrMagnitude();
        });
        for (engine::Vector2 p : spots) {
          const engine::Vector3 world = room->transform().TransformPoint({p.x, 0, p.y});
          if (ShowsObject(world, room->gameObject())) return TapWorldPoint("taproom", name, world);
        }
        std::printf("taproom %s: skipped, no spot of the room shows on screen\n", name.c_str());
        return true;
      }
    std::printf("taproom %s: skipped, no room of that name on this floor\n", name.c_str());
    return true;
  }

  // Whether a finger at `world`'s screen point would touch `target` (or a part of it): on the
  // screen, off the bars and popups, and the nearest thing the pointer casters hit there.
  bool ShowsObject(engine::Vector3 world, const engine::SceneObject& target) {
    engine::Camera* camera = controller()->camera3D();
    if (!camera) return false;
    const engine::Vector3 s = camera->WorldToScreenPoint(world);
    if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= scene_.screen.width || s.y >= scene_.screen.height) return false;
    const engine::Vector2 point{s.x, s.y};
    if (engine::Touch::Of(scene_).IsOverGui(point)) return false;
    const engine::PointerHit* nearest = nullptr;
    engine::PointerHit hits[8];
    int n = 0;
    for (engine::PointerRaycaster* caster : engine::PointerRaycaster::Instances(scene_))
      if (n < 8 && caster->Raycast(point, hits[n])) {
        if (!nearest || hits[n].distance < nearest->distance) nearest = &hits[n];
        ++n;
      }
    return nearest && nearest->object && (nearest->object == &target || nearest->object->IsChildOf(&target));
  }

  // Every wall of the saved plan's first floor as text, read with the model reader; empty when
  // the file is missing or unreadable.
  std::string WallsOfSavedPlan() const {
    const auto text = planPath_.empty() ? std::nullopt : engine::ReadFileText(planPath_);
    if (!text) return {};
    const auto building = ReadBuildingJson(*text);
    if (!building || building->floors.empty() || !building->floors[0]) return {};
    std::string walls;
    for (const auto& room : building->floors[0]->rooms)
      for (const auto& wall : room->linearWalls()) {
        const engine::Vector3 a = wall->start(), b = wall->end();
        char line[96];
        std::snprintf(line, sizeof line, "(%.3f,%.3f)-(%.3f,%.3f) ", a.x, a.z, b.x, b.z);
        walls += line;
      }
    return walls;
  }

  // Rooms of the saved plan's first floor with exactly six walls; 0 when the file is missing.
  int SixWallRoomsOfSavedPlan() const {
    const auto text = planPath_.empty() ? std::nullopt : engine::ReadFileText(planPath_);
    const auto building = text ? ReadBuildingJson(*text) : nullptr;
    if (!building || building->floors.empty() || !building->floors[0]) return 0;
    int n = 0;
    for (const auto& room : building->floors[0]->rooms) n += room->linearWalls().size() == 6;
    return n;
  }

  // "expect shown NAME" (an active object of that name), "expect plan lshape" (one more L room
  // saved than at the start), "expect page NAME" (the page now), "expect plan moved" (a wall of the saved first floor is not
  // where it was when the page opened).
  bool ExpectState(const std::vector<std::string>& words) {
    bool ok = false;
    std::string what;
    if (words[1] == "page") {
      what = std::string(PageName(AppController::CurrentPage()));
      ok = what == words[2];
    } else if (words[1] == "shown" || words[1] == "hidden") {
      bool shown = false;
      for (engine::SceneObject* root : scene_.roots())
        for (engine::SceneObject* o : root->Descendants(false))
          if (o->name() == words[2] && o->activeInHierarchy()) shown = true;
      // A popup hidden by its own hide may keep its object active: it counts as hidden.
      if (shown && words[1] == "hidden")
        for (engine::SceneObject* root : scene_.roots())
          for (engine::SceneObject* o : root->Descendants(false))
            if (o->name() == words[2] && o->activeInHierarchy())
              if (auto* popup = o->GetComponentOfKind<BasePopupControl>(); popup && !popup->hasShowFlag()) shown = false;
      what = shown ? "shown" : "not shown";
      ok = shown == (words[1] == "shown");
    } else if (words[2] == "moved") {
      what = WallsOfSavedPlan();
      ok = !what.empty() && !initialWalls_.empty() && what != initialWalls_;
    } else if (words[2] == "lshape") {
      // One more room of six walls (the L preset) on the saved first floor than when the page opened.
      const int now = SixWallRoomsOfSavedPlan();
      what = std::to_string(now) + " six-wall rooms, " + std::to_string(initialSixWallRooms_) + " before";
      ok = now > initialSixWallRooms_;
    }
    if (ok) {
      std::printf("expected %s %s\n", words[1].c_str(), words[2].c_str());
    } else {
      std::printf("expectation failed: %s %s (now: %s)\n", words[1].c_str(), words[2].c_str(), what.c_str());
      failed_ = true;
    }
    return true;
  }

  // "expect popup NAME|none": the popup drawn on top (by its object's name), or none showing.
  bool ExpectPopup(const std::string& name) {
    BasePopupControl* top = TopPopup();
    const std::string now = top ? top->gameObject().name() : "none";
    if (now == name) {
      std::printf("expected popup %s\n", name.c_str());
    } else {
      std::printf("expectation failed: popup %s (now: %s)\n", name.c_str(), now.c_str());
      failed_ = true;
    }
    return true;
  }

  // "expect text NAME WORDS...": the first text under the shown object NAME (underscores stand
  // for spaces) reads the words.
  bool ExpectText(const std::vector<std::string>& words) {
    std::string want;
    for (size_t i = 3; i < words.size(); ++i) want += (i > 3 ? " " : "") + words[i];
    std::string spaced = words[2];
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    std::string now = "no shown object of that name";
    for (engine::SceneObject* root : scene_.roots()) {
      std::vector<engine::SceneObject*> objects = root->Descendants(false);
      objects.insert(objects.begin(), root);
      for (engine::SceneObject* o : objects) {
        if ((o->name() != words[2] && o->name() != spaced) || !o->activeInHierarchy()) continue;
        const engine::Text* text = o->GetComponent<engine::Text>();
        if (!text) text = o->GetComponentInChildren<engine::Text>(false);
        now = text ? text->text() : "no text";
        if (now == want) {
          std::printf("expected text %s: %s\n", words[2].c_str(), want.c_str());
          return true;
        }
      }
    }
    std::printf("expectation failed: text %s \"%s\" (now: %s)\n", words[2].c_str(), want.c_str(), now.c_str());
    failed_ = true;
    return true;
  }

  bool Expect(const std::vector<std::string>& words) {
    if (words.size() >= 4 && words[1] == "text") return ExpectText(words);
    if (words.size() == 3 && words[1] == "popup") return ExpectPopup(words[2]);
    if (words.size() == 3 && (words[1] == "page" || words[1] == "plan" || words[1] == "shown" || words[1] == "hidden"))
      return ExpectState(words);
    if (words.size() < 3 || (words[1] != "host" && words[1] != "log")) return false;
    std::string text;
    for (size_t i = 2; i < words.size(); ++i) text += (i > 2 ? " " : "") + words[i];
    if (console_.Seen(words[1] == "host", text)) {
      std::printf("expected %s: %s\n", words[1].c_str(), text.c_str());
    } else {
      std::printf("expectation failed: no %s line with \"%s\"\n", words[1].c_str(), text.c_str());
      failed_ = true;
    }
    return true;
  }

  engine::Scene& scene_;
  Console console_;
  DesktopHost host_;
  std::unique_ptr<QuillModuleScene> module_;
  std::unique_ptr<GuidesDesk> guides_;
  PlanChecks plan_;
  LayoutChecks layout_;
  bool failed_ = false;
  std::string planPath_;
  std::string initialWalls_;
  std::optional<std::filesystem::path> shots_;
  std::optional<engine::Vector2> tap_;  // see TakeTap
  int initialSixWallRooms_ = 0;
};

const PageRegistrar kDashboard("dashboard", "the module scene on the fake host, the sample home in 3D (default)",
                               [](PageEnv& env, const std::vector<std::string>&) -> std::unique_ptr<DesktopPage> {
                                 return std::make_unique<DashboardPage>(env, env.options.verbose);
                               });

}  // namespace
}  // namespace quill::desktop
