// The editor's side of the pick menu: making it, refilling it for the edit target, its buttons,
// "Add All" and the device clear, the tap hint, and the host room list.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "app_controller/app_controller.h"
#include "editor/editor_templates.h"
#include "editor/drag_to_add.h"
#include "editor/floor2d_editor.h"
#include "editor/pick_menu.h"
#include "engine/base/format.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/room_controller.h"
#include "host/multi_platform_api.h"
#include "host/native_method_center.h"
#include "model/building_model.h"
#include "model/decoration_model.h"
#include "model/device_model.h"
#include "model/floor_model.h"
#include "model/location_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "services/global_settings.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

// Each call fetches the table that is current at that moment. A refill that needs many texts keeps
// the returned pointer in a local, so all its titles and names come from one table.
std::shared_ptr<const GlobalLocalization> Strings() { return LiveStringTable::Instance().Get(); }

// Shows a title with an empty message, and does nothing when the platform has no alert API. The
// drag listeners get this function as their alert step too.
void Alert(const std::string& title) {
  if (auto alerts = MultiPlatformApiFactory::GetAlertApi()) alerts->ShowAlertMessage(title, "");
}

// The row rule: a new row of the content's kind when there is none or it is full.
template <class Row>
Row& RowFor(BaseCollectionViewDataSource& source, std::shared_ptr<Row>& row, int perRow) {
  // The caller's pointer is the open row and is carried from call to call. With three per row,
  // seven items give rows of 3, 3 and 1. Setting the pointer to null makes the next item start a
  // new row even when the last one had space.
  if (!row || static_cast<int>(row->subItems.size()) >= perRow) {
    row = std::make_shared<Row>();
    // The row goes into the source while still empty; the caller then fills it through the
    // returned reference, so rows stand in the order they were opened.
    source.AddItem(row);
  }
  return *row;
}

// The title class picks the kind of heading: the refills use PickMenuListTitleItem for the one at
// the top of a list and PickMenuSectionTitleItem for the groups below it.
template <class Title>
void AddTitle(BaseCollectionViewDataSource& source, const std::string& text) {
  auto title = std::make_shared<Title>();
  title->sectionTitle = text;
  source.AddItem(title);
}

using RoomMap = std::unordered_map<std::string, std::shared_ptr<RoomModel>>;

// Location ID to room and room name to room over every floor (the first one wins).
void RoomMaps(const BuildingModel& building, RoomMap* byId, RoomMap* byName) {
  for (const auto& floor : building.floors) {
    if (!floor) continue;
    for (const auto& room : floor->rooms) {
      // Both maps are keyed by the location, so a room without one cannot be entered. Either map
      // pointer may be null when the caller needs only the other.
      if (!room || !room->associatedLocation()) continue;
      if (byId) byId->emplace(room->associatedLocation()->ID(), room);
      if (byName) byName->emplace(room->associatedLocation()->name(), room);
    }
  }
}

// A room made in the app whose name a host location now carries takes that location's ID; the
// doors, windows and furniture of every floor that pointed to its old ID follow.
void RebindLocations(BuildingModel& building) {
  RoomMap byId, byName;
  RoomMaps(building, &byId, &byName);
  bool rebound = false;
  for (const auto& location : building.allLocations) {
    // A location whose ID some room already carries is matched, whatever its name, and needs no
    // rebinding.
    if (!location || byId.count(location->ID())) continue;
    auto it = byName.find(location->name());
    if (it == byName.end()) continue;
    const std::shared_ptr<RoomModel>& room = it->second;
    ZentLogger::Log("Rebind custom location with new native id : " + room->associatedLocation()->name());
    // Children refer to their room by this ID string alone. If a room "Kitchen" has ID "x1" and
    // the host lists "Kitchen" as "42", each opening and decoration with parentRoom "x1" must
    // become "42", or it would no longer find its room.
    const std::string oldId = room->associatedLocation()->ID();
    const std::string& newId = location->ID();
    for (const auto& floor : building.floors) {
      if (!floor) continue;
      for (const auto& d : floor->decorations)
        if (d && d->parentRoom == oldId) d->parentRoom = newId;
      for (const auto& o : floor->openings)
        if (o && o->parentRoom == oldId) o->parentRoom = newId;
    }
    // The room's own lists are walked as well as the floors' lists, in case they hold models the
    // floors do not. A model shared by both was changed above, no longer equals the old ID and is
    // passed over.
    for (const auto& o : room->openingModels)
      if (o && o->parentRoom == oldId) o->parentRoom = newId;
    for (const auto& d : room->decorationsModels)
      if (d && d->parentRoom == oldId) d->parentRoom = newId;
    room->associatedLocation()->ChangeID(newId);
    rebound = true;
    // Keeps the map in step with the change, so the new ID counts as taken for the rest of the
    // loop.
    byId.emplace(newId, room);
  }
  (void)rebound;
}

