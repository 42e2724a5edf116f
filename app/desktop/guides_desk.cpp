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
#include "desktop/sample_floor.h"
#include "editor/user_guide_pages.h"
#include "resources/resource_getter.h"
#include "ui/color_extension.h"
#include "ui/gui_manager.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill::desktop {

GuidesDesk::GuidesDesk(engine::Scene& scene, QuillModuleScene& module) : scene_(scene), module_(module) {}

Floor2DEditor* GuidesDesk::editor() const { return module_.currentEditor(); }

void GuidesDesk::Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "expected" : "expectation failed", what.c_str());
  if (!ok) failed_ = true;
}

bool GuidesDesk::Command(const std::vector<std::string>& words) {
  Floor2DEditor* e = editor();
  AppController* controller = module_.controller();
  if (words.empty() || !e || !controller) return false;
  AppController& controller_ = *controller;
  const std::string& verb = words[0];
  ALDataContext& data = controller_.abstractLayer;
  if (verb == "drawfloor") {
    // The create-floor entry's manual drawing: one new floor, edited in 2D, then the tab guide.
    if (!data.buildingModel()) data.setBuildingModel(BuildingModel::CreateDefaultBuilding(0));
    const bool first = data.buildingModel()->floors.empty();
    data.AddNewFloor();
    if (first) data.isNewBuilding = true;
    data.buildingModel()->selectedFloorIndex = data.buildingModel()->floorCount() - 1;
    e->HideCreateFloorEntryPanel();
    controller_.SwitchToEditTarget(EditTarget::Floor);
    e->SwitchToPreviewMode(BuildingPreviewMode::Preview2D);
    AppController::SetCurrentPage(Page::EditRoom);
    controller_.ReloadAllFloorDisplayers();
    controller_.createFloorEntryType = CreateFloorEntryType::CustomCreate;
    e->DelayShowTabUserGuideIfNeed();
    std::printf("drawfloor: floor %d\n", data.buildingModel()->floorCount());
    return true;
  }
  if (verb == "emptyfloor") {
    data.AddNewFloor();
    controller_.ReloadAllFloorDisplayers();
    return true;
  }
  if (verb == "guide" && words.size() == 2 && words[1] == "close") {
    // The guide's close button: every page goes.
    e->DismissGuideDialog();
    std::printf("guide close\n");
    return true;
  }
  if (verb == "guide" && words.size() == 2) {
    engine::SceneObject* front = nullptr;
    for (auto it = e->showingUserGuideMenus.rbegin(); it != e->showingUserGuideMenus.rend() && !front; ++it)
      if (engine::SceneObject* o = it->get(); o && o->activeSelf()) front = o;
    // The one in front is the last sibling of the pages.
    if (engine::SceneObject* canvas = e->mainCanvasContainer.get())
      for (engine::SceneObject* child : canvas->children())
        for (auto& ref : e->showingUserGuideMenus)
          if (ref.get() == child && child->activeSelf()) front = child;
    if (!front) {
      std::printf("guide %s: skipped, no guide page\n", words[1].c_str());
      return true;
    }
    if (words[1] == "next") {
      e->GuideNext(front);
    } else if (auto* page = front->GetComponent<NewUserGuideMenu>()) {
      e->GuidePageBack(*page);
    } else if (auto* unit = front->GetComponent<SelectUnitMenu>()) {
      e->UnitPageBack(*unit);
    }
    std::printf("guide %s: page %d of %zu\n", words[1].c_str(), data.currentUserGuideItemIndex + 1,
                data.userGuideMenuItems.size());
    return true;
  }
  if (verb == "unit" && words.size() == 2) {
    for (auto& ref : e->showingUserGuideMenus)
      if (engine::SceneObject* o = ref.get())
        if (auto* unit = o->GetComponent<SelectUnitMenu>()) {
          if (words[1] == "feet") unit->ChooseFeet();
          else unit->ChooseMeters();
          std::printf("unit %s\n", words[1].c_str());
          return true;
        }
    std::printf("unit: skipped, no unit page\n");
    return true;
  }
  if (verb == "samplerooms") {
    // Rooms on the current floor, as drawing them would leave it (the pick menu is not here).
    if (auto floor = data.currentFloorModel()) {
      floor->rooms = MakeSampleFloorRooms();
      controller_.ReloadAllFloorDisplayers();
      e->SetupChildrenActive();
    }
    return true;
  }
  if (verb == "target" && words.size() == 2) {
    const EditTarget t = words[1] == "device" ? EditTarget::Device : words[1] == "decoration" ? EditTarget::Decoration : EditTarget::Floor;
    e->EditMenuClicked(t);
    e->SetupChildrenActive();
    return true;
  }
  if (verb == "renderlist") {
    e->ShowSwitchRenderList();
    return true;
  }
  if (verb == "topic" && words.size() == 2) {
    // A guide list entry by its text key (as a tap on its row would choose it).
    e->ShowUserGuideList();
    for (const auto& item : e->CreateUserGuideCellItems())
      if (item->key == words[1] && !item->isCategoty) {
        e->UserGuideDidSelectDelegate(item);
        return true;
      }
    std::printf("topic %s: skipped, no such entry\n", words[1].c_str());
    return true;
  }
  if (verb == "toast" && words.size() >= 2) {
    std::string text;
    for (size_t i = 1; i < words.size(); ++i) text += (i > 1 ? " " : "") + words[i];
    e->ShowtopToastUserGuideBubble(text);
    return true;
  }
  if (verb == "closeall") {
    e->destroyAllBubble();
    e->HideFloorCheckResultList();
    return true;
  }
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
    Check(list && list->isShowing() && rows == static_cast<size_t>(std::atoi(words[2].c_str())),
          "check list with " + std::to_string(rows) + " rows");
    return true;
  }
  if (words.size() >= 3 && words[1] == "toast") {
    std::string text;
    for (size_t i = 2; i < words.size(); ++i) text += (i > 2 ? " " : "") + words[i];
    engine::SceneObject* toast = e ? e->topToastGuideBubble.get() : nullptr;
    auto* view = toast ? toast->GetComponent<TopToastView>() : nullptr;
    Check(view && view->title && view->title->text() == text, "top toast \"" + text + "\"");
    return true;
  }
  return false;
}

}  // namespace quill::desktop
