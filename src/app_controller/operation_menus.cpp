// The tool menus' click handlers: the room menu with its shape and type submenus, the wall menu
// with its breakpoint menu, the door and window menu and the furniture menu, and the wrapper that
// makes each click one undo step unless its item forbids it.
#include <algorithm>

#include "app_controller/app_controller.h"
#include "app_controller/edit_dispatch_editor.h"
#include "app_controller/element_edit_editor.h"
#include "engine/base/format.h"
#include "floor_scene/decoration_element.h"
#include "floor_scene/floor_displayer.h"
#include "floor_scene/opening_element.h"
#include "floor_scene/room_controller.h"
#include "floor_scene/wall_element.h"
#include "geometry/common_helper.h"
#include "model/decoration_model.h"
#include "model/floor_model.h"
#include "model/linear_wall_model.h"
#include "model/opening_model.h"
#include "model/room_model.h"
#include "model/shaped_room_builder.h"
#include "services/live_string_table.h"
#include "services/zent_logger.h"

namespace quill {

namespace {

// The name under which the click handlers below report to analytics.
constexpr const char* kCategory = "3D_Dashboard";
// Both limits guard only the Copy click, which is refused once the floor holds that many: with 127
// openings a copy goes through and makes 128, and the next one is refused.
constexpr int kOpeningsMaxCountLimit = 128;
constexpr int kDecorationMaxCountLimit = 128;
// The room menu's Type button, whose selected look the type submenu clears.
constexpr int kRoomMenuTypeButtonIndex = 2;

void Analytics(const std::string& action, AnalyticsDict dict) {
  if (auto events = MultiPlatformApiFactory::GetEngineBaseEventApi()) events->ZentFIRAnalyticsQuill(kCategory, action, dict);
}

IElementEditEditor* ElementEditor(AppController& c) { return dynamic_cast<IElementEditEditor*>(c.CurrentFloor2DEditor()); }
IEditDispatchEditor* MenuEditor(AppController& c) { return dynamic_cast<IEditDispatchEditor*>(c.CurrentFloor2DEditor()); }

// currentDisplayer is asked only when there is a displayer at all; otherwise callers get null and
// have to test for it.
FloorDisplayer* CurrentView(AppController& c) { return c.floorDisplayers().empty() ? nullptr : c.currentDisplayer(); }

// The clicked item's kind as one of an enumeration's values; none for an item without a kind or
// a value outside it.
template <typename Enum>
std::optional<Enum> DataAs(const ToolMenuItem& item, int first, int last) {
  // Both bounds are inclusive and come from the caller, since the cast itself would accept a
  // number that no enumerator has. With 0 and 4 for the shapes, a kind of 4 is converted and a
  // kind of 5 gives none.
  if (!item.data) return std::nullopt;
  const int v = static_cast<int>(*item.data);
  if (v < first || v > last) return std::nullopt;
  return static_cast<Enum>(v);
}

void HideMenuWithoutAnimation(AppController& c, ToolMenu* menu, ToolMenuCategory category) {
  if (IElementEditEditor* editor = ElementEditor(c); editor && menu) {
    editor->HideToolMenu(menu, false);
  } else if (IPlanEditor* plan = c.CurrentFloor2DEditor()) {
    plan->HidenMenu(category);
  }
}

// A click whose kind lies outside the menu items' enumeration (a newer or broken menu) does nothing.
bool KnownItem(const ToolMenuItem& item, const char* menu) {
  // The menu handlers dereference the item's data after this test, so a missing kind must fail
  // here; it does so without a log line. A kind added after BreakpointWallCancel counts as
  // unknown, here and in WrapStashCommandMenuClick, until the upper bound moves with it.
  if (!item.data) return false;
  const int v = static_cast<int>(*item.data);
  if (v >= static_cast<int>(ToolMenuItemType::Copy) && v <= static_cast<int>(ToolMenuItemType::BreakpointWallCancel)) return true;
  ZentLogger::LogWarningFormat("{0}: unknown menu item {1}; nothing done", menu, v);
  return false;
}

std::string ShapeAnalyticsName(int shape) {
  switch (shape) {
    case static_cast<int>(RoomShape::rectangle): return "Rect";
    case static_cast<int>(RoomShape::U_Shape): return "U";
    case static_cast<int>(RoomShape::L_Shape): return "L";
    case static_cast<int>(RoomShape::T_Shape): return "T";
    case static_cast<int>(RoomShape::Cross_Shape): return "+";
    default: return "";
  }
}

}  // namespace

// Returns a delegate that either calls the handler directly or hands it to StashEditCommandBlock
// as one edit. The delegate outlives this call, so it holds the controller through a Ref and tests
// it at click time; with the controller gone the handler still runs, without an undo step.
ToolMenuClickDelegate AppController::WrapStashCommandMenuClick(ToolMenuClickDelegate toolMenuClickDelegate) {
  const engine::Ref<AppController> self(this);
  return [self, handler = std::move(toolMenuClickDelegate)](ToolMenu* toolMenu, const ToolMenuItem& clickItem) {
    if (!handler) return;
    // A click of a kind outside the menu items' values does nothing, not even an undo step.
    const bool known = clickItem.data && static_cast<int>(*clickItem.data) >= 0 &&
                       static_cast<int>(*clickItem.data) <= static_cast<int>(ToolMenuItemType::BreakpointWallCancel);
    // An item that forbids stashing, or whose kind is out of range, still reaches the handler,
    // which does its own check. The lower bound above is 0 and not Copy, which lets through the
    // small numbers that the shape and type submenus read from the same field.
    if (clickItem.forbidStashEdit || !known || !self) {
      handler(toolMenu, clickItem);
      return;
    }
    std::string name;
    if (IElementEditEditor* editor = ElementEditor(*self); editor && toolMenu) name = editor->ToolMenuObjectName(toolMenu);
    // The kind of the undo step hangs on the menu object's name. If one of these menu objects is
    // renamed, or there is no editor to name it, its edits are recorded as Other.
    const TraceEditType kind = name == "Menu-openingOperation"      ? TraceEditType::Opening
                               : name == "Menu-decorationOperation" ? TraceEditType::Decoration
                                                                    : TraceEditType::Other;
    self->abstractLayer.StashEditCommandBlock([&] { handler(toolMenu, clickItem); }, kind);
  };
}

// ---- Room menu --------------------------------------------------------------------------------

void AppController::RoomMenuClickDelegate(ToolMenu*, const ToolMenuItem& clickItem) {
  if (!KnownItem(clickItem, "Room menu")) return;
  const auto table = strings().Get();
  switch (*clickItem.data) {
    case ToolMenuItemType::Copy: {
      FloorDisplayer* view = CurrentView(*this);
      if (!view || !selectedRoomController || !selectedRoomController->room()) return;
      const std::shared_ptr<RoomModel> copy = selectedRoomController->room()->Copy();
      // Both points are in model coordinates, so their difference is the move that puts the copy's
      // centre at the middle of the screen. With the screen centre at (5, 0, 3) and the copy's
      // centre at (2, 0, 1), the copy moves by (3, 0, 2).
      copy->Translate(CommonHelper::ProjectToPlaneVector3(view->WorldToModel(view->screenCenterInWorld()) - copy->center()));
      if (RoomController* added = view->AddRoom(copy, true)) added->setIsSelected(true);
      return;
    }
    case ToolMenuItemType::Delete: {
      // The flag keeps a second Delete click from opening another alert while one is up. Each way
      // out has to clear it, as cancel, confirm and the branch without an alert service do; a path
      // that forgot it would block Delete from then on.
      if (isShowingDeleteRoomAlert || !selectedRoomController || !selectedRoomController->room()) return;
      isShowingDeleteRoomAlert = true;
      // The room is taken now: the answer deletes this one, whatever is selected by then.
      const std::shared_ptr<RoomModel> room = selectedRoomController->room();
      const engine::Ref<AppController> self(this);
      auto cancel = [self] {
        if (self) self->isShowingDeleteRoomAlert = false;
      };
      auto confirm = [self, room] {
        if (!self) return;
        self->isShowingDeleteRoomAlert = false;
        // The view is looked up again because the current floor may have changed while the alert
        // was open. The room counts as gone when no controller of this view holds that same model,
        // compared by pointer.
        FloorDisplayer* view = CurrentView(*self);
        const bool present = view && std::any_of(view->roomControllers().begin(), view->roomControllers().end(),
                                                 [&](const auto& r) { return r && r->room() == room; });
        if (!present) {
          ZentLogger::LogWarning("Delete room: the room is gone; nothing deleted");
          return;
        }
        // The answer can come after the menu click has finished and its undo step has closed, so
        // the deletion opens a step of its own.
        self->abstractLayer.StashEditCommandBlock(
            [&] {
              Analytics("edit_room_click", {{"btn", "delete"}});
              view->DeleteRoom(room);
              if (IPlanEditor* plan = self->CurrentFloor2DEditor()) plan->HidenMenu(ToolMenuCategory::RoomOperation);
              if (self->CurrentFloor2DEditor()) self->CurrentFloor2DEditor()->RefreshPickRoomOpeningMenu(false);
            },
            TraceEditType::Other);
      };
      const std::string title = engine::Format(table->roomShouldDeleteAlertFormat, room->name());
      std::shared_ptr<MultiPlatformApi::AlertApi> alerts = MultiPlatformApiFactory::GetAlertApi();
      if (!alerts) {
        ZentLogger::LogError("Delete room: no alert service");
        isShowingDeleteRoomAlert = false;
        return;
      }
      alerts->ShowAlertMessage(title, "",
                               {NativeAlert::AlertButton(table->cancel, cancel, IOSButtonStyle::Cancel),
                                NativeAlert::AlertButton(table->delete_, confirm, IOSButtonStyle::Destructive)});
      return;
    }
    case ToolMenuItemType::RoomRename:
      Analytics("edit_room_click", {{"btn", "rename"}});
      if (IElementEditEditor* editor = ElementEditor(*this)) editor->ShowRenameLocationPanel();
      return;
    case ToolMenuItemType::RoomChangeShape:
      if (IEditDispatchEditor* menus = MenuEditor(*this)) menus->ShowMenu(ToolMenuCategory::RoomChangeShape);
      return;
    case ToolMenuItemType::RoomChangeType:
      if (IEditDispatchEditor* menus = MenuEditor(*this)) menus->ShowMenu(ToolMenuCategory::RoomChangeType);
      return;
    case ToolMenuItemType::RoomRotation: {
      FloorDisplayer* view = CurrentView(*this);
      if (!view) {
        ZentLogger::LogError("currentDisplayer shouldn't be null");
        return;
      }
      if (!selectedRoomController || !selectedRoomController->room()) return;
      Analytics("edit_room_click", {{"btn", "rotate"}});
      RoomModel& room = *selectedRoomController->room();
      // The room model turns first and has its position corrected; the openings follow only after
      // that, because RotateAllWindowsDoors takes the room's current centre as its pivot. The size
      // hint and the decorations are refreshed last, from the finished layout.
      room.Rotate();
      selectedRoomController->CorrectPositionIfNeed(true);
      selectedRoomController->SetNeedUpdate(true);
      RotateAllWindowsDoors(room);
      view->RefreshFloorSizeHint();
      view->RefreshAllDecorations(room);
      return;
    }
    default:
      return;
  }
}

// A quarter turn about the vertical axis: the cross product maps an offset (x, y, z) to (-z, 0,
// x). For the point (3, 0, 1) around (1, 0, 1), the offset (2, 0, 0) becomes (0, 0, 2) and the
// result is (1, 0, 3). The offset's height is dropped, so the result lies at the height of the
// centre.
engine::Vector3 AppController::RotatePoint3(engine::Vector3 point, engine::Vector3 originCenter) {
  return originCenter + engine::Vector3::Cross(point - originCenter, engine::Vector3{0, 1, 0});
}

void AppController::RotateAllWindowsDoors(const RoomModel& roomModel) {
  FloorDisplayer* view = CurrentView(*this);
  if (!view) {
    ZentLogger::LogError("currentDisplayer shouldn't be null");
    return;
  }
  const engine::Vector3 centre = roomModel.center();
  // Elements on view and the room's models are paired by modelID, as the move goes to the model
  // and the redraw to the element. An opening of the room that has no element on this view isn't
  // turned.
  for (const auto& element : view->openingElements()) {
    if (!element || !element->opening()) continue;
    for (const auto& opening : roomModel.openingModels) {
      if (!opening || opening->modelID != element->opening()->modelID) continue;
      // Both steps are needed: the first carries the opening round the room with its wall, the
      // second turns the opening itself so that it still lies along that wall.
      opening->MoveTo(RotatePoint3(opening->center(), centre));
      opening->RotateLeft90();
      element->SetNeedUpdate(true);
    }
  }
}

void AppController::RoomChangeShapeClickDelegate(ToolMenu*, const ToolMenuItem& clickItem) {
  const int value = clickItem.data ? static_cast<int>(*clickItem.data) : -1;
  // Every click is reported, an unknown shape with an empty name.
  Analytics("edit_room_click", {{"btn", "shape"}, {"data", ShapeAnalyticsName(value)}});
  if (value < 0 || value > static_cast<int>(RoomShape::Cross_Shape)) {
    ZentLogger::LogWarningFormat("Room shape menu: unknown shape {0}; nothing done", value);
    return;
  }
  const auto shape = DataAs<RoomShape>(clickItem, 0, 4);
  if (!shape) return;
  const std::optional<ShapedRoomData> preset = ShapedRoomBuilder::GetRoomByShape(*shape);
  if (!preset || !selectedRoomController || !selectedRoomController->room()) return;
  RoomModel& room = *selectedRoomController->room();
  WallList walls = FloorDisplayer::ConvertWallsByPoints(preset->points());
  // The centre is read before the walls are replaced, because the preset's points bring their own
  // position. Moving by c0 - c1 puts the new outline where the old one was: an old centre of (4,
  // 0, 2) and a new one of (1, 0, 1) give a move of (3, 0, 1). The correction follows the move, so
  // it works on the final place.
  const engine::Vector3 c0 = room.GetBounds().center;
  room.setLinearWalls(std::move(walls));
  const engine::Vector3 c1 = room.GetBounds().center;
  selectedRoomController->Translate(c0 - c1, true);
  selectedRoomController->CorrectPositionIfNeed(true);
}

void AppController::RoomChangeTypeClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {
  const auto type = DataAs<RoomType>(clickItem, 0, 1);
  if (!type || !selectedRoomController || !selectedRoomController->room()) return;
  RoomModel& room = *selectedRoomController->room();
  if (room.type() == *type) return;
  room.setType(*type);
  FloorDisplayer* view = CurrentView(*this);
  // An outdoor room gives up its openings: each one that has an element on view goes to a
  // neighbouring room if OtherRoomCanBelongTo finds one, and is deleted otherwise.
  if (*type == RoomType::Outdoor && view) {
    // The loop walks a copy, since handing over or deleting an opening may change the room's own
    // list; the copied shared pointers also keep each model alive meanwhile.
    const std::vector<std::shared_ptr<OpeningModel>> openings = room.openingModels;
    for (auto it = openings.rbegin(); it != openings.rend(); ++it) {
      if (!*it) continue;
      OpeningElement* element = nullptr;
      for (const auto& e : view->openingElements())
        if (e && e->opening() && e->opening()->modelID == (*it)->modelID) {
          element = e.get();
          break;
        }
      if (!element) continue;
      if (RoomController* other = OtherRoomCanBelongTo(element)) {
        view->addSubitemInRoom(element, other);
      } else {
        view->DeleteOpeningByModel(element->opening());
      }
    }
  }
  selectedRoomController->SetNeedUpdate(true);
  if (IElementEditEditor* editor = ElementEditor(*this); editor && toolMenu) {
    editor->HideToolMenu(toolMenu, false);
    if (!editor->DeselectParentMenuButton(toolMenu, kRoomMenuTypeButtonIndex))
      ZentLogger::LogWarning("Room type menu: no Type button on its parent menu");
  } else if (IPlanEditor* plan = CurrentFloor2DEditor()) {
    plan->HidenMenu(ToolMenuCategory::RoomChangeType);
  }
}

// Finds a room that could take over an opening, by looking up which rooms lie at the markers on
// the opening's two sides. The selected room and outdoor rooms are passed over. For a door between
// the selected room and a bedroom, the marker inside the selected room yields nothing and the
// other one yields the bedroom. Null means that neither side has a candidate.
RoomController* AppController::OtherRoomCanBelongTo(OpeningElement* openingElement) {
  FloorDisplayer* view = CurrentView(*this);
  if (!view || !openingElement) return nullptr;
  auto pick = [&](engine::SceneObject* marker) -> RoomController* {
    if (!marker) return nullptr;
    const engine::Vector3 p = view->WorldToModel(marker->transform().position());
    for (RoomController* room : view->FindFurnitureToRoom({p.x, p.z}))
      if (room != selectedRoomController.get() && room->room() && room->room()->type() != RoomType::Outdoor) return room;
    return nullptr;
  };
  if (RoomController* front = pick(openingElement->sideCanvasObject())) return front;
  return pick(openingElement->otherSideObject());
}

// ---- Wall menu --------------------------------------------------------------------------------

void AppController::WallMenuClickDelegate(ToolMenu*, const ToolMenuItem& clickItem) {
  if (!selectedWallElement || !selectedWallElement->wall() || !KnownItem(clickItem, "Wall menu")) return;
  const std::shared_ptr<LinearWallModel> wall = selectedWallElement->wall();
  RoomController* room = selectedWallElement->gameObject().GetComponentInParent<RoomController>();
  IEditDispatchEditor* menus = MenuEditor(*this);
  switch (*clickItem.data) {
    case ToolMenuItemType::Delete:
      Analytics("edit_room_click", {{"btn", "delete"}});
      // Deleting a wall only hides it. The model stays in the room, which is what lets RecoverWall
      // bring it back by clearing the same flag.
      wall->setIsHidden(true);
      if (menus) menus->RefreshWallOperationMenu(wall);
      break;
    case ToolMenuItemType::RecoverWall:
      Analytics("edit_room_click", {{"btn", "restore"}});
      wall->setIsHidden(false);
      if (menus) menus->RefreshWallOperationMenu(wall);
      break;
    case ToolMenuItemType::BreakpointWall:
      wall->setIsBkPtEditing(true);
      wall->setBreakpointRatio(0.5f);
      selectedWallElement->SetNeedUpdate(false);
      break;
    case ToolMenuItemType::BreakpointWallSplit: {
      Analytics("edit_room_click", {{"btn", "split"}});
      wall->setIsBkPtEditing(false);
      if (room && room->room()) {
        const engine::Ref<AppController> self(this);
        const engine::Ref<RoomController> roomRef(room);
        // The callback may run after this handler has returned, so it captures Refs and tests
        // them, and doesn't capture the raw room pointer.
        room->room()->BreakLinearWallModel(wall, nullptr, true, [self, roomRef](const WallList&) {
          if (!self) return;
          if (roomRef) roomRef->setIsSelected(true);
          self->DelayToAdsorbAllOpening();
        });
      }
      break;
    }
    case ToolMenuItemType::BreakpointWallCancel:
      // The wall element ends its breakpoint editing itself before it forwards this click.
      return;
    default:
      break;
  }
  if (room) room->SetNeedUpdate(false);
}

// ---- Door and window menu ---------------------------------------------------------------------

void AppController::OpeningOperationClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {
  FloorDisplayer* view = CurrentView(*this);
  OpeningElement* element = view ? view->selectedOpeningElement() : nullptr;
  if (!element || !element->opening()) {
    ZentLogger::LogError("selected opening is null should return");
    return;
  }
  if (!KnownItem(clickItem, "Door and window menu")) return;
  OpeningModel& opening = *element->opening();
  const auto type = clickItem.data;
  if (type == ToolMenuItemType::Delete) {
    // The branch returns right after this call, because the correction and redraw below work on
    // the element that has just been taken off the view.
    view->DeleteOpening(element);
    HideMenuWithoutAnimation(*this, toolMenu, ToolMenuCategory::OpeningOperation);
    return;
  }
  if (type == ToolMenuItemType::Copy) {
    Analytics("edit_opening", {{"btn", "copy"}});
    if (view->floor && static_cast<int>(view->floor->openings.size()) >= kOpeningsMaxCountLimit) {
      if (auto alerts = MultiPlatformApiFactory::GetAlertApi()) alerts->ShowAlertMessage(strings().Get()->openingReachMaxCountLimitTip, "");
      return;
    }
    if (OpeningElement* added = view->AddOpening(opening.Copy(), true)) {
      added->setIsSelected(true);
      if (added->lineView) added->lineView->SetActive(false);
      added->CorrectPositionIfNeed(false);
    }
    return;
  }
  std::string btn;
  if (type == ToolMenuItemType::FlipHorizontal) {
    opening.FlipHorizontal();
    btn = "flip H";
  } else if (type == ToolMenuItemType::FlipVertical) {
    opening.FlipVertical();
    btn = "flip V";
  } else if (type == ToolMenuItemType::RotateLeft90) {
    opening.RotateLeft90();
    btn = "rotate";
  }
  // A known kind without a branch above gets here with an empty name and is still reported,
  // corrected and redrawn. The correction comes after the flip or turn because either can change
  // where the opening fits.
  Analytics("edit_opening", {{"btn", btn}});
  element->CorrectPositionIfNeed(false);
  element->SetNeedUpdate(true);
}

// ---- Furniture menu ---------------------------------------------------------------------------

void AppController::DecorationOperationClickDelegate(ToolMenu* toolMenu, const ToolMenuItem& clickItem) {
  FloorDisplayer* view = CurrentView(*this);
  DecorationElement* element = view ? view->selectedDecorationElement() : nullptr;
  if (!element || !element->decoration()) {
    ZentLogger::LogError("selected decoration is null should return");
    return;
  }
  if (!KnownItem(clickItem, "Furniture menu")) return;
  const std::shared_ptr<DecorationModel> model = element->decoration();
  const auto type = clickItem.data;
  if (type == ToolMenuItemType::Copy) {
    Analytics("edit_decoration_click", {{"btn", "copy"}});
    if (view->floor && static_cast<int>(view->floor->decorations.size()) >= kDecorationMaxCountLimit) {
      if (auto alerts = MultiPlatformApiFactory::GetAlertApi())
        alerts->ShowAlertMessage(strings().Get()->decorationReachMaxCountLimitTip, "");
      return;
    }
    if (DecorationElement* added = view->AddDecoration(model->Copy(), false, true, true)) added->CorrectPositionIfNeed(false);
    return;
  }
  if (type == ToolMenuItemType::Delete) {
    view->DeleteDecoration(model, false);
    HideMenuWithoutAnimation(*this, toolMenu, ToolMenuCategory::DecorationOperation);
    return;
  }
  std::string btn;
  if (type == ToolMenuItemType::FlipHorizontal) {
    model->FlipHorizontal();
    btn = "flip H";
  } else if (type == ToolMenuItemType::FlipVertical) {
    model->FlipVertical();
    btn = "flip V";
  } else if (type == ToolMenuItemType::RotateLeft90) {
    model->RotateLeft90();
    btn = "rotate";
  }
  Analytics("edit_decoration_click", {{"btn", btn}});
  element->CorrectPositionIfNeed(false);
  element->SetNeedUpdate(true);
  if (type == ToolMenuItemType::RotateLeft90) element->updateSegmentsForRotate();
  engine::Vector3 correction;
  // IsOutsideValidArea fills correction with the move that brings the piece back. If the piece is
  // inside, a drag of zero length that ends at once is played instead, so the piece goes through
  // the same handling as when a finger lets go of it.
  if (element->IsOutsideValidArea(correction)) {
    element->CorrectPosition(correction);
  } else {
    MoveDecorationElement(element, FingerGestureState::Ended, engine::Vector3());
  }
}

}  // namespace quill
