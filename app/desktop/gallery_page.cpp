// The "gallery" page: the toolkit gallery (desktop/gallery.h) in the light theme, or the dark one
// with --page gallery:dark (--gallery [--dark]). Keys: T switches the theme, P slides the popup in
// or out, L shows the loading toast, R a result toast, A the alert, X a text toast. Script steps:
// the gallery's commands ("theme light|dark", "popup", "toast ...", "alert", "focus", "type ...").
#include <filesystem>

#include <GLFW/glfw3.h>

#include "desktop/gallery.h"
#include "desktop/gallery_device_list.h"
#include "desktop/pages.h"
#include "engine/assets/built_bundle.h"
#include "engine/assets/freetype_font.h"
#include "engine/base/log.h"
#include "engine/widgets/ui_system.h"
#include "resources/resource_manager.h"
#include "ui/editor_simple_alert.h"
#ifdef QUILL_HAS_FAKEHOST
#include "host/desktop/alert_api_editor.h"
#include "services/live_string_table.h"
#endif

namespace quill::desktop {
namespace {

class GalleryPage final : public DesktopPage {
 public:
  GalleryPage(engine::Scene& scene, bool dark) {
    ResourceManager::LoadMainBundle(std::filesystem::path(engine::kBuiltMainBundlePath).parent_path().string());
    if (auto font = engine::FreeTypeFont::LoadDefault()) engine::UiSystem::Of(scene).defaultFont = std::move(font);
    gallery_ = Gallery::Build(scene, dark);
#ifdef QUILL_HAS_FAKEHOST
    // The alert goes the fake host's way: the alert service opens it, the toolkit's dialog shows it.
    alerts_ = std::make_shared<AlertApiEditor>();
    std::weak_ptr<AlertApiEditor> weak = alerts_;
    engine::Scene* s = &scene;
    alerts_->SetPresenter([weak, s](const AlertDialog& dialog) {
      std::vector<SimpleAlertButton> buttons;
      for (size_t i = 0; i < dialog.widgets.size(); ++i) {
        if (!dialog.widgets[i].visible) continue;
        const int64_t id = dialog.id;
        // A Destructive button's red holds; the others take the dialog's themed text colour.
        std::optional<engine::Color> colour;
        if (dialog.widgets[i].titleColor != engine::Color::black) colour = dialog.widgets[i].titleColor;
        buttons.push_back({dialog.widgets[i].title, colour, [weak, id, i] {
                             if (auto alerts = weak.lock()) alerts->Press(id, i);
                           }});
      }
      ShowEditorSimpleAlert(*s, dialog.messageText, buttons);
    });
#endif
  }

  bool Command(const std::vector<std::string>& words) override {
    if (!words.empty() && words[0] == "alert") {
      ShowAlert();
      return true;
    }
    if (!words.empty() && words[0] == "devicelist") {
      ToggleGalleryDeviceList(gallery_->scene());
      return true;
    }
    return gallery_->Command(words);
  }

  void Key(int key, int) override {
    switch (key) {
      case GLFW_KEY_T: gallery_->SetTheme(!gallery_->dark()); break;
      case GLFW_KEY_P: gallery_->ToggleSlidePopup(); break;
      case GLFW_KEY_L: gallery_->Command({"toast", "loading"}); break;
      case GLFW_KEY_R: gallery_->Command({"toast", "result"}); break;
      case GLFW_KEY_X: gallery_->Command({"toast", "text"}); break;
      case GLFW_KEY_A: ShowAlert(); break;
      default: break;
    }
  }

 private:
  void ShowAlert() {
#ifdef QUILL_HAS_FAKEHOST
    const auto strings = LiveStringTable::Instance().Get();
    alerts_->ShowAlertMessage("设备离线", "是否移除设备？",
                              {NativeAlert::AlertButton(strings->cancel, nullptr, IOSButtonStyle::Cancel),
                               NativeAlert::AlertButton(strings->confirm,
                                                        [] { engine::WriteLog(engine::LogType::Log, "gallery: remove"); },
                                                        IOSButtonStyle::Destructive)});
#else
    gallery_->ShowAlert();
#endif
  }

  std::unique_ptr<Gallery> gallery_;
#ifdef QUILL_HAS_FAKEHOST
  std::shared_ptr<AlertApiEditor> alerts_;
#endif
};

const PageRegistrar kGallery("gallery", "the UI toolkit gallery (gallery:dark for the dark theme)",
                             [](PageEnv& env, const std::vector<std::string>& args) -> std::unique_ptr<DesktopPage> {
                               const bool dark = !args.empty() && args[0] == "dark";
                               return std::make_unique<GalleryPage>(env.scene, dark);
                             });

}  // namespace
}  // namespace quill::desktop
