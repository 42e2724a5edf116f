/*
 * Runs the left column of the dashboard: fills the floor list, keeps the 2D/3D state and turns
 * presses into delegate calls, host requests and analytics events. Floors given to SetFloorList
 * become items built from a template, and a new list or a tap on an item reaches
 * focusFloorChangedDelegate through OnSetArea, while entering a preview list goes to
 * enterPreviewDelegate. Theme changes are followed from Setup until OnDestroy. The top-down flag
 * is shared with the controller's abstractLayer, which SetIocnImage reads and Switch2D3D writes.
 * The refresh icon's running animation doubles as the busy flag of a refresh.
 */
#include "app_controller/dashboard_side_menu.h"

#include "app_controller/app_controller.h"
#include "engine/base/format.h"
#include "engine/scene/scene.h"
#include "engine/tween/loop_rotation.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/media.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "host/analytics.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "model/floor_model.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"

namespace quill {

namespace {

// Without a GUIManager the light theme is assumed.
bool DarkTheme() {
  const GUIManager* gui = GUIManager::instance();
  return gui && gui->IsDrakMode();
}

const char* AreaTypeName(AreaType type) {
  switch (type) {
    case AreaType::ROOM: return "ROOM";
    case AreaType::FLOOR: return "FLOOR";
    case AreaType::WHOLE_BUILDING: return "WHOLE_BUILDING";
    case AreaType::EMPTY: return "EMPTY";
  }
  return "";
}

}  // namespace

// ---- DeviceToast

void DeviceToast::Show(const std::string& message) {
  if (messageText) messageText->SetText(message);
  gameObject().SetActive(true);
}

void DeviceToast::Hide() { gameObject().SetActive(false); }

// ---- FloorMenueItem

FloorMenueItem::FloorMenueItem()
    : _colorTextSelected{1, 1, 1, 1},
      _colorTextUnSelected{0.113f, 0.145f, 0.16f, 0.4f},
      _colorBgSelected{0, 0.53f, 0.89f, 1},
      _colorBgUnSelected{1, 1, 1, 0.9f},
      _darkColorTextUnSelected{1, 1, 1, 0.5f},
      _darkColorBgUnSelected{0.224f, 0.224f, 0.239f, 1} {
  // Nothing here needs a per-frame call: state changes come from clicks and from the menu.
  SetTicks(false);
}

void FloorMenueItem::Awake() {
  // Without this guard a second Awake would add a second handler, and one tap would reach the
  // listener twice.
  if (wired_) return;
  wired_ = true;
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Add([this] { Click(); });
}

void FloorMenueItem::Click() {
  if (onItemClickListener) onItemClickListener(_floorName, _floorIndex);
}

void FloorMenueItem::setFloorName(const std::string& name) {
  // This renames the child that holds the text, not the item's own object. SetAlarmFloors matches
  // on the item's object name, which CreateFloorItem sets, so a later rename needs both.
  _floorName = name;
  if (nameObj) nameObj->SetName(name);
  if (nameObjText) nameObjText->SetText(name);
}

void FloorMenueItem::SetSelectState(bool isSelect) {
  const bool dark = DarkTheme();
  // The selected colours are the same in both themes; the theme matters for unselected items
  // alone. The theme is read at call time, so a change shows after the next call.
  if (nameObjText)
    nameObjText->SetColor(isSelect ? _colorTextSelected : dark ? _darkColorTextUnSelected : _colorTextUnSelected);
  if (gameObjImage) gameObjImage->SetColor(isSelect ? _colorBgSelected : dark ? _darkColorBgUnSelected : _colorBgUnSelected);
}

void FloorMenueItem::SetAlarmState(bool isAlarm) {
  if (iconObj) iconObj->SetActive(isAlarm);
}

// ---- LeftSideMenuneMgr: set-up and icons

void LeftSideMenuneMgr::Setup() {
  if (isStatrted_) return;
  // Set before the work below, so the subscription is made once however often Setup is called.
  isStatrted_ = true;
  if (deviceToast) deviceToast->Hide();
  SetIocnImage();
  if (GUIManager* gui = GUIManager::instance())
    luminanceHandler_ = gui->uiLuminanceChangedAction.Add([this](bool dark) { OnUILuminanceChanged(dark); });
}

void LeftSideMenuneMgr::OnDestroy() {
  // The handler captures a bare pointer to this menu, so it has to leave the manager's list before
  // the menu goes. An id of 0 means no subscription was stored.
  if (GUIManager* gui = GUIManager::instance(); gui && luminanceHandler_) gui->uiLuminanceChangedAction.Remove(luminanceHandler_);
  luminanceHandler_ = 0;
  _refreshAnim.Kill();
  _refreshEnd.Kill();
}

void LeftSideMenuneMgr::SetIcon(engine::SceneObject* icon, const std::string& name) {
  if (!icon) return;
  if (auto* image = icon->GetComponent<engine::Image>()) image->SetSprite(ResourceManager::sharedInstance().GetIconSpriteWithName(name));
}

void LeftSideMenuneMgr::SetIocnImage() {
  // Takes the shared flag again on each call, so a menu set up later shows the icon of the current
  // view. Without a controller the menu's own value stays.
  if (AppController* c = AppController::sharedInstance()) _isLookDown = c->abstractLayer.isLookDown;
  SetIcon(refreshIcon, _refreshSprite);
  SetIcon(switchRenderIcon, switchRenderSprite);
  SetIcon(resetIcon, _resetSprite);
  SetIcon(lookDownIocn, _isLookDown ? _look2d : _look3d);
}

void LeftSideMenuneMgr::refreshRenderBtn() { SetIcon(switchRenderIcon, switchRenderSprite); }

void LeftSideMenuneMgr::OnUILuminanceChanged(bool) {
  // The argument is not needed: the item colours come from DarkTheme(), which asks the manager
  // itself.
  SetIocnImage();
  ApplySelection(_selectedIndex);
}

void LeftSideMenuneMgr::SetActive(bool active) { gameObject().SetActive(active); }

void LeftSideMenuneMgr::ShowRefreshIcon(bool active) {
  // Hides the whole button with its disc where the template gave one, otherwise just the icon.
  if (engine::SceneObject* o = refreshButtonObject ? refreshButtonObject : refreshIcon) o->SetActive(active);
}

// ---- Floor list

void LeftSideMenuneMgr::SetFloorList(const std::vector<std::shared_ptr<FloorModel>>* floors, int selectedIndex) {
  _selectedIndex = selectedIndex;
  if (!floors || floors->empty()) {
    ZentLogger::Log("SetFloorList no floor!");
    // A null or empty list is still reported, as EMPTY with index 0, so the listener learns that
    // there is no floor to focus.
    OnSetArea(AreaType::EMPTY, "", 0);
    return;
  }
  const int count = static_cast<int>(floors->size());
  // With one floor there is nothing to choose: the list is hidden and floor 0 is reported,
  // whatever selectedIndex says.
  if (count == 1) {
    ZentLogger::Log("SetFloorList only one floor");
    if (floorList) floorList->SetActive(false);
    OnSetArea(AreaType::FLOOR, (*floors)[0] ? (*floors)[0]->name : "", 0);
    return;
  }
  // With 3 floors, 0 to 2 pass; -1 or 3 is logged and neither calls the delegate nor touches the
  // items.
  if (selectedIndex < 0 || selectedIndex >= count) {
    ZentLogger::Log(engine::Format("SetFloorList err. floorNum:{0}, select:{1}", count, selectedIndex));
    return;
  }
  ZentLogger::Log(engine::Format("SetFloorList num:{0}, select:{1}", count, selectedIndex));
  const auto& selected = (*floors)[static_cast<size_t>(selectedIndex)];
  // The delegate runs before the rebuild, so a listener that reads floorItems() here sees the
  // previous items.
  OnSetArea(AreaType::FLOOR, selected ? selected->name : "", selectedIndex);
  RebuildItems(*floors);
  if (floorList) floorList->SetActive(true);
  ApplySelection(selectedIndex);
  if (floorList)
    if (auto* rect = engine::AsRect(*floorList)) engine::RebuildLayoutNow(*rect);
}

void LeftSideMenuneMgr::SetPreviewFloorList(const std::vector<std::shared_ptr<FloorModel>>* floors, int selectedIndex) {
  _selectedIndex = selectedIndex;
  // Null counts as 0 floors, so the range test below turns it away and the later dereference of
  // floors is never reached with null.
  const int count = floors ? static_cast<int>(floors->size()) : 0;
  if (selectedIndex < 0 || selectedIndex >= count) {
    ZentLogger::Log(engine::Format("SetPreviewFloorList err. floorNum:{0}, select:{1}", count, selectedIndex));
    return;
  }
  ZentLogger::Log(engine::Format("SetPreviewFloorList num:{0}, select:{1}", count, selectedIndex));
  if (enterPreviewDelegate) enterPreviewDelegate(selectedIndex);
  RebuildItems(*floors);
  // Unlike SetFloorList, a single floor still gets its item here; the list is just not shown.
  if (floorList) floorList->SetActive(count > 1);
  ApplySelection(selectedIndex);
  if (floorList)
    if (auto* rect = engine::AsRect(*floorList)) engine::RebuildLayoutNow(*rect);
}

void LeftSideMenuneMgr::RebuildItems(const std::vector<std::shared_ptr<FloorModel>>& floors) {
  // Cleared first because it holds bare pointers to components on the objects destroyed next.
  _floorItemList.clear();
  if (floorList) {
    // Walks a copy of the child list, since destroying a child changes the original during the
    // loop.
    for (engine::SceneObject* child : std::vector<engine::SceneObject*>(floorList->children())) scene().DestroyImmediate(child);
  }
  // Counts down so the highest floor comes first: 3 floors give items with indices 2, 1, 0. A
  // position in _floorItemList is therefore not a floor index; use floorIndex().
  for (int index = static_cast<int>(floors.size()) - 1; index >= 0; --index) {
    const auto& floor = floors[static_cast<size_t>(index)];
    if (FloorMenueItem* item = CreateFloorItem(floor ? floor->name : "", index)) _floorItemList.push_back(item);
  }
}

void LeftSideMenuneMgr::ApplySelection(int index) {
  // An index that no item carries, such as -1, leaves all items unselected.
  for (FloorMenueItem* item : _floorItemList) item->SetSelectState(item->floorIndex() == index);
}

FloorMenueItem* LeftSideMenuneMgr::CreateFloorItem(const std::string& name, int index) {
  const engine::TemplateBuilder* builder = ResourceGetter::FloorMenueItem().Load();
  engine::SceneObject* object = builder ? (*builder)(scene(), floorList ? floorList : &gameObject()) : nullptr;
  FloorMenueItem* item = object ? object->GetComponent<FloorMenueItem>() : nullptr;
  if (!item) {
    ZentLogger::LogError("CreateFloorItem: the floor item template is missing");
    // The template did build an object, but one without the item component; it is removed so no
    // dead entry stays in the list.
    if (object) scene().DestroyImmediate(object);
    return nullptr;
  }
  // SetAlarmFloors finds its floors by this object name, so two floors with the same name get the
  // same mark.
  object->SetName(name);
  item->setFloorName(name);
  item->setFloorIndex(index);
  item->onItemClickListener = [this](const std::string& floorName, int i) { OnFloorItemClick(floorName, i); };
  return item;
}

void LeftSideMenuneMgr::OnFloorItemClick(const std::string& floorName, int index) {
  ZentLogger::Log("OnFloorItemClick:" + floorName);
  ApplySelection(index);
  // Index -1 stands for the whole building; any other index is passed on as a floor.
  OnSetArea(index == -1 ? AreaType::WHOLE_BUILDING : AreaType::FLOOR, floorName, index);
}

void LeftSideMenuneMgr::OnSetArea(AreaType type, const std::string& name, int index) {
  ZentLogger::Log(engine::Format("OnSetArea type:{0}, name:{1}", AreaTypeName(type), name));
  if (focusFloorChangedDelegate) focusFloorChangedDelegate(type, index);
}

void LeftSideMenuneMgr::SetAlarmFloors(const std::vector<std::string>* alarmFloorNames) {
  // Null and empty both mean no alarms: the loop still visits each item, so earlier marks are
  // cleared.
  const bool any = alarmFloorNames && !alarmFloorNames->empty();
  for (FloorMenueItem* item : _floorItemList) {
    bool alarm = false;
    if (any)
      for (const std::string& name : *alarmFloorNames)
        if (name == item->gameObject().name()) {
          alarm = true;
          break;
        }
    if (item->iconObj) item->iconObj->SetActive(alarm);
  }
}

// ---- Buttons

std::string LeftSideMenuneMgr::AnalyticsPage() {
  const AppController* c = AppController::sharedInstance();
  if (!c) return "";
  switch (c->previewMode()) {
    case BuildingPreviewMode::Preview3DInteractable: return "main";
    case BuildingPreviewMode::Preview3D: return "preview";
    default: return "";
  }
}

void LeftSideMenuneMgr::SendClick(const std::string& page, const std::string& btn, const std::string* data) {
  const auto events = MultiPlatformApiFactory::GetEngineBaseEventApi();
  if (!events) return;
  AnalyticsDict dict = {{"page", page}, {"btn", btn}};
  // A null data leaves the key out of the event, which differs from sending an empty string.
  if (data) dict.emplace_back("data", *data);
  events->ZentFIRAnalyticsQuill("3D_Dashboard", "btn_click_main", dict);
}

void LeftSideMenuneMgr::RefreshDevices() {
  // The turning icon is the busy flag: a press during a refresh is dropped before it is counted or
  // sent to the host.
  if (_refreshAnim.isActive()) {
    ZentLogger::Log("RefreshData return");
    return;
  }
  SendClick("main", "refresh", nullptr);
  if (refreshIcon) _refreshAnim = engine::tween::LoopRotate(refreshIcon->transform(), {0, 0, 1}, kRefreshTurnSeconds);
  NativeMethodCenter* center = NativeMethodCenter::Instance();
  if (!center) {
    ZentLogger::Log("RefreshData err");
    // The icon finishes its turn instead of jumping. The end mark waits 1 second, the length of a
    // full turn, so it does not appear over a turning icon.
    if (auto* loop = engine::tween::AsLoopRotation(_refreshAnim)) loop->StopAtEndOfTurn();
    ShowRefreshEnd(1.0f);
    return;
  }
  // The answer may come after the menu is destroyed; the Ref then gives null and the callback
  // leaves early.
  engine::Ref<LeftSideMenuneMgr> self(this);
  center->RefreshData([self](Result<RefreshSate> result) {
    LeftSideMenuneMgr* menu = self.get();
    if (!menu) return;
    auto* loop = engine::tween::AsLoopRotation(menu->_refreshAnim);
    if (result.IsSuccess()) {
      ZentLogger::Log("RefreshData compelt");
      if (result.response() && result.response()->hasExecuted) {
        // StopNow can leave the icon at any angle, so the rotation is set back before the end mark
        // appears at once.
        if (loop) loop->StopNow();
        if (menu->refreshIcon) menu->refreshIcon->transform().SetLocalRotation({});
        menu->ShowRefreshEnd(0);
        return;
      }
    } else {
      ZentLogger::Log("RefreshData err");
    }
    // Reached by a failure and by a success whose response is empty or has hasExecuted false; both
    // let the turn run out first.
    if (loop) loop->StopAtEndOfTurn();
    menu->ShowRefreshEnd(1.0f);
  });
}

void LeftSideMenuneMgr::ShowRefreshEnd(float after) {
  if (!refreshEndIcon) return;
  // Drops the earlier sequence, whose pending hide would otherwise cut the new mark short.
  _refreshEnd.Kill();
  engine::Ref<LeftSideMenuneMgr> self(this);
  auto show = [self](bool active) {
    if (LeftSideMenuneMgr* menu = self.get(); menu && menu->refreshEndIcon) menu->refreshEndIcon->SetActive(active);
  };
  _refreshEnd = engine::tween::Sequence(scene());
  // With after = 1 the mark shows at 1.0 s and hides at 1.5 s; with 0 it shows now and hides at
  // 0.5 s.
  if (after > 0) {
    _refreshEnd.AppendInterval(after);
    _refreshEnd.AppendCallback([show] { show(true); });
  } else {
    show(true);
  }
  _refreshEnd.AppendInterval(0.5f);
  _refreshEnd.AppendCallback([show] { show(false); });
}

void LeftSideMenuneMgr::ResetCamera() {
  if (resetSceneAction) resetSceneAction();
  SendClick(AnalyticsPage(), "reset", nullptr);
}

void LeftSideMenuneMgr::Switch2D3D() {
  const bool wasLookDown = _isLookDown;
  // The callback is asked for the opposite view and may refuse. State and icon change only on
  // true, so they keep matching the camera.
  const bool switched = switchLookDownAction && switchLookDownAction(!_isLookDown, true);
  if (switched) {
    _isLookDown = !_isLookDown;
    // Written back because SetIocnImage reloads the flag from here; otherwise the next theme
    // change would bring the old icon back.
    if (AppController* c = AppController::sharedInstance()) c->abstractLayer.isLookDown = _isLookDown;
    SetIcon(lookDownIocn, _isLookDown ? _look2d : _look3d);
  }
  // Names the view asked for, not the one left: a press in top-down view sends "3D". It is sent
  // even when the switch was refused.
  const std::string data = wasLookDown ? "3D" : "2D";
  SendClick(AnalyticsPage(), "2d_3d", &data);
}

void LeftSideMenuneMgr::switchRenderCLick() {
  if (switchRenderDelegate) switchRenderDelegate();
}

}  // namespace quill