// One row of the fixed opening table. Width and height kind are in building units and are scaled
// to the 2D world only when the menu is filled.
struct OpeningKind {
  const char* prefabID;
  // A pointer to the string table's field rather than the text itself, so the static table stays
  // valid while each refill reads the name from the current strings.
  std::string GlobalLocalization::*name;
  OpeningType type;
  float width;
  int heightKind;  // 0 door height, 1 wall height - 0.2, 2 1.5, 3 wall height
};

}  // namespace

// ---- Making the menu ----------------------------------------------------------------------------

PickMenu* Floor2DEditor::EnsurePickMenu() {
  // A menu this editor already holds is returned untouched, so listeners and subscriptions are set
  // up once per editor and menu, however often the refills call this.
  if (PickMenu* menu = pickMenu.get()) return menu;
  engine::SceneObject* parent = canvas2DContainer ? canvas2DContainer.get() : &gameObject();
  // The other orientation's editor may have handed its menu over with the editor UI.
  if (auto* existing = parent->GetComponentInChildren<PickMenu>(true)) {
    // An adopted menu goes through the same three steps as a new one. LinkPickMenuToGuides at
    // least must run again, because it fills this editor's own guideUi, which the previous owner's
    // call did not touch.
    pickMenu = engine::Ref<PickMenu>(existing);
    WirePickMenuListeners(*existing);
    SubscribeDeviceOutcome(*existing);
    LinkPickMenuToGuides(*existing);
    return existing;
  }
  engine::TemplateRegistry& registry = engine::TemplateRegistry::Global();
  const engine::TemplateBuilder* builder = registry.Find("PickMenu");
  if (!builder) ZentLogger::LogError("EnsurePickMenu: no template PickMenu");
  engine::SceneObject* object = builder ? (*builder)(gameObject().scene(), parent) : nullptr;
  auto* menu = object ? object->GetComponent<PickMenu>() : nullptr;
  // Covers a missing template, a builder that returned nothing and an object without the
  // component. Callers get null and must check it; the refills then return without changing
  // anything.
  if (!menu) {
    ZentLogger::LogError("PickMenu template without its component");
    return nullptr;
  }
  pickMenu = engine::Ref<PickMenu>(menu);
  WirePickMenuListeners(*menu);
  SubscribeDeviceOutcome(*menu);
  LinkPickMenuToGuides(*menu);
  return menu;
}

// The guide bubbles stand beside the menu: where its right edge is (its width from its left inset)
// and whether it is expanded.
void Floor2DEditor::LinkPickMenuToGuides(PickMenu& menu) {
  // The two functions are stored in guideUi and may be called after the menu is gone, so they hold
  // a Ref and answer 0 and false in that case.
  engine::Ref<PickMenu> ref(&menu);
  guideUi.pickMenuWidth = [ref] {
    if (!ref) return 0.0f;
    const engine::RectTransform* rect = engine::AsRect(ref->gameObject());
    // The left edge is the anchored x minus the pivot's share of the width. At x 136 with pivot
    // 0.5 and width 224 it is 136 - 112 = 24.
    const float left = rect ? rect->anchoredPosition().x - rect->pivot().x * ref->width() : 0.0f;
    float width = ref->width();
    // The expand button stands out past the menu's right edge: a card beside the menu keeps
    // clear of it too.
    if (ZentTrigger* expand = ref->expand_btn.get(); expand && rect && expand->gameObject().activeInHierarchy())
      if (engine::RectTransform* button = engine::AsRect(expand->gameObject())) {
        // The button's corner is brought into the menu's local space, and subtracting the rect's
        // own x turns it into a distance from the menu's left edge. A corner at local x 132 in a
        // rect starting at -112 gives 244, which wins over a width of 224.
        const float right = rect->InverseTransformPoint(button->WorldCorners()[2]).x - rect->rect().x;
        width = std::max(width, right);
      }
    // A menu whose left edge lies below zero counts as starting at zero. With the left at 24 and
    // the button reaching 244, the cards are told 268.
    return std::max(0.0f, left) + width;
  };
  guideUi.pickMenuExpanded = [ref] { return ref && ref->isExpanded; };
}

