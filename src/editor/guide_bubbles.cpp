// The guide list (topics in collapsible categories), the hint cards beside the pick menu, the
// top and bottom toasts, the dashboard's device bubble, and destroyAllBubble.
#include "app_controller/app_controller.h"
#include "app_controller/dashboard_side_menu.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "engine/scene/scene.h"
#include "engine/widgets/rect_transform.h"
#include "resources/resource_getter.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

const char* TargetPageName(EditTarget target) {
  switch (target) {
    case EditTarget::Floor: return "floor_plan";
    case EditTarget::Decoration: return "furniture";
    case EditTarget::Device: return "device";
  }
  // Reached only by a value outside the three cases, which is then reported as the floor plan.
  return "floor_plan";
}

// Clears the field as well as destroying its object, so callers can go on to assign a new view. An
// empty ref is accepted.
void DestroyRef(engine::Ref<engine::SceneObject>& ref) {
  if (engine::SceneObject* o = ref.get()) SceneObjectExtensions::DestroyUniversal(o);
  ref = nullptr;
}

}  // namespace

// ---- Guide list

std::vector<std::shared_ptr<UserGuideCellItem>> Floor2DEditor::CreateUserGuideCellItems() {
  // The array is built on first use and kept in `guideUi`; the rows are derived from it again on
  // every call, which is how a reload picks up a changed category.
  if (guideUi.userGuideCellArray.empty()) guideUi.userGuideCellArray = BuildUserGuideCellArray();
  return CreateGuideArrayList(guideUi.userGuideCellArray);
}

// Creates the list view on the first call and reuses it while its ref is alive. The title and rows
// are reloaded on every showing, so they follow the current strings.
void Floor2DEditor::ShowUserGuideList() {
  AppController* c = controller();
  if (!c) return;
  if (!guideUi.userGuideListController) {
    engine::SceneObject* parent = mainCanvasContainer ? mainCanvasContainer.get() : &gameObject();
    engine::SceneObject* view = InstantiateTemplate(ResourceGetter::UserGuideListController().Load(), scene(), parent);
    auto* list = view ? view->GetComponent<UserGuideListController>() : nullptr;
    // A view that lacks the controller is destroyed here, or it would stay in the scene with
    // nothing holding it.
    if (!list) {
      ZentLogger::LogError("ShowUserGuideList: no list template");
      if (view) SceneObjectExtensions::DestroyUniversal(view);
      return;
    }
    guideUi.userGuideListController = list;
    // The callbacks hold a ref instead of `this`, so a click that arrives after the editor is gone
    // does nothing.
    engine::Ref<Floor2DEditor> self(this);
    list->selectDelegate = [self](const std::shared_ptr<UserGuideCellItem>& item) {
      if (Floor2DEditor* e = self.get()) e->UserGuideDidSelectDelegate(item);
    };
    list->backgroundClicked = [self] {
      if (Floor2DEditor* e = self.get()) e->GuideListBackgroundClicked();
    };
  }
  UserGuideListController* list = guideUi.userGuideListController.get();
  list->ReloadWithItems(c->strings().Get()->GuideListTitle, CreateUserGuideCellItems());
  list->Show(false);
  // HideUserGuideList is the counterpart that brings the buttons back, so closing the list by
  // another way would leave them hidden.
  ShowUndoRedoButtons(false);
}

// Works without an open list too: the showing flag is cleared and the buttons are refreshed either
// way, which lets DestroyBubblesAndLists call it unconditionally.
void Floor2DEditor::HideUserGuideList() {
  if (UserGuideListController* list = guideUi.userGuideListController.get()) list->Hide(false);
  bars.guideListShowing = false;
  // Back as the page has them: the Device page keeps them hidden.
  if (UndoRedoShownByPage()) {
    ShowUndoRedoButtons(true);
    RefreshUndoRedoButtons();
  }
}

// Handles two kinds of row. A category flips its expanded state and reloads the list, which stays
// open; a topic fills the context with its pages, opens the first one and closes the list.
void Floor2DEditor::UserGuideDidSelectDelegate(const std::shared_ptr<UserGuideCellItem>& item) {
  AppController* c = controller();
  ALDataContext* data = context();
  if (!c || !data || !item) return;
  const auto strings = c->strings().Get();
  if (item->isCategoty) {
    static constexpr std::string_view kCategories[] = {"generateFloorMap",   "GuideListSubtitle1", "GuideListSubtitle2",
                                                       "GuideListSubtitle3", "GuideListSubtitle4", "GuideListSubtitle5",
                                                       "GuideListSubtitle6"};
    bool known = false;
    for (std::string_view key : kCategories) known |= item->key == key;
    // A category with a key outside the table is ignored, so its state stays as it was and no
    // reload happens.
    if (!known) return;
    item->isExpend = !item->isExpend;
    if (UserGuideListController* list = guideUi.userGuideListController.get())
      list->ReloadWithItems(strings->GuideListTitle, CreateUserGuideCellItems());
    return;
  }
  auto pages = UserGuideTopicPages(item->key, *strings);
  // Checked before the context is touched: a topic without pages leaves the earlier pages, the
  // index and the open list as they are.
  if (pages.empty()) {
    ZentLogger::LogWarning("UserGuideDidSelectDelegate: no pages for " + item->key);
    return;
  }
  // The pages, the start index and the icon flag are all in the context before
  // ShowNextUserGuideMenu runs, so the guide starts at page 0 of the new topic and not at an index
  // left by the previous one.
  data->userGuideMenuItems = std::move(pages);
  Report("user_guide_click", {{"page", std::string(TargetPageName(c->editTarget()))},
                              {"content", UserGuideTopicContent(item->key)}});
  data->currentUserGuideItemIndex = 0;
  data->needUserGuideHideLeftIcon = true;
  ShowNextUserGuideMenu(true, [] {});
  // The list goes with its showing state; undo and redo come back by the page rule.
  HideUserGuideList();
}

