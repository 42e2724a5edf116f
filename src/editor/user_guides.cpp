// The once-per-user rule, the tab guide, the guide builders and the page stack (Next, Back, the
// end of a guide and the rebuild after an orientation swap).
#include "app_controller/app_controller.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "engine/base/main_thread_queue.h"
#include "engine/scene/scene.h"
#include "floor_scene/floor_displayer.h"
#include "resources/resource_getter.h"
#include "services/zent_logger.h"
#include "ui/gui_manager.h"
#include "ui/scene_object_extensions.h"

namespace quill {

namespace {

// The 0.2 s a closing page's video keeps running before its view goes.
constexpr double kLastPageDestroyDelay = 0.2;
constexpr double kTabGuideDelay = 0.25;

std::string UserIdOf(AppController& c) { return c.userCache().userID(); }

// Null when the view is gone or carries no NewUserGuideMenu, as with a unit page, so callers can
// skip pausing or resuming a clip.
NewUserGuideMenu* GuidePageOf(const engine::Ref<engine::SceneObject>& ref) {
  engine::SceneObject* o = ref.get();
  return o ? o->GetComponent<NewUserGuideMenu>() : nullptr;
}

}  // namespace

// A forced call runs the action and neither reads nor sets the flag. Otherwise the flag is set as
// soon as the action returns, whatever the action did, since it reports no result. An empty action
// returns first and leaves the flag alone.
void Floor2DEditor::UserGuideApplyOnceForKey(const std::string& key, const std::function<void()>& action,
                                             bool forceApply) {
  if (!action) return;
  if (forceApply) {
    action();
    return;
  }
  AppController* c = controller();
  if (!c) return;
  UserCache& cache = c->userCache();
  if (cache.FlagForKey(key)) {
    ZentLogger::Log(key + " user guide has shown for " + UserIdOf(*c));
    return;
  }
  action();
  cache.SetFlag(true, key);
}

// The task may run after the editor is gone, so it carries a weak token next to `this` and touches
// the editor only while the token is alive.
void Floor2DEditor::DelayShowTabUserGuideIfNeed() {
  engine::MainThreadQueue::Instance().Enqueue(
      [this, token = std::weak_ptr<int>(alive_)] {
        if (!token.expired()) ShowTabUserGuideIfNeed();
      },
      kTabGuideDelay);
}

// Picks the first guide by how the floor was created. Its own flag comes on top of the one each
// guide keeps, so a guide that has already been shown isn't opened again from here.
void Floor2DEditor::ShowTabUserGuideIfNeed() {
  AppController* c = controller();
  if (!c) return;
  UserCache& cache = c->userCache();
  if (cache.FlagForKey(UserCache::cacheKeyShownUserGuide)) {
    ZentLogger::Log("user guide has shown for " + UserIdOf(*c));
    return;
  }
  // Leaves the flag unset, so outside the 2D floor view the guide is only put off and a later call
  // can still show it.
  if (c->editTarget() != EditTarget::Floor || c->previewMode() != BuildingPreviewMode::Preview2D) return;
  if (c->createFloorEntryType == CreateFloorEntryType::ImportFromRobot) {
    ShowRobotRoomGuideIfNeed(false);
  } else {
    ShowAddRoomGuideIfNeed(false);
  }
  ZentLogger::Log("user guide showing for " + UserIdOf(*c));
  cache.SetFlag(true, UserCache::cacheKeyShownUserGuide);
}

namespace {

// The pages and the index must be in the context before ShowNextUserGuideMenu runs, as it takes
// the page to show from there. The index goes back to 0 because an earlier guide may have left it
// further on.
void OpenGuide(Floor2DEditor& editor, ALDataContext& data, std::vector<UserGuideMenuItem> pages, bool isFromList,
               std::function<void()> done) {
  data.userGuideMenuItems = std::move(pages);
  data.currentUserGuideItemIndex = 0;
  data.needUserGuideHideLeftIcon = isFromList;
  editor.ShowNextUserGuideMenu(isFromList, std::move(done));
}

}  // namespace

void Floor2DEditor::ShowRobotRoomGuideIfNeed(bool isFromList) {
  UserGuideApplyOnceForKey(std::string(UserCache::cacheKeyShownRobotRoomGuide), [this, isFromList] {
    ALDataContext* data = context();
    AppController* c = controller();
    if (!data || !c) return;
    // Runs when the guide ends, and reads the matched names and the string table then, not when
    // the guide opens. Names that arrive while the pages are showing are therefore included.
    OpenGuide(*this, *data, RobotRoomGuidePages(*c->strings().Get()), isFromList, [this] {
      AppController* app = controller();
      ALDataContext* d = context();
      if (!app || !d) return;
      const std::string text = RobotMatchToastText(d->robotMatchLocationList, *app->strings().Get());
      if (!text.empty()) ShowtopToastUserGuideBubble(text);
    });
  });
}

void Floor2DEditor::ShowAddRoomGuideIfNeed(bool isFromList) {
  UserGuideApplyOnceForKey(std::string(UserCache::cacheKeyShownAddRoomGuide), [this, isFromList] {
    ALDataContext* data = context();
    AppController* c = controller();
    if (!data || !c) return;
    OpenGuide(*this, *data, AddRoomGuidePages(*c->strings().Get()), isFromList,
              [this] { ShowaddRoomGuideUserGuideBubble(); });
  });
}

// Needs two flags: one that permits the guide and one that records it as shown. The permission is
// tested first, outside the once-only helper, so a call that comes too early doesn't use up the
// guide.
void Floor2DEditor::ShowFirstSelectRoomGuideIfNeed(bool isFromList) {
  AppController* c = controller();
  if (!c || !c->userCache().FlagForKey(UserCache::cacheKeyCanShownFirstSelectRoomGuide)) return;
  UserGuideApplyOnceForKey(std::string(UserCache::cacheKeyShownFirstSelectRoomGuide), [this, isFromList] {
    ALDataContext* data = context();
    AppController* app = controller();
    if (data && app) OpenGuide(*this, *data, FirstSelectRoomGuidePages(*app->strings().Get()), isFromList, [] {});
  });
}

// A guide of one page, which is both first and last, so the first Next ends it. The empty callback
// means nothing follows.
void Floor2DEditor::ShowNoRoomAreaGuideIfNeed(bool isFromList) {
  UserGuideApplyOnceForKey(std::string(UserCache::cacheKeyShownNoRoomAreaGuide), [this, isFromList] {
    ALDataContext* data = context();
    AppController* app = controller();
    if (data && app) OpenGuide(*this, *data, NoRoomAreaGuidePages(*app->strings().Get()), isFromList, [] {});
  });
}

void Floor2DEditor::ShowSelectWallGuideIfNeed(bool isFromList) {
  UserGuideApplyOnceForKey(std::string(UserCache::cacheKeyShownSelectWallGuide), [this, isFromList] {
    ALDataContext* data = context();
    AppController* app = controller();
    if (data && app) OpenGuide(*this, *data, SelectWallGuidePages(*app->strings().Get()), isFromList, [] {});
  });
}

void Floor2DEditor::ShowSelectFurnitureGuideIfNeed(bool isFromList) {
  UserGuideApplyOnceForKey(std::string(UserCache::cacheKeyShownSelectFurnitureGuide), [this, isFromList] {
    ALDataContext* data = context();
    AppController* app = controller();
    if (data && app) OpenGuide(*this, *data, SelectFurnitureGuidePages(*app->strings().Get()), isFromList, [] {});
  });
}

// ---- The page stack

void Floor2DEditor::ShowNextUserGuideMenu(bool needHideLeftIcon, std::function<void()> guideDoneAction) {
  // Shows the page at the current index and doesn't advance it; GuideNext and ShowAllUserGuideMenu
  // set the index before they call this.
  ALDataContext* data = context();
  AppController* c = controller();
  if (!data || !c) return;
  const int index = data->currentUserGuideItemIndex;
  const auto& pages = data->userGuideMenuItems;
  // Comes before the callback is stored, so a call with a bad index leaves the callback of the
  // running guide in place.
  if (index < 0 || index >= static_cast<int>(pages.size())) return;
  // Kept outside the page because the guide may end on a later page, or by Back on the first;
  // GuideNext hands it on from page to page.
  guideUi.guideDoneAction = guideDoneAction;
  const UserGuideMenuItem page = pages[static_cast<size_t>(index)];
  // The first page dims what lies below; the later ones stack over it.
  const bool dim = index == 0;
  engine::SceneObject* parent = guideParent(mainCanvasContainer);
  // The callbacks below reach the editor through this Ref and test it on each tap, so a tap does
  // nothing once the editor is gone.
  engine::Ref<Floor2DEditor> self(this);
  BasePopupControl* popup = nullptr;
  engine::SceneObject* view = nullptr;
  if (page.kind == UserGuidePageKind::unit) {
    view = InstantiateTemplate(ResourceGetter::SelectUnitMenu().Load(), scene(), parent);
    SelectUnitMenu* unit = view ? view->GetComponent<SelectUnitMenu>() : nullptr;
    if (!unit) {
      ZentLogger::LogError("ShowNextUserGuideMenu: no unit page template");
      // The view already hangs under the parent at this point and is not yet in
      // showingUserGuideMenus, so nothing else would remove it.
      if (view) SceneObjectExtensions::DestroyUniversal(view);
      return;
    }
    unit->title = page.title;
    unit->btnTitle = page.btnTitle;
    unit->needHideLeftIcon = needHideLeftIcon;
    unit->showAlphaBackground = dim;
    unit->backClickAction = [self](SelectUnitMenu& p) {
      if (Floor2DEditor* e = self.get()) e->UnitPageBack(p);
    };
    // Choosing a unit doesn't leave the page; it just refreshes the size hint of the floor on
    // show. The current displayer is asked for only when the list of displayers isn't empty.
    unit->selectClickAction = [self](SelectUnitMenu&) {
      Floor2DEditor* e = self.get();
      AppController* app = e ? e->controller() : nullptr;
      FloorDisplayer* floorView = app && !app->floorDisplayers().empty() ? app->currentDisplayer() : nullptr;
      if (floorView) floorView->RefreshFloorSizeHint();
    };
    unit->nextClickAction = [self](SelectUnitMenu& p) {
      if (Floor2DEditor* e = self.get()) e->GuideNext(&p.gameObject());
    };
    popup = unit;
  } else {
    view = InstantiateTemplate(ResourceGetter::NewUserGuideMenu().Load(), scene(), parent);
    NewUserGuideMenu* menu = view ? view->GetComponent<NewUserGuideMenu>() : nullptr;
    if (!menu) {
      ZentLogger::LogError("ShowNextUserGuideMenu: no guide page template");
      if (view) SceneObjectExtensions::DestroyUniversal(view);
      return;
    }
    view->SetName("Guide_" + page.title);
    menu->title = page.title;
    // Compares with the last index: in a guide of three pages it is true for index 2 only. In a
    // guide of one page it is true along with isFirstPage.
    menu->isNextDone = index == static_cast<int>(pages.size()) - 1;
    menu->guideMenuItem = page;
    menu->showAlphaBackground = dim;
    const GUIManager* gui = GUIManager::instance();
    menu->LoadMedia(gui && gui->IsDrakMode());
    menu->needHideLeftIcon = needHideLeftIcon;
    menu->isFirstPage = index == 0;
    menu->btnTitle = page.btnTitle;
    menu->backClickAction = [self](NewUserGuideMenu& p) {
      if (Floor2DEditor* e = self.get()) e->GuidePageBack(p);
    };
    menu->nextClickAction = [self](NewUserGuideMenu& p) {
      if (Floor2DEditor* e = self.get()) e->GuideNext(&p.gameObject());
    };
    popup = menu;
  }
  // Called after the texts, flags and callbacks are set, so the page has them when it appears.
  popup->Show(index == 0);
  // Views are added in page order, so position i in this list is the view of page i. GuideNext and
  // both Back methods look views up by page index and depend on this.
  showingUserGuideMenus.emplace_back(view);
  data->currentPopupControlType = CurrentPopupControlType::userGuide;
}

// Moves one page on. If Back was used before, the next page's view still exists and is raised
// again; otherwise a new one is made. Past the last page the guide ends. With four pages, Next on
// index 3 makes the index 4, which equals the count.
void Floor2DEditor::GuideNext(engine::SceneObject* view) {
  ALDataContext* data = context();
  if (!data || !view) return;
  // A guide page stays active under the next one with its clip paused, while a unit page is
  // hidden. This is why both Back methods call SetActive(true) on the page they return to.
  if (auto* page = view->GetComponent<NewUserGuideMenu>()) page->PauseVedio();
  else view->SetActive(false);
  const int index = ++data->currentUserGuideItemIndex;
  const int count = static_cast<int>(data->userGuideMenuItems.size());
  if (index < count) {
    if (index < static_cast<int>(showingUserGuideMenus.size())) {
      // Back went past this page earlier: its view is still there.
      if (engine::SceneObject* existing = showingUserGuideMenus[static_cast<size_t>(index)].get()) {
        existing->SetActive(true);
        existing->SetAsLastSibling();
      }
      return;
    }
    // Only the opening page may hide its left icon, so later pages pass false.
    ShowNextUserGuideMenu(false, guideUi.guideDoneAction);
    return;
  }
  // Taken out of the shared state first and called last, after the views and popup type are reset.
  // The callback may then open another guide or bubble without this cleanup wiping it out, and it
  // can't run twice.
  auto done = std::move(guideUi.guideDoneAction);
  guideUi.guideDoneAction = nullptr;
  DismissGuideDialog();
  showingUserGuideMenus.clear();
  data->currentPopupControlType = CurrentPopupControlType::non;
  if (done) done();
}

// Goes back one page, or closes the guide from its first page. The page left behind is only moved
// below the others, not destroyed, so that GuideNext can raise it again.
void Floor2DEditor::GuidePageBack(NewUserGuideMenu& page) {
  ALDataContext* data = context();
  if (!data) return;
  page.PauseVedio();
  page.gameObject().SetAsFirstSibling();
  const int prev = data->currentUserGuideItemIndex - 1;
  // On the first page `prev` is -1. Backing out there destroys the views and runs the same done
  // callback as finishing the guide.
  if (prev < 0 || prev >= static_cast<int>(showingUserGuideMenus.size())) {
    auto done = std::move(guideUi.guideDoneAction);
    guideUi.guideDoneAction = nullptr;
    for (auto& ref : showingUserGuideMenus)
      if (engine::SceneObject* o = ref.get()) SceneObjectExtensions::DestroyUniversal(o);
    showingUserGuideMenus.clear();
    data->currentPopupControlType = CurrentPopupControlType::non;
    if (done) done();
  } else {
    engine::SceneObject* shown = showingUserGuideMenus[static_cast<size_t>(prev)].get();
    if (shown) {
      shown->SetActive(true);
      shown->SetAsLastSibling();
    }
    if (NewUserGuideMenu* previous = GuidePageOf(showingUserGuideMenus[static_cast<size_t>(prev)])) previous->ResumeVedio();
  }
  // Stops at 0. From index 2 page 1 is raised and the index becomes 1; when the guide closes from
  // index 0 it stays 0.
  if (data->currentUserGuideItemIndex > 0) --data->currentUserGuideItemIndex;
}

// As in GuidePageBack, but with no clip to pause and no closing of the guide. From the unit page
// at index 4 of the add-room guide, page 3 is raised, its clip resumes and the index becomes 3.
void Floor2DEditor::UnitPageBack(SelectUnitMenu& page) {
  ALDataContext* data = context();
  if (!data) return;
  page.gameObject().SetAsFirstSibling();
  const int prev = data->currentUserGuideItemIndex - 1;
  if (prev >= 0 && prev < static_cast<int>(showingUserGuideMenus.size())) {
    if (engine::SceneObject* shown = showingUserGuideMenus[static_cast<size_t>(prev)].get()) {
      shown->SetActive(true);
      shown->SetAsLastSibling();
    }
    if (NewUserGuideMenu* previous = GuidePageOf(showingUserGuideMenus[static_cast<size_t>(prev)])) previous->ResumeVedio();
  }
  if (data->currentUserGuideItemIndex > 0) --data->currentUserGuideItemIndex;
}

// Destroys the lower pages at once and treats the top one apart, as that is the page the user is
// looking at. The list isn't emptied here; GuideNext does that right after the call.
void Floor2DEditor::DismissGuideDialog() {
  if (showingUserGuideMenus.empty()) return;
  for (size_t i = 0; i + 1 < showingUserGuideMenus.size(); ++i)
    if (engine::SceneObject* o = showingUserGuideMenus[i].get()) SceneObjectExtensions::DestroyUniversal(o);
  engine::SceneObject* last = showingUserGuideMenus.back().get();
  if (!last) return;
  NewUserGuideMenu* page = last->GetComponent<NewUserGuideMenu>();
  if (page && page->HasVedio()) {
    // A running clip stops a moment later rather than vanish mid-frame.
    if (engine::SceneObject* earlier = guideUi.pageAwaitingDestroy.get()) SceneObjectExtensions::DestroyUniversal(earlier);
    // Remembered because the caller clears showingUserGuideMenus, after which this is what
    // DestroyAllUserGuideMenus uses to find the page before its delay is over. There is room for
    // one, so a page still waiting is destroyed first.
    guideUi.pageAwaitingDestroy = last;
    DelayDestory(kLastPageDestroyDelay, last);
    return;
  }
  SceneObjectExtensions::DestroyUniversal(last);
}

// Removes the views only. The pages, the index and the done callback stay as they are, so the
// guide can be built again with ShowAllUserGuideMenu.
void Floor2DEditor::DestroyAllUserGuideMenus() {
  for (auto& ref : showingUserGuideMenus)
    if (engine::SceneObject* o = ref.get()) SceneObjectExtensions::DestroyUniversal(o);
  showingUserGuideMenus.clear();
  if (engine::SceneObject* waiting = guideUi.pageAwaitingDestroy.get()) SceneObjectExtensions::DestroyUniversal(waiting);
  guideUi.pageAwaitingDestroy = nullptr;
}

// Rebuilds the stack up to the current page from the pages and index in the context. It drops the
// old references without destroying their views, so views that still exist have to be removed
// beforehand with DestroyAllUserGuideMenus.
void Floor2DEditor::ShowAllUserGuideMenu(bool needHideLeftIcon, std::function<void()> guideDoneAction) {
  ALDataContext* data = context();
  if (!data) return;
  showingUserGuideMenus.clear();
  const int count = static_cast<int>(data->userGuideMenuItems.size());
  // Keeps an index past the end on the last page. Without pages it gives -1 and the loop doesn't
  // run.
  const int saved = std::min(data->currentUserGuideItemIndex, count - 1);
  for (int i = 0; i <= saved; ++i) {
    // ShowNextUserGuideMenu reads the index from the context, so it is set anew for each page and
    // ends at the saved value. For a saved index of 2, pages 0, 1 and 2 are made in turn, 0 and 1
    // are paused, and 2 is left on top.
    data->currentUserGuideItemIndex = i;
    // The size is checked because ShowNextUserGuideMenu adds no view when a template fails to
    // load.
    if (i > 0 && static_cast<size_t>(i - 1) < showingUserGuideMenus.size())
      if (NewUserGuideMenu* previous = GuidePageOf(showingUserGuideMenus[static_cast<size_t>(i - 1)])) previous->PauseVedio();
    ShowNextUserGuideMenu(i == 0 ? needHideLeftIcon : false, guideDoneAction);
  }
}

}  // namespace quill