// The steps look up the controller and its current editor when they run instead of capturing this
// editor. A menu handed over to the other orientation's editor therefore acts on whichever one is
// current, and a step does nothing when there is none.
void Floor2DEditor::WirePickMenuListeners(PickMenu& menu) {
  DragToAddSteps steps;
  steps.moveRoom = [](BaseActionElement* e, FingerGestureState s, engine::Vector3 d) {
    if (AppController* c = AppController::sharedInstance()) c->MoveRoomElement(e, s, d);
  };
  steps.moveDecoration = [](DecorationElement* e, FingerGestureState s, engine::Vector3 d) {
    if (AppController* c = AppController::sharedInstance()) c->MoveDecorationElement(e, s, d);
  };
  WireDragToAddControllerSteps(steps);
  steps.showClickToast = [] {
    if (AppController* c = AppController::sharedInstance())
      if (auto* editor = dynamic_cast<Floor2DEditor*>(c->CurrentFloor2DEditor())) editor->showPickMenuClickToast();
  };
  steps.alert = Alert;
  // Refills after a drag pass false, so the list keeps its scroll position under the user's
  // finger.
  steps.refillRoomOpening = [] {
    if (AppController* c = AppController::sharedInstance())
      if (auto* editor = dynamic_cast<Floor2DEditor*>(c->CurrentFloor2DEditor())) editor->RefreshPickRoomOpeningMenu(false);
  };
  steps.refillDevices = [] {
    if (AppController* c = AppController::sharedInstance())
      if (auto* editor = dynamic_cast<Floor2DEditor*>(c->CurrentFloor2DEditor())) editor->RefreshPickDeviceMenu(false);
  };
  // Comes last because assignment gives each listener the steps as they stand now; a field set on
  // the local afterwards would not reach them.
  for (DragItemListene* l : menu.listeners()) l->steps = steps;
}

int Floor2DEditor::currentMenuRowNum() const {
  PickMenu* menu = pickMenu.get();
  return menu ? menu->menuRowNum : 1;
}

// The count lives in two places: on the menu, where the refills read it, and in a static of the
// controller, which is written even when there is no menu.
void Floor2DEditor::setCurrentMenuRowNum(int value) {
  if (PickMenu* menu = pickMenu.get()) menu->menuRowNum = value;
  AppController::currentMenuRowNum = value;
}

namespace {
// Every refill ends here. The menu gets a new data source built from the caller's local one, and
// it must be in place before Reload, which shows whatever dataSource holds. Show is called only
// when the show flag is not already set, so a refill of a visible menu does not show it again.
void ShowMenuNow(PickMenu& menu, BaseCollectionViewDataSource& source, bool backToTop) {
  menu.dataSource = std::make_shared<BaseCollectionViewDataSource>(source);
  menu.Reload(backToTop);
  menu.gameObject().SetActive(true);
  if (!menu.hasShowFlag()) menu.Show(false);
}
void SetShown(const engine::Ref<ZentTrigger>& trigger, bool shown) {
  if (ZentTrigger* t = trigger.get()) t->gameObject().SetActive(shown);
}
}  // namespace

// ---- Refills ------------------------------------------------------------------------------------

void Floor2DEditor::RefreshPickMenu(bool backToTop) {
  AppController* c = controller();
  if (!c) return;
  // The controller's edit target decides, not the menu's editTarget, which still names the content
  // filled last until the chosen refill updates it.
  switch (c->editTarget()) {
    case EditTarget::Floor: RefreshPickRoomOpeningMenu(backToTop); break;
    case EditTarget::Decoration: RefreshPickDecorationMenu(backToTop); break;
    case EditTarget::Device: RefreshPickDeviceMenu(backToTop); break;
  }
}

void Floor2DEditor::RefreshPickRoomOpeningMenu(bool backToTop) {
  PickMenu* menu = EnsurePickMenu();
  if (!menu) return;
  menu->ShowTopButton(true);
  BindPickMenuTriggers(*menu);
  if (ZentTrigger* add = menu->add_btn.get(); add && add->title) add->title->SetText(Strings()->pickMenuAddRoom);
  // Must be set before the room list is requested: the answer is dropped unless the menu stands at
  // Floor, and without a host the answer comes inside the same call.
  menu->editTarget = EditTarget::Floor;
  // The two tabs offer different buttons: openings can only be cleared together, while rooms can
  // only be added.
  if (menu->editFloorTarget() == EditFloorTarget::Opening) {
    SetShown(menu->add_btn, false);
    SetShown(menu->reset_btn, true);
    RefreshPickOpeningMenu(backToTop);
  } else {
    SetShown(menu->add_btn, true);
    SetShown(menu->reset_btn, false);
    RefreshPickRoomMenu(backToTop);
  }
}