// ---- Cards and toasts

namespace {

// Replaces whatever card `field` holds, so a field never refers to two cards over time without the
// first being destroyed. On failure the field stays null and null is returned; callers must test
// the result before placing the card.
LeftUserGuideCard* MakeCard(Floor2DEditor& editor, engine::Ref<engine::SceneObject>& field, engine::SceneObject* parent,
                            const std::string& text) {
  DestroyRef(field);
  engine::SceneObject* view = InstantiateTemplate(ResourceGetter::LeftUserGuideCard().Load(), editor.scene(), parent);
  LeftUserGuideCard* card = view ? view->GetComponent<LeftUserGuideCard>() : nullptr;
  if (!card) {
    ZentLogger::LogError("LeftUserGuideCard: no template");
    if (view) SceneObjectExtensions::DestroyUniversal(view);
    return nullptr;
  }
  field = view;
  card->SetTitle(text);
  return card;
}

}  // namespace

void Floor2DEditor::ShowaddRoomGuideUserGuideBubble() {
  AppController* c = controller();
  if (!c) return;
  engine::SceneObject* parent = guideParent(canvas2DContainer);
  LeftUserGuideCard* card = MakeCard(*this, guideUi.addRoomeGuideBubble, parent, c->strings().Get()->GuideDrawManuallyBubbleNew);
  if (!card || !card->contentViewRect) return;
  // Without a width function the card keeps the position its template gave it. Otherwise only x
  // changes: a menu 300 wide puts the card at 316, with y unchanged.
  if (guideUi.pickMenuWidth) {
    // Beside the menu, expanded or not (over the collapsed one it would hide its tabs and first
    // room): the card's left edge 16 from the menu's right edge.
    engine::RectTransform& box = engine::UseRect(*card->contentViewRect);
    box.SetAnchoredPosition({guideUi.pickMenuWidth() + 16, box.anchoredPosition().y});
    card->FitToText();
  }
}

// Unlike the add-room card, this one is placed even without a width function: the width then
// counts as 0 and the card sits at x 16.
void Floor2DEditor::ShowFurnitureGuideBubble() {
  AppController* c = controller();
  if (!c) return;
  engine::SceneObject* parent = guideParent(canvas2DContainer);
  LeftUserGuideCard* card = MakeCard(*this, furnitureGuideBubble, parent, c->strings().Get()->GuideDecorationBubbleNew);
  if (card && card->contentViewRect) {
    const float width = guideUi.pickMenuWidth ? guideUi.pickMenuWidth() : 0;
    // The card is anchored at the canvas's top left: its left edge 16 from the menu's right edge.
    engine::UseRect(*card->contentViewRect).SetAnchoredPosition({width + 16, -460});
    card->FitToText();
  }
}

// Placed like the furniture card but held in its own field, so replacing one of them does not
// remove the other. DestroyHintCards clears both.
void Floor2DEditor::ShowDeviceGuideBubble() {
  AppController* c = controller();
  if (!c) return;
  engine::SceneObject* parent = guideParent(canvas2DContainer);
  LeftUserGuideCard* card = MakeCard(*this, selectDeviceGuideBubble, parent, c->strings().Get()->GuideDeviceBubbleNew);
  if (card && card->contentViewRect) {
    const float width = guideUi.pickMenuWidth ? guideUi.pickMenuWidth() : 0;
    // The card is anchored at the canvas's top left: its left edge 16 from the menu's right edge.
    engine::UseRect(*card->contentViewRect).SetAnchoredPosition({width + 16, -460});
    card->FitToText();
  }
}

