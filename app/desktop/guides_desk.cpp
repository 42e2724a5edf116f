/*
 * Runs script lines against the live editor and reports how each expectation came out. Command
 * takes a line already split into words, handles the theme itself and passes "expect" lines to
 * Expect, which reads the state of the editor, scene or user cache. Results go through Check,
 * which prints them and keeps the failure flag; the bool returned by Command says only whether the
 * line was recognised, not whether it passed.
 */
#include "desktop/guides_desk.h"

#include <cstdio>
#include <cstdlib>

#include "app_controller/app_controller.h"
#include "module/quill_module_scene.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "engine/assets/template_registry.h"
#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/length_hints.h"
#include "editor/user_guide_pages.h"
#include "resources/resource_getter.h"
#include "ui/color_extension.h"
#include "ui/gui_manager.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill::desktop {

GuidesDesk::GuidesDesk(engine::Scene& scene, QuillModuleScene& module) : scene_(scene), module_(module) {}

Floor2DEditor* GuidesDesk::editor() const { return module_.currentEditor(); }

// The flag latches: a later success doesn't clear it, so one failed expectation marks the whole
// run.
void GuidesDesk::Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "expected" : "expectation failed", what.c_str());
  if (!ok) failed_ = true;
}

bool GuidesDesk::Command(const std::vector<std::string>& words) {
  // Without an editor and a controller even "theme" is refused, as if the line were unknown.
  if (words.empty() || !editor() || !module_.controller()) return false;
  const std::string& verb = words[0];
  if (verb == "theme" && words.size() == 2) {
    if (GUIManager* gui = GUIManager::instance()) gui->SetSystemLuminanceMode(words[1] == "dark");
    return true;
  }
  if (verb == "expect") return Expect(words);
  return false;
}

bool GuidesDesk::Expect(const std::vector<std::string>& words) {
  Floor2DEditor* e = editor();
  AppController* controller = module_.controller();
  if (!controller) return false;
  AppController& controller_ = *controller;
  if (words.size() == 4 && words[1] == "key") {
    const int value = controller_.userCache().IntForKey(words[2]);
    Check(value == std::atoi(words[3].c_str()), controller_.userCache().WrapperUserKey(words[2]) + " = " + std::to_string(value));
    return true;
  }
  if (words.size() == 3 && words[1] == "guide") {
    // Pages alive (a dismissed guide leaves its destroyed pages' entries until the next guide).
    size_t n = 0;
    if (e)
      for (const auto& ref : e->showingUserGuideMenus) n += ref.get() ? 1 : 0;
    Check(n == static_cast<size_t>(std::atoi(words[2].c_str())), std::to_string(n) + " guide pages");
    return true;
  }
  if (words.size() == 3 && words[1] == "hint") {
    // An apostrophe in the text marks a hint as feet, and other non-empty text counts as metres:
    // 12'6" adds to feet, 3.80 to metres. Mixed units fail either way, and so does a plan with no
    // hints, since the wanted count must be above zero.
    int feet = 0, metres = 0;
    for (engine::SceneObject* root : scene_.roots())
      for (engine::SceneObject* o : root->Descendants(false))
        if (auto* hint = o->GetComponent<RoomLengthHintView>(); hint && hint->text_view) {
          const std::string& t = hint->text_view->text();
          if (t.empty()) continue;
          (t.find('\'') != std::string::npos ? feet : metres)++;
        }
    const bool ok = words[2] == "feet" ? feet > 0 && metres == 0 : metres > 0 && feet == 0;
    Check(ok, std::to_string(feet) + " hints in feet, " + std::to_string(metres) + " in metres");
    return true;
  }
  if (words.size() == 3 && words[1] == "checklist") {
    const auto* list = e ? e->guideUi.floorCheckResultListController.get() : nullptr;
    const size_t rows = list ? list->_items.size() : 0;
    // A missing list also counts 0 rows, so the list itself is tested too: "checklist 0" passes
    // only for an empty list that is showing.
    Check(list && list->isShowing() && rows == static_cast<size_t>(std::atoi(words[2].c_str())),
          "check list with " + std::to_string(rows) + " rows");
    return true;
  }
  if (words.size() >= 3 && words[1] == "toast") {
    std::string text;
    // The toast's words were split with the line, so they are joined again from the third on, with
    // one space between them and none in front.
    for (size_t i = 2; i < words.size(); ++i) text += (i > 2 ? " " : "") + words[i];
    engine::SceneObject* toast = e ? e->topToastGuideBubble.get() : nullptr;
    auto* view = toast ? toast->GetComponent<TopToastView>() : nullptr;
    Check(view && view->title && view->title->text() == text, "top toast \"" + text + "\"");
    return true;
  }
  return false;
}

}  // namespace quill::desktop