// Runs at each refill, so clicks go to the editor that filled the menu last. The Ref turns a late
// click into nothing once that editor is gone.
void Floor2DEditor::BindPickMenuTriggers(PickMenu& menu) {
  engine::Ref<Floor2DEditor> self(this);
  menu.triggerClickedDelegate = [self](ZentTrigger& trigger) {
    if (Floor2DEditor* editor = self.get()) editor->PickMenuTriggerClicked(trigger);
  };
}

std::shared_ptr<PickRoomMenuRowSubItem> Floor2DEditor::CreatePickRoomRowSubItem(const std::string& name,
                                                                                std::shared_ptr<LocationModel> location,
                                                                                bool) {
  auto item = std::make_shared<PickRoomMenuRowSubItem>();
  item->name = name;
  item->locationModel = std::move(location);
  return item;
}

void Floor2DEditor::RefreshPickRoomMenu(bool backToTop) {
  PickMenu* menu = EnsurePickMenu();
  AppController* c = controller();
  if (!menu || !c) return;
  // Two counters guard the answer. A second room request moves both; a refill with openings,
  // furniture or devices moves only refillGeneration. Either change makes this request stale, so a
  // slow host cannot overwrite newer content.
  const uint64_t request = ++menu->roomRequestGeneration;
  const uint64_t refill = ++menu->refillGeneration;
  engine::Ref<PickMenu> menuRef(menu);
  engine::Ref<Floor2DEditor> self(this);
  // The current rows stay until the answer arrives. By then the editor, the menu or the controller
  // may be gone, so each is looked up again inside the callback.
  FetchAllLocationList([self, menuRef, request, refill, backToTop](std::vector<std::shared_ptr<LocationModel>> locations,
                                                                    std::optional<Error> error) {
    Floor2DEditor* editor = self.get();
    PickMenu* m = menuRef.get();
    AppController* app = AppController::sharedInstance();
    if (!editor || !m || !app) return;
    // Only the latest request fills, and only while the room tab still shows.
    if (request != m->roomRequestGeneration || refill != m->refillGeneration || m->editTarget != EditTarget::Floor ||
        m->editFloorTarget() != EditFloorTarget::Room) {
      ZentLogger::Log("room list answer dropped: the pick menu moved on");
      return;
    }
    // A failed fetch leaves both the shown rows and the building's location list as they were.
    if (error) return;
    editor->FillPickRoomMenu(std::move(locations), backToTop);
  });
}

void Floor2DEditor::FillPickRoomMenu(std::vector<std::shared_ptr<LocationModel>> locations, bool backToTop) {
  PickMenu* m = pickMenu.get();
  AppController* app = controller();
  if (!m || !app) return;
  const std::shared_ptr<BuildingModel>& building = app->abstractLayer.buildingModel();
  if (!building) return;
  // The order matters here: the new locations go in first, then rooms are rebound to them, and
  // only then is the ID map built. Built earlier, it would miss rebound rooms and offer their
  // locations again.
  building->allLocations = std::move(locations);
  RebindLocations(*building);
  RoomMap byId;
  RoomMaps(*building, &byId, nullptr);
  BaseCollectionViewDataSource source;
  std::shared_ptr<PickRoomMenuRowItem> row;
  for (const auto& location : building->allLocations) {
    PickRoomMenuRowItem& r = RowFor(source, row, m->menuRowNum);
    // A location that already has a room on any floor is left out, so the tab offers only those
    // still to be placed.
    if (!byId.count(location->ID())) r.subItems.push_back(CreatePickRoomRowSubItem(location->name(), location, false));
  }
  engine::Ref<Floor2DEditor> guide(this);
  m->dragRoomListener->SetDataSurce(source);
  m->dragRoomListener->dragBeginDelegate = [guide] {
    if (Floor2DEditor* e = guide.get())
      if (engine::SceneObject* b = e->guideUi.addRoomeGuideBubble.get()) {
        SceneObjectExtensions::DestroyUniversal(b);
        e->guideUi.addRoomeGuideBubble = {};
      }
  };
  // Runs when a room drag ends and picks the next hint by the rooms on the shown floor: with three
  // or more it is the no-room-area guide, with two or fewer the first-select guide, whose cache
  // flag is set first.
  m->dragRoomListener->endDelegate = [guide] {
    Floor2DEditor* e = guide.get();
    AppController* a = AppController::sharedInstance();
    FloorDisplayer* view = a && !a->floorDisplayers().empty() ? a->currentDisplayer() : nullptr;
    if (!e || !view) return;
    if (view->roomControllers().size() > 2) {
      e->ShowNoRoomAreaGuideIfNeed(false);
    } else {
      a->userCache().SetFlag(true, "cacheKeyCanShownFirstSelectRoomGuide");
      e->ShowFirstSelectRoomGuideIfNeed(false);
    }
  };
  ShowMenuNow(*m, source, backToTop);
}