// Replaces the toast on show, if there is one. The field is set only once the view is known to
// carry a TopToastView, so a failed load leaves it null.
void Floor2DEditor::ShowtopToastUserGuideBubble(const std::string& title) {
  DestroyRef(topToastGuideBubble);
  engine::SceneObject* parent = guideParent(canvas2DContainer);
  engine::SceneObject* view = InstantiateTemplate(ResourceGetter::TopToastGuideCard().Load(), scene(), parent);
  TopToastView* toast = view ? view->GetComponent<TopToastView>() : nullptr;
  if (!toast) {
    ZentLogger::LogError("ShowtopToastUserGuideBubble: no template");
    if (view) SceneObjectExtensions::DestroyUniversal(view);
    return;
  }
  topToastGuideBubble = view;
  toast->SetTitle(title);
  if (engine::Component* layer = toast->layer.get()) layer->SetEnabled(false);
  if (engine::Button* button = toast->button.get()) {
    engine::Ref<Floor2DEditor> self(this);
    // The click handler keeps a ref to its own view besides the editor. It clears the editor's
    // field only if that still refers to the same view, so a newer toast is not forgotten.
    engine::Ref<engine::SceneObject> shown(view);
    button->onClick.Add([self, shown] {
      if (engine::SceneObject* o = shown.get()) SceneObjectExtensions::DestroyUniversal(o);
      if (Floor2DEditor* e = self.get(); e && e->topToastGuideBubble.get() == shown.get()) e->topToastGuideBubble = nullptr;
    });
  }
}

// UserGuideApplyOnceForKey decides by the cache key whether the callback runs; the text is looked
// up inside it, so nothing is read when the toast is not due.
void Floor2DEditor::ShowBottomToastUserGuideBubble() {
  UserGuideApplyOnceForKey(std::string(UserCache::cacheKeyShownVrexDeviceGuideToast), [this] {
    if (AppController* c = controller()) ShowBottomToastUserGuideBubble(c->strings().Get()->vrexDeviceToast);
  });
}

// Sits on the main canvas, where the top toast uses the 2D one. No close handler is attached here;
// the toast goes when the next one replaces it or when DestroyBubblesAndLists runs.
void Floor2DEditor::ShowBottomToastUserGuideBubble(const std::string& title) {
  DestroyRef(bottomToastGuideBubble);
  engine::SceneObject* parent = guideParent(mainCanvasContainer);
  engine::SceneObject* view = InstantiateTemplate(ResourceGetter::BottomToastGuideCard().Load(), scene(), parent);
  BottomToastView* toast = view ? view->GetComponent<BottomToastView>() : nullptr;
  if (!toast) {
    ZentLogger::LogError("ShowBottomToastUserGuideBubble: no template");
    if (view) SceneObjectExtensions::DestroyUniversal(view);
    return;
  }
  bottomToastGuideBubble = view;
  toast->SetTitle(title);
}

// This toast belongs to the side menu, so it is shown and hidden in place instead of being created
// and destroyed like the others. Without a menu or its toast nothing happens.
void Floor2DEditor::ShowtopToast3DUserGuideBubble() {
  AppController* c = controller();
  LeftSideMenuneMgr* menu = guideUi.sideMenu.get();
  DeviceToast* toast = menu ? menu->deviceToast : nullptr;
  if (!c || !toast) return;
  toast->Show(c->strings().Get()->Guide3DDashboardBubble);
  // Its buttons close it; wired once however often it shows.
  if (guideUi.wiredDeviceToast.get() == toast) return;
  // Remembers the toast itself rather than a flag, so a different toast from a rebuilt menu gets
  // its own handlers, while repeated showings of this one do not add more.
  guideUi.wiredDeviceToast = toast;
  auto buttons = toast->gameObject().GetComponentsInChildren<engine::Button>(true);
  // A toast without buttons becomes one itself, so a click on it can still close it. The `true`
  // also asks for buttons on inactive children.
  if (buttons.empty()) buttons.push_back(&toast->gameObject().AddComponent<engine::Button>());
  // The ref is typed as the base component, so the handler casts back; once the toast is gone the
  // cast yields null and the click is ignored.
  engine::Ref<engine::Component> ref(toast);
  for (engine::Button* button : buttons)
    button->onClick.Add([ref] {
      if (auto* t = dynamic_cast<DeviceToast*>(ref.get())) t->Hide();
    });
}

void Floor2DEditor::destroyAllBubble() { DestroyBubblesAndLists(true); }

void Floor2DEditor::DestroyHintCards() {
  DestroyRef(guideUi.addRoomeGuideBubble);
  DestroyRef(furnitureGuideBubble);
  DestroyRef(selectDeviceGuideBubble);
}

// Clears the guide's temporary views in one pass. Passing false keeps the floor list open while
// everything else closes.
void Floor2DEditor::DestroyBubblesAndLists(bool hideFloorList) {
  DestroyHintCards();
  DestroyRef(topToastGuideBubble);
  // Hidden, not destroyed: the side menu still points at this toast, and the next
  // ShowtopToast3DUserGuideBubble shows it again.
  if (LeftSideMenuneMgr* menu = guideUi.sideMenu.get(); menu && menu->deviceToast) menu->deviceToast->Hide();
  DestroyRef(bottomToastGuideBubble);
  if (hideFloorList) HideSwitchFloorList();
  HideSwitchRenderList();
  HideDeviceIconSizeList();
  // The guide list goes with its showing state, and undo and redo come back by the page rule.
  HideUserGuideList();
}

}  // namespace quill