std::shared_ptr<PickOpeningMenuRowSubItem> Floor2DEditor::CreatePickOpeningRowSubItem(const std::string& name,
                                                                                      OpeningType type,
                                                                                      const std::string& prefabID,
                                                                                      engine::Vector2 size) {
  const float wallHeight = IPlanController::wallsHeight;
  // A door's centre is half its height above zero, so it stands on the floor. Other openings hang
  // with their top at the wall's height: with walls of 3 and a size.y of 1.5 the centre is 2.25.
  const float y = type == OpeningType::Door ? size.y / 2 : wallHeight - size.y / 2;
  auto item = std::make_shared<PickOpeningMenuRowSubItem>();
  item->name = name;
  item->itemImageName = prefabID + "_pickMenu_icon";
  // The two end points differ only in z, by size.x, so the segment between them carries the width
  // and the height is passed separately.
  item->openingModel = std::make_shared<OpeningModel>(type, engine::Vector3{1, y, 0}, engine::Vector3{1, y, size.x}, size.y, prefabID);
  return item;
}

void Floor2DEditor::RefreshPickOpeningMenu(bool backToTop) {
  PickMenu* menu = EnsurePickMenu();
  if (!menu) return;
  // Makes a room list answer still on its way stale, so it cannot replace the openings.
  ++menu->refillGeneration;
  const auto strings = Strings();
  const float m = IPlanController::BuildingSizeToWorld2D(1);
  const float wall = IPlanController::wallsHeight;
  const float door = kDoorsHeight;
  // The order is part of the logic: the loop below puts the door title before index 0 and the
  // window title before index 4. Adding or moving an entry among the first four means changing
  // that index too.
  static const OpeningKind kinds[] = {
      {"single_door", &GlobalLocalization::menuSingleDoor, OpeningType::Door, 0.9f, 0},
      {"double_door", &GlobalLocalization::menuDoubleDoor, OpeningType::Door, 1.2f, 0},
      {"archway", &GlobalLocalization::menuArchway, OpeningType::Door, 0.9f, 0},
      {"sliding_door", &GlobalLocalization::openingSlidingDoor, OpeningType::Door, 1.2f, 0},
      {"floor_to_ceiling_window", &GlobalLocalization::menuFloortoCeilingWindow, OpeningType::Window, 0.8f, 1},
      {"casement_window", &GlobalLocalization::menuCasementWindow, OpeningType::Window, 1.5f, 2},
      {"blinds", &GlobalLocalization::menueBlinds, OpeningType::Window, 0.8f, 2},
      {"bay_window", &GlobalLocalization::openingBayWindow, OpeningType::Window, 2.0f, 3},
  };
  BaseCollectionViewDataSource source;
  std::shared_ptr<PickOpeningMenuRowItem> row;
  for (size_t i = 0; i < std::size(kinds); ++i) {
    if (i == 0 || i == 4) {
      AddTitle<PickMenuSectionTitleItem>(source, i == 0 ? strings->doorsTitle : strings->windowsTitle);
      // Closes the open row so that windows never continue a row of doors. At three per row the
      // four doors take rows of 3 and 1, and the windows start again with 3.
      row = nullptr;
    }
    const OpeningKind& k = kinds[i];
    // Kind 1 leaves 0.2 below the full wall height, and kind 3 takes all of it. The result is
    // still in building units; the factor m is applied when the size is built.
    const float height = k.heightKind == 0 ? door : k.heightKind == 1 ? wall - 0.2f : k.heightKind == 2 ? 1.5f : wall;
    RowFor(source, row, menu->menuRowNum)
        .subItems.push_back(CreatePickOpeningRowSubItem((*strings).*(k.name), k.type, k.prefabID, {k.width * m, height * m}));
  }
  menu->dragOpeningListener->SetDataSurce(source);
  engine::Ref<Floor2DEditor> self(this);
  menu->dragOpeningListener->dragBeginDelegate = [self] {
    if (Floor2DEditor* e = self.get())
      if (engine::SceneObject* b = e->guideUi.addRoomeGuideBubble.get()) {
        SceneObjectExtensions::DestroyUniversal(b);
        e->guideUi.addRoomeGuideBubble = {};
      }
  };
  ShowMenuNow(*menu, source, backToTop);
}

void Floor2DEditor::RefreshPickDecorationMenu(bool backToTop) {
  PickMenu* menu = EnsurePickMenu();
  AppController* c = controller();
  if (!menu || !c) return;
  ++menu->refillGeneration;
  menu->ShowTopButton(false);
  SetShown(menu->add_btn, false);
  SetShown(menu->reset_btn, true);
  BindPickMenuTriggers(*menu);
  menu->editTarget = EditTarget::Decoration;
  const auto strings = Strings();
  BaseCollectionViewDataSource source;
  AddTitle<PickMenuListTitleItem>(source, strings->addDecorationTitle);
  for (const auto& category : c->ModelResourceConfig().categories) {
    AddTitle<PickMenuSectionTitleItem>(source, strings->GetTextForKey(category.textKey));
    // Declared inside the loop so that each category begins its own row under its title; four
    // entries at three per row give 3 and 1.
    std::shared_ptr<PickDecorationMenuRowItem> row;
    for (const auto& entry : category.resources) {
      auto item = std::make_shared<PickDecorationMenuRowSubItem>();
      item->name = strings->GetTextForKey(entry.textKey);
      item->itemImageName = entry.menuIcon;
      item->decorationModel =
          std::make_shared<DecorationModel>(entry.name, entry.prefabID, DecorationCategory(category.categoryName));
      RowFor(source, row, menu->menuRowNum).subItems.push_back(std::move(item));
    }
  }
  menu->dragDecorationListener->SetDataSurce(source);
  engine::Ref<Floor2DEditor> self(this);
  menu->dragDecorationListener->dragBeginDelegate = [self] {
    if (Floor2DEditor* e = self.get())
      if (engine::SceneObject* b = e->furnitureGuideBubble.get()) {
        SceneObjectExtensions::DestroyUniversal(b);
        e->furnitureGuideBubble = {};
      }
  };
  menu->dragDecorationListener->endDelegate = [self] {
    if (Floor2DEditor* e = self.get()) e->ShowSelectFurnitureGuideIfNeed(false);
  };
  ShowMenuNow(*menu, source, backToTop);
}

void Floor2DEditor::RefreshPickDeviceMenu(bool backToTop) {
  PickMenu* menu = EnsurePickMenu();
  AppController* c = controller();
  if (!menu || !c) return;
  ++menu->refillGeneration;
  menu->ShowTopButton(false);
  SetShown(menu->add_btn, true);
  SetShown(menu->reset_btn, true);
  BindPickMenuTriggers(*menu);
  const auto strings = Strings();
  if (ZentTrigger* add = menu->add_btn.get(); add && add->title) add->title->SetText(strings->pickMenuAddAll);
  menu->editTarget = EditTarget::Device;
  // The controller adds rows of its own further down and is given no row count for it, so its
  // static copy is first brought in line with this menu.
  AppController::currentMenuRowNum = menu->menuRowNum;
  BaseCollectionViewDataSource source;
  AddTitle<PickMenuListTitleItem>(source, strings->addDeviceTitle);
  const auto groups = c->GetMenuDevices();
  if (const auto& building = c->abstractLayer.buildingModel()) {
    std::unordered_set<std::string> seen;
    for (const auto& location : building->allLocations) {
      // A location ID listed twice gets one section only, the first.
      if (!location || !seen.insert(location->ID()).second) continue;
      AddTitle<PickMenuSectionTitleItem>(source, location->name());
      auto row = std::make_shared<PickDeviceMenuRowItem>(location->ID());
      source.AddItem(row);
      auto it = groups.find(location->ID());
      if (it == groups.end() || it->second.empty()) {
        // The location keeps its title; its empty row becomes the no-device row.
        source.RemoveItem(row);
        auto none = std::make_shared<PickNoDeviceMenuRowItem>();
        auto sub = std::make_shared<PickNoDeviceMenuRowSubItem>();
        sub->name = sub->itemText = strings->deviceLocationNoDevice;
        none->subItems.push_back(sub);
        source.AddItem(none);
        continue;
      }
      for (const auto& device : it->second) {
        if (!device) continue;
        // The same rule as RowFor, written out because a device row needs its location ID when it
        // is made. Four devices at three per row give two rows with the same ID, which "Add All"
        // later reads from each row.
        if (static_cast<int>(row->subItems.size()) >= menu->menuRowNum) {
          row = std::make_shared<PickDeviceMenuRowItem>(location->ID());
          source.AddItem(row);
        }
        row->subItems.push_back(MakePickDeviceSubItem(device));
      }
    }
  }
  // Follows the location sections, so these devices end up at the bottom of the list. It also runs
  // when there is no building, with only the list title above it.
  c->AddNoLocationDevices(source, groups);
  menu->dragDeviceCellListener->SetDataSurce(source);
  engine::Ref<Floor2DEditor> self(this);
  menu->dragDeviceCellListener->dragBeginDelegate = [self] {
    if (Floor2DEditor* e = self.get())
      if (engine::SceneObject* b = e->selectDeviceGuideBubble.get()) {
        SceneObjectExtensions::DestroyUniversal(b);
        e->selectDeviceGuideBubble = {};
      }
  };
  ShowMenuNow(*menu, source, backToTop);
}

// ---- Buttons ------------------------------------------------------------------------------------

void Floor2DEditor::PickMenuTriggerClicked(ZentTrigger& trigger) {
  PickMenu* menu = pickMenu.get();
  AppController* c = controller();
  if (!menu || !c) return;
  const auto strings = Strings();
  if ((&trigger == menu->room_btn.get() || &trigger == menu->opening_btn.get())) {
    // A tab click refills only while the menu shows floor content; otherwise it is consumed
    // without effect.
    if (menu->editTarget == EditTarget::Floor) RefreshPickRoomOpeningMenu(true);
    return;
  }
  if (&trigger == menu->add_btn.get()) {
    if (menu->editTarget == EditTarget::Device) {
      InflateAllMatchedDevices();
    } else if (menu->editTarget == EditTarget::Floor && menu->editFloorTarget() == EditFloorTarget::Room) {
      auto floor = c->abstractLayer.currentFloorModel();
      // The limit is checked before the name panel opens, so the user is not asked for a name that
      // could not be used. A floor exactly at the limit is already refused.
      if (floor && static_cast<int>(floor->rooms.size()) >= GlobalSettings::roomMaxCountLimit) {
        Alert(strings->roomReachMaxCountLimitTip);
        return;
      }
      ShowCustomRoomNameLocationPanel();
    }
    return;
  }
  if (&trigger == menu->reset_btn.get()) {
    // The target is fixed at the click. The alert may stay open while the menu is refilled, and
    // confirming must clear the content its title named.
    const EditTarget target = menu->editTarget;
    const std::string title = target == EditTarget::Floor        ? strings->clearOpeningAlertTitle
                              : target == EditTarget::Decoration ? strings->clearFurnitureAlertTitle
                                                                 : strings->clearDeviceAlertTitle;
    engine::Ref<Floor2DEditor> self(this);
    NativeAlert::AlertButton cancel(strings->cancel, nullptr, IOSButtonStyle::Cancel);
    NativeAlert::AlertButton clear(strings->clearAll, nullptr, IOSButtonStyle::Destructive);
    // Set before the alert call, because the braces there copy the buttons; a callback assigned
    // later would be missing from the copy.
    clear.Callback = [self, target] {
      Floor2DEditor* editor = self.get();
      AppController* app = AppController::sharedInstance();
      if (!editor || !app) return;
      ALDataContext& data = app->abstractLayer;
      switch (target) {
        case EditTarget::Floor:
          // The two flags pick what is cleared: the second alone for openings, the first alone for
          // furniture. Both clears run inside an edit command block with their own trace type.
          data.StashEditCommandBlock([&data] { data.ClearCurrentFloorData(false, true); }, TraceEditType::Opening);
          break;
        case EditTarget::Decoration:
          data.StashEditCommandBlock(
              [&data, editor] {
                editor->Report("edit_decoration_click", {{"btn", std::string("recycle all")}});
                data.ClearCurrentFloorData(true, false);
              },
              TraceEditType::Decoration);
          break;
        case EditTarget::Device: editor->RemoveAllDevices(); break;
      }
    };
    if (auto alerts = MultiPlatformApiFactory::GetAlertApi()) alerts->ShowAlertMessage(title, "", {cancel, clear});
    return;
  }
  if (&trigger == menu->expand_btn.get()) {
    // The selection is read as the state before this click: a selected button means expanded, so
    // the menu goes back to one item per row, otherwise to three. Both values must be set before
    // the refill, which cuts its rows by them.
    const bool wasSelected = trigger.isTriggerSelected();
    menu->isExpanded = !wasSelected;
    setCurrentMenuRowNum(wasSelected ? 1 : 3);
    RefreshPickMenu(true);
    destroyAllBubble();
  }
}

void Floor2DEditor::InflateAllMatchedDevices() {
  Report("edit_device_click", {{"btn", std::string("add all")}});
  PickMenu* menu = pickMenu.get();
  AppController* c = controller();
  FloorDisplayer* view = c && !c->floorDisplayers().empty() ? c->currentDisplayer() : nullptr;
  if (!menu || !view) return;
  std::vector<std::shared_ptr<DeviceModel>> devices;
  // Works from the rows on display. Titles fail the cast, and a row counts only if the current
  // floor has a room for its location. The devices are gathered first and added in one call, so
  // the list is not walked while the plan changes.
  for (const auto& item : menu->dataSource->Items()) {
    const auto* row = dynamic_cast<const PickDeviceMenuRowItem*>(item.get());
    if (!row || !view->FindRoom(row->locationID)) continue;
    for (const auto& sub : row->subItems)
      if (const auto* d = dynamic_cast<const PickDeviceMenuRowSubItem*>(sub.get()); d && d->deviceModel && d->deviceModel->hasLocation())
        devices.push_back(d->deviceModel);
  }
  view->AddDevices(devices);
  RefreshPickDeviceMenu(false);
}

void Floor2DEditor::RemoveAllDevices() {
  Report("edit_device_click", {{"btn", std::string("recycle all")}});
  AppController* c = controller();
  // Without a floor view nothing is removed, but the menu is still refilled.
  if (FloorDisplayer* view = c && !c->floorDisplayers().empty() ? c->currentDisplayer() : nullptr) view->RemoveDeviceAll();
  RefreshPickDeviceMenu(false);
}

void Floor2DEditor::showPickMenuClickToast() { ShowtopToastUserGuideBubble(Strings()->dragItemClickToast); }

void Floor2DEditor::CancelPickMenuDrag() {
  if (PickMenu* menu = pickMenu.get()) menu->CancelDrag();
}

// ---- Host locations -----------------------------------------------------------------------------

void Floor2DEditor::FetchAllLocationList(
    std::function<void(std::vector<std::shared_ptr<LocationModel>>, std::optional<Error>)> callBackAction) {
  // With no host the callback runs at once, before this method returns, with an empty list and an
  // error. Callers must therefore have their state ready before they call.
  NativeMethodCenter* center = NativeMethodCenter::Instance();
  if (!center) {
    if (callBackAction) callBackAction({}, Error(-1, "no host"));
    return;
  }
  center->FetchRoomList([callBackAction](Result<FetchRoomResponse> result) {
    if (!callBackAction) return;
    if (result.IsFailure()) return callBackAction({}, result.error());
    std::vector<std::shared_ptr<LocationModel>> out;
    std::unordered_set<std::string> ids;
    // A successful answer without a response object counts as an empty room list, not as an error,
    // so callers will replace their locations with nothing.
    const std::vector<NativeRoom> rooms = result.response() ? result.response()->rooms : std::vector<NativeRoom>{};
    for (const NativeRoom& room : rooms) {
      // The location constructor refuses empty values; such a host room is left out.
      if (room.roomName.empty() || room.roomID.empty()) {
        ZentLogger::LogWarning("host room without name or ID skipped: " + room.ToString());
        continue;
      }
      // Comes after the check for empty values, so a nameless entry does not use up its ID. If ID
      // "7" comes first without a name and then as "Kitchen", the second is kept.
      if (!ids.insert(room.roomID).second) {
        ZentLogger::LogWarning("host room listed twice, the first kept: " + room.ToString());
        continue;
      }
      out.push_back(std::make_shared<LocationModel>(room.roomName, room.roomID));
    }
    callBackAction(std::move(out), std::nullopt);
  });
}

void Floor2DEditor::SyncAppDashboardLocations() {
  FetchAllLocationList([](std::vector<std::shared_ptr<LocationModel>> locations, std::optional<Error> error) {
    AppController* c = AppController::sharedInstance();
    // On failure the building keeps the locations it had. On success only the list is replaced: no
    // room is rebound and the menu is not refilled here.
    if (error || !c) return;
    if (const auto& building = c->abstractLayer.buildingModel()) building->allLocations = std::move(locations);
  });
}

}  // namespace quill
