// The guides, lists, check views and hint cards on the real editor, controller and templates:
// the once-per-user rule, the tab guide, the page stack with Back, Next and the swap rebuild,
// choices applied at the queue's next drain, the check views' Save rule, toasts and bubbles.
#include <algorithm>

#include "app_controller/app_controller.h"
#include "app_controller/controller_fixture.h"
#include "app_controller/dashboard_side_menu.h"
#include "editor/editor_templates.h"
#include "editor/floor2d_editor.h"
#include "editor/guide_views.h"
#include "engine/assets/archive.h"
#include "engine/assets/built_bundle.h"
#include "engine/base/main_thread_queue.h"
#include "floor_scene/floor_displayer.h"
#include "host/quill_support_func.h"
#include "model/room_model.h"
#include "resources/resource_getter.h"
#include "model/support/building_fixtures.h"
#include "resources/resource_manager.h"
#include "ui/gui_manager.h"

namespace quill::testing {
namespace {

// Makes floors named F1, F2 and so on, of which the first alone has a room. The later floors stay
// empty on purpose: the check-view tests attach their empty-floor errors to F2.
std::shared_ptr<BuildingModel> Building(int floors) {
  auto b = BuildingModel::CreateDefaultBuilding(0);
  for (int i = 0; i < floors; ++i) {
    auto floor = std::make_shared<FloorModel>();
    floor->name = "F" + std::to_string(i + 1);
    if (i == 0) floor->rooms.push_back(fixtures::MakeRectRoom(0, 0, 4, 3, "Room", "loc-1"));
    b->floors.push_back(floor);
  }
  return b;
}

// Builds a scene with a real GUI manager, controller and one editor on a single canvas, using the
// built bundle's resources. The tests drive the editor by direct calls and use scene.Step to let
// frames, timers and queued work run.
class GuidesTest : public ControllerTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the lines below use the scene it provides.
    ControllerTest::SetUp();
    RegisterEditorTemplates(engine::TemplateRegistry::Global());
    // The bundle and the resource manager's state are static and outlive a test, so both are set
    // here and cleared again in TearDown.
    ResourceManager::mainBundle = engine::Archive::Open(engine::kBuiltMainBundlePath);
    ResourceManager::ResetForTests();
    gui = &scene.CreateObject("GUI").AddComponent<GUIManager>();
    object = &scene.CreateObject("AppController");
    // The object is switched off before the controller is added and switched on once the camera
    // and editors are assigned, so the controller does not become active with those references
    // still empty.
    object->SetActive(false);
    controller = &object->AddComponent<AppController>();
    auto& cam2 = scene.CreateObject("Camera2D").AddComponent<engine::Camera>();
    controller->camera2DRef = engine::Ref<engine::Camera>(&cam2);
    editorObject = &scene.CreateObject("Floor2DEditor_Vertical");
    editor = &editorObject->AddComponent<Floor2DEditor>();
    canvas = &scene.CreateObject("MainCanvas");
    engine::UseRect(*canvas).SetSizeDelta({1080, 2340});
    // Both containers are the same canvas, so guide views, lists and bubbles land under one parent
    // and Front() needs to search one child list.
    editor->mainCanvasContainer = canvas;
    editor->canvas2DContainer = canvas;
    controller->floor2DEditor = editor;
    // The active editor and the upright editor are the same object here, so the tests can keep
    // using one editor pointer.
    controller->floor2DEditor_Vertical = editor;
    object->SetActive(true);
    scene.Step(0.02f);
    ctx = Context();
  }
  // The base tears down first, and the bundle is released after it.
  void TearDown() override {
    ControllerTest::TearDown();
    ResourceManager::mainBundle.reset();
    ResourceManager::ResetForTests();
  }
  // Editing a saved one-floor building in 2D (Floor target).
  void Edit(int floors = 1) {
    // The building is saved under ctx before the controller receives that context, so there is a
    // plan to load when editing begins.
    Save(ctx, *Building(floors));
    controller->UpdateDashboardContext(ctx);
    editor->EditButtonClicked();
    scene.Step(0.02f);
  }
  // Reads the stored integer for the current user; a key that was not written reads as 0. Besides
  // yes/no flags it serves stored choices, such as quality 2 or icon size 3.
  int Flag(std::string_view key) { return controller->userCache().IntForKey(key); }
  ALDataContext& data() { return controller->abstractLayer; }
  // Returns the guide page at stack position i, or null when i is past the end, when the view has
  // been destroyed, or when that position holds the unit page, which is a SelectUnitMenu instead.
  NewUserGuideMenu* Page(size_t i) {
    if (i >= editor->showingUserGuideMenus.size()) return nullptr;
    engine::SceneObject* o = editor->showingUserGuideMenus[i].get();
    return o ? o->GetComponent<NewUserGuideMenu>() : nullptr;
  }
  // Finds the view on top. Siblings are drawn in child order, so the last child that is a guide or
  // unit page is in front. The stack's last entry will not do: after Back, a later page stays in
  // the stack behind the earlier one.
  engine::SceneObject* Front() {
    const auto& children = canvas->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      engine::SceneObject* c = *it;
      if (c && (c->GetComponent<NewUserGuideMenu>() || c->GetComponent<SelectUnitMenu>())) return c;
    }
    return nullptr;
  }
  // Presses the main button of the page in front and runs one frame, so views removed by the press
  // are gone afterwards. The ASSERT returns from this helper alone; the calling test goes on to
  // its next line.
  void Next() {
    engine::SceneObject* front = Front();
    ASSERT_TRUE(front);
    editor->GuideNext(front);
    scene.Step(0.02f);
  }
  // Counts the log messages that begin with prefix; rfind with position 0 can match at the start
  // only.
  int Count(const std::string& prefix) {
    int n = 0;
    for (const auto& m : events->Messages(engine::LogType::Log)) n += m.rfind(prefix, 0) == 0;
    return n;
  }

  GUIManager* gui = nullptr;
  engine::SceneObject* editorObject = nullptr;
  engine::SceneObject* canvas = nullptr;
  Floor2DEditor* editor = nullptr;
  DashboardContext ctx;
};

// The flag is kept per user and key: the first call runs the action and stores the flag, and later
// calls for the same user skip it. The run count goes 1, 1, then 2 by force and 3 for the second
// user.
TEST_F(GuidesTest, OncePerUserForTwoUsersAndWithoutOne) {
  Edit();
  int runs = 0;
  const std::string key(UserCache::cacheKeyShownSelectWallGuide);
  editor->UserGuideApplyOnceForKey(key, [&] { ++runs; });
  editor->UserGuideApplyOnceForKey(key, [&] { ++runs; });
  EXPECT_EQ(runs, 1);
  // The log line is written once as well, so the skipped second call leaves no trace.
  EXPECT_EQ(Count(key + " user guide has shown for " + ctx.userId.value_or("")), 1);
  // forceApply runs without reading or writing the flag.
  editor->UserGuideApplyOnceForKey("forced", [&] { ++runs; }, true);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(Flag("forced"), 0);
  // Another user on the same device gets it again.
  DashboardContext other = Context("u2");
  controller->UpdateDashboardContext(other);
  // Same key and same device, but u2 has no flag stored yet, so the action runs again.
  editor->UserGuideApplyOnceForKey(key, [&] { ++runs; });
  EXPECT_EQ(runs, 3);
  // No user: flags live under "Default_".
  UserCache none;
  // A cache built without a user still stores flags. The value is read back from the raw store to
  // pin the full key, prefix included.
  none.SetFlag(true, key);
  EXPECT_EQ(engine::CurrentKeyValueStore()->GetInt("Default_" + key), 1);
}

TEST_F(GuidesTest, TabGuideOnlyIn2DFloorEditing) {
  // The dashboard (3D): nothing opens and the flag stays unset.
  Save(ctx, *Building(1));
  controller->UpdateDashboardContext(ctx);
  editor->DelayShowTabUserGuideIfNeed();
  // Longer than the 0.25 s delay, so a guide wrongly scheduled from the dashboard would have
  // opened by now.
  scene.Step(0.3f);
  EXPECT_EQ(Flag(UserCache::cacheKeyShownUserGuide), 0);
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
  // 2D floor editing: after 0.25 s the add-room guide opens; both flags are stored.
  editor->EditButtonClicked();
  // The entry type is set before the guide is asked for, and with Copy the guide expected here is
  // the add-room one.
  controller->createFloorEntryType = CreateFloorEntryType::Copy;
  editor->DelayShowTabUserGuideIfNeed();
  // The two steps bracket the delay: at 0.2 s nothing may be open, at 0.3 s the guide must be.
  scene.Step(0.2f);
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
  scene.Step(0.1f);
  ASSERT_EQ(editor->showingUserGuideMenus.size(), 1u);
  EXPECT_EQ(editor->showingUserGuideMenus[0]->name(), "Guide_Welcome to your 3D floor plan!");
  EXPECT_EQ(Flag(UserCache::cacheKeyShownUserGuide), 1);
  EXPECT_EQ(Flag(UserCache::cacheKeyShownAddRoomGuide), 1);
  // Besides the view, the shared data context records the popup type, the pages and the current
  // index. An orientation swap rebuilds the guide from this record.
  EXPECT_EQ(data().currentPopupControlType, CurrentPopupControlType::userGuide);
  EXPECT_EQ(data().userGuideMenuItems.size(), 5u);
  // Once per user: a second floor opens nothing.
  editor->DestroyAllUserGuideMenus();
  // Calls the undelayed form, so a guide that wrongly opened a second time would be visible at
  // once.
  editor->ShowTabUserGuideIfNeed();
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
}

TEST_F(GuidesTest, BackOnTheFirstPageClosesAndCompletes) {
  Edit();
  editor->ShowAddRoomGuideIfNeed(false);
  scene.Step(0.02f);
  NewUserGuideMenu* first = Page(0);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isFirstPage);
  EXPECT_TRUE(first->showAlphaBackground);
  // There is no earlier page to return to, so Back ends the guide just as finishing it would: the
  // stack empties, the record is cleared and the completion runs.
  editor->GuidePageBack(*first);
  scene.Step(0.02f);
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
  // With the popup type back at non, a later swap has no guide to restore.
  EXPECT_EQ(data().currentPopupControlType, CurrentPopupControlType::non);
  // The completion ran: the add-room bubble.
  ASSERT_TRUE(editor->guideUi.addRoomeGuideBubble);
  auto* card = editor->guideUi.addRoomeGuideBubble->GetComponent<LeftUserGuideCard>();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title->text(), controller->strings().Get()->GuideDrawManuallyBubbleNew);
}

// Walks the whole add-room guide. Going back moves the index and brings the earlier view forward
// but keeps the later view, so the next press shows that same object again instead of building a
// second one.
TEST_F(GuidesTest, BackThenNextReusesTheViewAndTheUnitPageEndsTheGuide) {
  Edit();
  editor->ShowAddRoomGuideIfNeed(false);
  scene.Step(0.02f);
  Next();
  ASSERT_EQ(editor->showingUserGuideMenus.size(), 2u);
  NewUserGuideMenu* second = Page(1);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->showAlphaBackground);  // only the first page dims
  EXPECT_FALSE(second->isFirstPage);
  editor->GuidePageBack(*second);
  // The index and the front view change within the call itself, so no frame is stepped before
  // checking them.
  EXPECT_EQ(data().currentUserGuideItemIndex, 0);
  EXPECT_EQ(Front(), &Page(0)->gameObject());
  Next();
  // Still two views: had the page been rebuilt, the stack would hold three, or the front view
  // would be a different object.
  EXPECT_EQ(editor->showingUserGuideMenus.size(), 2u);
  EXPECT_EQ(Front(), &second->gameObject());
  Next();
  Next();
  ASSERT_EQ(editor->showingUserGuideMenus.size(), 4u);
  Next();  // the unit page
  ASSERT_EQ(editor->showingUserGuideMenus.size(), 5u);
  // The fifth view is a SelectUnitMenu, so it is fetched directly; Page(4) would return null.
  auto* unit = editor->showingUserGuideMenus[4]->GetComponent<SelectUnitMenu>();
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->navigationTitle->text(), "Floor Plan Dimension Unit");
  EXPECT_TRUE(unit->clickImageObject2->activeSelf());  // metres when nothing is stored
  EXPECT_FALSE(unit->clickImageObject1->activeSelf());
  // The choice is stored and the mark moves at once, before Next is pressed, so leaving the page
  // does not lose it.
  unit->ChooseFeet();
  EXPECT_EQ(Flag(UserCache::cacheKeyUserUnitIsFeet), 1);
  EXPECT_TRUE(unit->clickImageObject1->activeSelf());
  // The unit page is the last one, so this press ends the guide and runs the completion that shows
  // the add-room bubble.
  Next();
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
  EXPECT_EQ(data().currentPopupControlType, CurrentPopupControlType::non);
  EXPECT_TRUE(editor->guideUi.addRoomeGuideBubble);
}

// Every guide screen a user pages through, and the guide list they are opened from, sets its title
// the same way: centred in its page or card, whatever its length.
TEST_F(GuidesTest, EveryGuideScreenCentresItsTitle) {
  Edit();
  // World corners 0 and 2 are diagonally opposite, so the mean of their x values is the horizontal
  // centre. Corners at 100 and 980 give 540.
  auto centreX = [](engine::SceneObject& o) {
    const auto c = engine::UseRect(o).WorldCorners();
    return (c[0].x + c[2].x) / 2;
  };
  int checked = 0;
  // Checked while shown: a guide's views go when it ends.
  auto check = [&](const std::string& what, engine::Text* title, engine::SceneObject& surface) {
    // Checks both the text's alignment and its box. Centred text in an off-centre box would look
    // wrong, and so would left-aligned text in a centred box.
    SCOPED_TRACE(what);
    ASSERT_TRUE(title);
    EXPECT_FALSE(title->text().empty());
    EXPECT_EQ(title->alignment, engine::TextAnchor::MiddleCenter);
    EXPECT_NEAR(centreX(title->gameObject()), centreX(surface), 1.0f);
    ++checked;
  };
  editor->ShowAddRoomGuideIfNeed(false);
  scene.Step(0.02f);
  // Four guide pages and the unit page. Next is pressed after each check, so the fifth press
  // closes the guide before the list is opened.
  for (int page = 0; page < 5; ++page) {
    engine::SceneObject* front = Front();
    ASSERT_TRUE(front) << page;
    if (auto* guide = front->GetComponent<NewUserGuideMenu>())
      check("page " + std::to_string(page + 1), guide->navigationTitle.get(), *front);
    else if (auto* unit = front->GetComponent<SelectUnitMenu>())
      check("unit page", unit->navigationTitle.get(), *front);
    Next();
  }
  editor->ShowUserGuideList();
  scene.Step(0.02f);
  UserGuideListController* list = editor->guideUi.userGuideListController.get();
  ASSERT_TRUE(list);
  check("guide list", list->guideTitle.get(), list->gameObject());
  // Five pages plus the guide list. The count catches a screen that matched neither component and
  // was passed over without a check.
  EXPECT_EQ(checked, 6);
}

// A guide page's media, subtitle and main button lie on the screen and apart, upright and on a
// wide screen (where the upright column is taller than the screen), and the media keep their 3:2
// frame.
TEST_F(GuidesTest, GuidePageBodyFitsUprightAndWideScreens) {
  Edit();
  editor->ShowAddRoomGuideIfNeed(false);
  scene.Step(0.02f);
  Next();  // page 2: a clip and a subtitle
  NewUserGuideMenu* page = Page(1);
  ASSERT_TRUE(page && page->guideSubTitle && page->nextButton);
  ASSERT_FALSE(page->guideSubTitle->text().empty());
  // A rectangle by its lower-left corner (x0, y0) and upper-right corner (x1, y1), with y growing
  // upwards.
  struct Box {
    float x0, y0, x1, y1;
  };
  auto box = [](engine::SceneObject& o) {
    const auto c = engine::UseRect(o).WorldCorners();
    return Box{c[0].x, c[0].y, c[2].x, c[2].y};
  };
  // Two boxes are apart when they are separated along at least one axis. Side by side is as good
  // as stacked, so one check serves both upright and wide layouts; boxes that merely touch count
  // as apart.
  auto apart = [](Box a, Box b) { return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0; };
  // The same open page is resized through the four screens, so this also checks that the layout
  // adapts while shown and does not keep the measurements of its first screen.
  for (engine::Vector2 screen : {engine::Vector2{1080, 2340}, engine::Vector2{1728, 1080}, engine::Vector2{2340, 1080},
                                 engine::Vector2{1080, 1920}}) {
    SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
    engine::UseRect(*canvas).SetSizeDelta(screen);
    scene.Step(0.02f);
    const Box area = box(*canvas);
    // The frame around the media is the parent of the video object, so the 3:2 ratio is measured
    // on the parent.
    engine::SceneObject* media = page->guideVideo->gameObject().parent();
    ASSERT_TRUE(media);
    const Box m = box(*media), s = box(page->guideSubTitle->gameObject()), b = box(page->nextButton->gameObject());
    for (const Box& x : {m, s, b}) {
      // Each box keeps at least 47 units from both sides. On a canvas 1080 wide that leaves a band
      // of 1080 - 94 = 986 units.
      EXPECT_GE(x.x0, area.x0 + 47);
      EXPECT_LE(x.x1, area.x1 - 47);
      EXPECT_GE(x.y0, area.y0);
      // On a 1080 high screen this leaves 1080 - 176 = 904 units of height for media, subtitle and
      // button.
      EXPECT_LE(x.y1, area.y1 - 176);  // under the navigation bar
    }
    EXPECT_TRUE(apart(m, s));
    EXPECT_TRUE(apart(m, b));
    EXPECT_TRUE(apart(s, b));
    // Width over height is 3 / 2, so a frame 900 wide must be 600 high, within the tolerance.
    EXPECT_NEAR((m.x1 - m.x0) / (m.y1 - m.y0), 1.5f, 0.01f);
    EXPECT_GE(s.y1 - s.y0, 120);  // room for a few lines of the subtitle
  }
}

TEST_F(GuidesTest, DarkModeAsksForDarkMediaAndImagesFallBack) {
  Edit();
  // Dark mode is switched on before the page opens, because the clip is chosen when the page is
  // built.
  gui->SetSystemLuminanceMode(true);
  // A video page names its "_Dark" clip; an image with no dark twin shows the plain one.
  data().userGuideMenuItems = {UserGuideMenuItem{"Video", "", "guide_add_room", false, "Next"},
                               UserGuideMenuItem{"Still", "", "rect_shadow", true, "OK"}};
  // The pages are placed in the record by hand, and the index says which one ShowNextUserGuideMenu
  // opens. Real guides fill the same two fields.
  data().currentUserGuideItemIndex = 0;
  editor->ShowNextUserGuideMenu(false, [] {});
  scene.Step(0.02f);
  NewUserGuideMenu* video = Page(0);
  ASSERT_TRUE(video);
  ASSERT_TRUE(video->guideVideoClip);
  EXPECT_EQ(video->guideVideoClip->name, "guide_add_room_Dark");
  EXPECT_TRUE(video->HasVedio());
  EXPECT_TRUE(video->guideVideo->sprite());
  // The page has both a video and an image surface, and the unused one is hidden through its
  // alpha. A video page has image alpha 0; the still page below has the reverse.
  EXPECT_FLOAT_EQ(video->guideImage->color().a, 0);
  Next();
  NewUserGuideMenu* still = Page(1);
  ASSERT_TRUE(still);
  EXPECT_TRUE(still->image);
  EXPECT_FLOAT_EQ(still->guideImage->color().a, 1);
  EXPECT_FLOAT_EQ(still->guideVideo->color().a, 0);
}

// A swap destroys the views but not the record, so the rebuild needs the record alone. The
// completion callback is not part of the record, which is why finishing a restored guide shows no
// bubble.
TEST_F(GuidesTest, SwapOnPageThreeRebuildsPagesOneToThreeWithoutCompletion) {
  Edit();
  editor->ShowAddRoomGuideIfNeed(false);
  scene.Step(0.02f);
  Next();
  Next();
  // The index counts from 0, so 2 is the third page.
  ASSERT_EQ(data().currentUserGuideItemIndex, 2);
  // The other orientation's editor: this one's views go, the record rebuilds them.
  editor->DestroyAllPopupController();
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
  editor->RestorePopupController();
  scene.Step(0.02f);
  // Pages 0 to 2 are rebuilt, not just the current one, so Back still has earlier pages to return
  // to. Page 0 dims the background again and page 2 does not.
  ASSERT_EQ(editor->showingUserGuideMenus.size(), 3u);
  EXPECT_EQ(data().currentUserGuideItemIndex, 2);
  EXPECT_EQ(Front(), &Page(2)->gameObject());
  EXPECT_TRUE(Page(0)->showAlphaBackground);
  EXPECT_FALSE(Page(2)->showAlphaBackground);
  // Three presses: to the fourth page, to the unit page, and past the end.
  Next();
  Next();
  Next();
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
  EXPECT_FALSE(editor->guideUi.addRoomeGuideBubble);  // no completion after a swap
}

TEST_F(GuidesTest, ClosingPageWithAClipGoesAtOnceWhenTheEditorIsLeft) {
  Edit();
  data().userGuideMenuItems = {UserGuideMenuItem{"Only", "", "guide_add_room", false, "OK"}};
  data().currentUserGuideItemIndex = 0;
  editor->ShowNextUserGuideMenu(false, [] {});
  scene.Step(0.02f);
  NewUserGuideMenu* page = Page(0);
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->HasVedio());
  // The reference turns false once its object is destroyed, which a plain pointer could not tell.
  // It is taken before Next because the page leaves the stack while its view lives on for a
  // moment.
  engine::Ref<engine::SceneObject> view(&page->gameObject());
  Next();
  EXPECT_TRUE(view);  // a playing clip's page waits 0.2 s
  // Removal must also reach a page already on its way out, which the stack no longer lists. One
  // frame of 0.02 s is far below the 0.2 s wait, so the view can be gone here only if the wait was
  // cut short.
  editor->DestroyAllPopupController();  // an orientation swap or leaving meanwhile
  scene.Step(0.02f);
  EXPECT_FALSE(view);
  // Without the swap it goes after 0.2 s; a missing clip leaves the surface empty, the page works.
  data().userGuideMenuItems = {UserGuideMenuItem{"Gone", "", "no_such_clip", false, "OK"}};
  data().currentUserGuideItemIndex = 0;
  editor->ShowNextUserGuideMenu(false, [] {});
  scene.Step(0.02f);
  ASSERT_TRUE(Page(0));
  EXPECT_FALSE(Page(0)->guideVideoClip);
  // No sprite is left on the surface when the clip is not found, and the page still answers its
  // button below.
  EXPECT_FALSE(Page(0)->guideVideo->sprite());
  Next();
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
}

// The room guide has two flags: a permission that must be set first, and the usual once-per-user
// mark.
TEST_F(GuidesTest, RoomGuideNeedsTheDropPermission) {
  Edit();
  editor->ShowFirstSelectRoomGuideIfNeed(false);
  EXPECT_TRUE(editor->showingUserGuideMenus.empty());
  // A refused request must not use up the single showing. Were the mark written here, the guide
  // could not open after permission is given.
  EXPECT_EQ(Flag(UserCache::cacheKeyShownFirstSelectRoomGuide), 0);
  controller->userCache().SetFlag(true, UserCache::cacheKeyCanShownFirstSelectRoomGuide);
  editor->ShowFirstSelectRoomGuideIfNeed(false);
  EXPECT_EQ(editor->showingUserGuideMenus.size(), 1u);
  EXPECT_EQ(Flag(UserCache::cacheKeyShownFirstSelectRoomGuide), 1);
}

TEST_F(GuidesTest, RobotGuideEndsWithTheMatchToast) {
  Edit();
  // The names go into the shared data before the guide starts, since the toast built from them
  // appears when it ends.
  data().robotMatchLocationList = {"Kitchen", "Bedroom", "Study"};
  editor->ShowRobotRoomGuideIfNeed(false);
  scene.Step(0.02f);
  // The guide has four pages, so the fourth press ends it and runs the completion that shows the
  // toast.
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_TRUE(editor->topToastGuideBubble);
  auto* toast = editor->topToastGuideBubble->GetComponent<TopToastView>();
  EXPECT_EQ(toast->title->text(), "Kitchen, Bedroom and Study automatically matched to the location.");
}

TEST_F(GuidesTest, QualityChoiceAppliesAtTheNextDrainAndTheNextContext) {
  Edit();
  // Starts from Medium so that the later change to Low can be seen.
  controller->SetRenderQuality(RenderQualityLevel::Medium, false);
  editor->ShowSwitchRenderList();
  SwitchRenderListController* list = editor->guideUi.switchRenderListController.get();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->renderListItems.size(), 7u);
  // Choices follow the title and subtitle in falling quality, so Medium is row 4 and Low is row 5.
  EXPECT_TRUE(list->renderListItems[4]->isSelected);
  EXPECT_EQ(list->renderListItems[4]->name, "Medium(Recommended)");
  list->ItemClicked(list->renderListItems[5]);  // Low
  // The click does not change the quality itself. The change waits in the main thread queue and
  // takes effect when the next step drains it.
  EXPECT_EQ(controller->QualityLevel(), RenderQualityLevel::Medium);
  scene.Step(0.02f);
  EXPECT_EQ(controller->QualityLevel(), RenderQualityLevel::Low);
  EXPECT_EQ(Flag(UserCache::cacheKeyUserRenderSelected), 2);
  // The pointer is the same as before, so the list was refreshed in place and list may still be
  // used below.
  ASSERT_EQ(editor->guideUi.switchRenderListController.get(), list);  // stays open
  EXPECT_TRUE(list->renderListItems[5]->isSelected);
  // The rows shown carry the names and the tick.
  scene.Step(0.02f);
  bool sawLowTicked = false;
  // Looks at the rows on screen, not the data behind them: a ticked item does not prove that its
  // cell was redrawn.
  for (engine::ListItem* row : list->listView->shownItems())
    if (auto* cell = row->gameObject().GetComponent<SwitchOptionCell>())
      sawLowTicked |= row->gameObject().name() == "SelectRender-Low" && cell->selected();
  EXPECT_TRUE(sawLowTicked);
  // Moves the live quality away from the stored choice, so the return to Low further down can come
  // only from the stored value.
  controller->SetRenderQuality(RenderQualityLevel::High, false);
  // The host's next context (a new plan version): the bridge applies the stored choice after it.
  DashboardContext next = ctx;
  // The changed version makes this a different context from the one already loaded.
  next.floorPlanVersion = "next";
  QuillSupportFunc::Instance().UpdateDashboardContext(next);
  // Drains the queue by hand without stepping the scene, so the result rests on the queued work
  // alone and not on something a frame would do.
  engine::MainThreadQueue::Instance().Drain();
  EXPECT_EQ(controller->QualityLevel(), RenderQualityLevel::Low);
  editor->HideSwitchRenderList();
  EXPECT_FALSE(editor->guideUi.switchRenderListController);
  // A second hide with no list open must do nothing.
  editor->HideSwitchRenderList();  // nothing to hide
}

// A hint card beside the pick menu goes when one of the option lists opens (it would otherwise
// stand over the list); the other bubbles stay.
TEST_F(GuidesTest, OptionListOpenedOverAHintCardRemovesTheCard) {
  Edit();
  Floor2DEditor& e = *editor;
  // The three lists are opened through one table of callbacks, so each is held to the same rule.
  // The callbacks hold a reference to the editor, which outlives them.
  const std::vector<std::pair<const char*, std::function<void()>>> lists = {
      {"icon size", [&e] { e.ShowSwitchDeviceIconSizeList(); }},
      {"quality", [&e] { e.ShowSwitchRenderList(); }},
      {"floors", [&e] { e.ShowSwitchFloorList(); }}};
  for (const auto& [name, openList] : lists) {
    SCOPED_TRACE(name);
    editor->ShowDeviceGuideBubble();
    editor->ShowFurnitureGuideBubble();
    editor->ShowaddRoomGuideUserGuideBubble();
    editor->ShowtopToastUserGuideBubble("hint");
    // The cards must exist before the list opens; otherwise the checks for their absence would
    // pass without proving anything.
    ASSERT_TRUE(editor->selectDeviceGuideBubble && editor->furnitureGuideBubble && editor->guideUi.addRoomeGuideBubble);
    openList();
    scene.Step(0.02f);
    EXPECT_FALSE(editor->selectDeviceGuideBubble);
    EXPECT_FALSE(editor->furnitureGuideBubble);
    EXPECT_FALSE(editor->guideUi.addRoomeGuideBubble);
    // The toast stays because the list removes the hint cards alone.
    EXPECT_TRUE(editor->topToastGuideBubble);
    // Clears the toast that outlived the list, so the next round starts with no bubbles.
    editor->destroyAllBubble();
  }
}

TEST_F(GuidesTest, IconSizeChoiceStoresAndTicks) {
  Edit();
  // A stored value past the known sizes ticks nothing, so the tick seen after the click must come
  // from the click.
  controller->userCache().SetIntValue(5, UserCache::cacheKeyDeviceIconSize);
  editor->ShowSwitchDeviceIconSizeList();
  SwitchDeviceIconSizeListController* list = editor->guideUi.switchDeviceIconSizeListController.get();
  ASSERT_TRUE(list);
  for (const auto& row : list->sizeListItems) EXPECT_FALSE(row->isSelected);
  // Row 0 is the title, so row 3 is the third choice, with stored value 3 and scale 1.5.
  list->ItemClicked(list->sizeListItems[3]);  // Large
  scene.Step(0.02f);
  EXPECT_EQ(Flag(UserCache::cacheKeyDeviceIconSize), 3);
  // The list is read again through the editor, so the check holds whether it was refreshed in
  // place or replaced.
  EXPECT_TRUE(editor->guideUi.switchDeviceIconSizeListController->sizeListItems[3]->isSelected);
  // The scale on the plan is checked when a floor view exists; without one, the stored value and
  // the tick are what this test proves.
  if (FloorDisplayer* view = controller->currentDisplayer()) {
    EXPECT_FLOAT_EQ(view->deviceIconSize, 1.5f);
  }
  // A tap on the background closes the list within the call, with no frame needed.
  list->onClickBackground();
  EXPECT_FALSE(editor->guideUi.switchDeviceIconSizeListController);
}

// Follows one error through its life: it blocks Save and shows the badge and list, is fixed by
// adding a room, shows as resolved for a moment, and then disappears with Save enabled again.
TEST_F(GuidesTest, CheckViewsSaveRuleAndResolution) {
  Edit(2);
  engine::SceneObject& badge = scene.CreateObject("CheckButton", canvas);
  // The badge and Save button are plain stand-alone objects handed to the editor, so their active
  // and interactable states can be read directly.
  editor->guideUi.showFloorCheckButton = &badge;
  auto& saveObject = scene.CreateObject("Save", canvas);
  auto& save = saveObject.AddComponent<engine::Button>();
  editor->saveButton = &save;
  auto floor2 = data().buildingModel()->floors[1];
  auto saving = std::make_shared<FloorSavingContext>();
  saving->checkResults.push_back(std::make_shared<FloorRoomIsEmptyErrorCheckResult>("[F2] No rooms added.", floor2));
  // Results are stored per floor, keyed by the floor's ID, so the context belongs to F2 and F1 has
  // none.
  data().setSavingContextOfID(SavingContextMap{{floor2->ID(), saving}});
  // A save from the 3D preview returns to 2D editing first, then opens the list.
  editor->PreviewButtonClicked(true);
  ASSERT_EQ(controller->previewMode(), BuildingPreviewMode::Preview3D);
  // The argument asks for the list to be opened when there are errors. The floors are fixed in 2D,
  // so the preview mode has to change back first.
  editor->RefreshFloorCheckUIs(true);
  EXPECT_EQ(controller->previewMode(), BuildingPreviewMode::Preview2D);
  ASSERT_TRUE(editor->guideUi.floorCheckResultListController);
  EXPECT_TRUE(badge.activeSelf());
  EXPECT_FALSE(save.interactable());
  FloorCheckResultListController* list = editor->guideUi.floorCheckResultListController.get();
  // One title row and one error row.
  ASSERT_EQ(list->_items.size(), 2u);
  // Fixing the error: the row shows resolved, 0.3 s later the views are removed.
  floor2->rooms.push_back(fixtures::MakeRectRoom(10, 0, 3, 3, "Hall", "loc-2"));
  // The room was pushed straight into the model, so the change is announced by hand to make the
  // checks run again.
  data().ListenFloorCheckResultChanged();
  scene.Step(0.02f);
  scene.Step(0.02f);
  // Just 0.04 s has passed of the 0.3 s delay. The row is inspected if the list is still there;
  // the final removal is checked either way.
  if (editor->guideUi.floorCheckResultListController) {
    auto* row = dynamic_cast<FloorCheckResultCellItem*>(editor->guideUi.floorCheckResultListController->_items.back().get());
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isResolved);
  }
  // Brings the time since the fix to 0.44 s, past the 0.3 s delay.
  scene.Step(0.2f);
  scene.Step(0.2f);
  EXPECT_FALSE(editor->guideUi.floorCheckResultListController);
  EXPECT_FALSE(badge.activeSelf());
  EXPECT_TRUE(save.interactable());
}

// Thirty errors and a title make 31 rows, more than the panel may grow to show, so its height must
// stop at the cap.
TEST_F(GuidesTest, LongCheckListIsCappedAt1072) {
  Edit(2);
  auto floor2 = data().buildingModel()->floors[1];
  auto saving = std::make_shared<FloorSavingContext>();
  for (int i = 0; i < 30; ++i)
    saving->checkResults.push_back(
        std::make_shared<FloorRoomIsEmptyErrorCheckResult>("error " + std::to_string(i), floor2));
  data().setSavingContextOfID(SavingContextMap{{floor2->ID(), saving}});
  editor->RefreshFloorCheckUIs(true);
  FloorCheckResultListController* list = editor->guideUi.floorCheckResultListController.get();
  ASSERT_TRUE(list);
  // The height is read after three frames, which gives the rows and then the panel time to be laid
  // out.
  scene.Step(0.02f);
  scene.Step(0.02f);
  scene.Step(0.02f);
  EXPECT_FLOAT_EQ(engine::UseRect(list->gameObject()).sizeDelta().y, 1072);
  // Dropping the saving context closes the list within the call. This is unlike a fixed error,
  // whose resolved row stays for 0.3 s.
  data().setSavingContextOfID(std::nullopt);
  EXPECT_FALSE(editor->guideUi.floorCheckResultListController);
}

// Errors block saving and warnings do not. The same call that opens the list for an error must
// leave the badge off, Save enabled and the list closed when a warning is all there is.
TEST_F(GuidesTest, WarningsOnlyShowNoButtonKeepSaveAndOpenNoList) {
  Edit(2);
  engine::SceneObject& badge = scene.CreateObject("CheckButton", canvas);
  editor->guideUi.showFloorCheckButton = &badge;
  auto& save = scene.CreateObject("Save", canvas).AddComponent<engine::Button>();
  editor->saveButton = &save;
  auto floor1 = data().buildingModel()->floors[0];
  auto saving = std::make_shared<FloorSavingContext>();
  // This result is tied to a room, not a floor, so it uses F1, which has one.
  saving->checkResults.push_back(
      std::make_shared<AutoRoomNameWarningCheckResult>("named automatically", floor1->rooms[0]));
  data().setSavingContextOfID(SavingContextMap{{floor1->ID(), saving}});
  editor->RefreshFloorCheckUIs(true);
  EXPECT_FALSE(badge.activeSelf());
  EXPECT_TRUE(save.interactable());
  EXPECT_FALSE(editor->guideUi.floorCheckResultListController);
}

TEST_F(GuidesTest, ToastsLastThreeSecondsAndANewerOneReplacesTheOlder) {
  Edit();
  editor->ShowtopToastUserGuideBubble("first");
  // A separate reference to the first toast, because the editor's own field is about to point at
  // the second.
  engine::Ref<engine::SceneObject> first = editor->topToastGuideBubble;
  scene.Step(1.0f);
  editor->ShowtopToastUserGuideBubble("second");
  scene.Step(0.02f);
  EXPECT_FALSE(first);
  engine::Ref<engine::SceneObject> second = editor->topToastGuideBubble;
  ASSERT_TRUE(second);
  // The second toast is 2.92 s old here and must still show. The first one's three seconds ran out
  // about two seconds into this step, so its timer must not take down its successor.
  scene.Step(2.9f);
  EXPECT_TRUE(second);
  // Takes the second toast to 3.12 s, past its limit, and the short step after it lets the removal
  // finish.
  scene.Step(0.2f);
  scene.Step(0.02f);
  EXPECT_FALSE(second);
  // The Bluetooth hint is once per user; the text overload always shows.
  editor->ShowBottomToastUserGuideBubble();
  EXPECT_TRUE(editor->bottomToastGuideBubble);
  // Removing the bubble does not clear its flag, so the next call without text shows nothing.
  editor->destroyAllBubble();
  EXPECT_FALSE(editor->bottomToastGuideBubble);
  editor->ShowBottomToastUserGuideBubble();
  EXPECT_FALSE(editor->bottomToastGuideBubble);
  editor->ShowBottomToastUserGuideBubble("any");
  EXPECT_TRUE(editor->bottomToastGuideBubble);
}

TEST_F(GuidesTest, BubblesOncePerUserAndTheDashboardBubbleWiredOnce) {
  Edit();
  // Choosing an edit target shows its hint the first time. The decoration and device hints have
  // separate flags, so using up one leaves the other available.
  editor->EditMenuClicked(EditTarget::Decoration);
  ASSERT_TRUE(editor->furnitureGuideBubble);
  auto* card = editor->furnitureGuideBubble->GetComponent<LeftUserGuideCard>();
  EXPECT_EQ(card->title->text(), controller->strings().Get()->GuideDecorationBubbleNew);
  // Closes the card as a tap would, so the second click below tests the stored flag and not a card
  // that is still open.
  card->backgroundClick();
  scene.Step(0.02f);
  EXPECT_FALSE(editor->furnitureGuideBubble);
  editor->EditMenuClicked(EditTarget::Decoration);
  EXPECT_FALSE(editor->furnitureGuideBubble);
  editor->EditMenuClicked(EditTarget::Device);
  EXPECT_TRUE(editor->selectDeviceGuideBubble);
  // The dashboard's device bubble: its button closes it, one listener whatever the showings.
  auto& menuObject = scene.CreateObject("SideMenu");
  // A small side menu is put together by hand with a toast and its close button, which is all the
  // device bubble needs here.
  auto& menu = menuObject.AddComponent<LeftSideMenuneMgr>();
  auto& toastObject = scene.CreateObject("DeviceToast", &menuObject);
  auto& closeButton = scene.CreateObject("Close", &toastObject).AddComponent<engine::Button>();
  menu.deviceToast = &toastObject.AddComponent<DeviceToast>();
  editor->guideUi.sideMenu = &menu;
  editor->ShowtopToast3DUserGuideBubble();
  // Shown twice on purpose: adding a listener per showing would leave two on the button, and the
  // count must stay at 1.
  editor->ShowtopToast3DUserGuideBubble();
  EXPECT_TRUE(toastObject.activeSelf());
  EXPECT_EQ(closeButton.onClick.Count(), 1u);
  closeButton.onClick.Invoke();
  EXPECT_FALSE(toastObject.activeSelf());
}

TEST_F(GuidesTest, GuideListCollapsesAndOpensTopicsInAnotherLanguage) {
  Edit();
  // Only four texts are replaced; the others keep their English defaults. Topics must open by key,
  // since a lookup by English title would fail for the renamed ones.
  auto table = std::make_shared<GlobalLocalization>();
  table->GuideListSubtitle1 = "Räume bearbeiten";
  table->GuideListText61 = "Maßeinheit";
  table->GuideDrawManuallyPage5Title = "Maßeinheit";
  table->GuideListTitle = "Anleitung";
  // The live table is shared by the whole process, so the test puts it back to null at its end to
  // keep these texts out of later tests.
  LiveStringTable::Instance().Set(table);
  editor->ShowUserGuideList();
  UserGuideListController* list = editor->guideUi.userGuideListController.get();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->guideTitle->text(), "Anleitung");
  ASSERT_EQ(list->_items.size(), 16u);
  // Selecting a category toggles it in place: 16 - 5 = 11 rows when collapsed, 16 again after the
  // second tap. The header stays at index 2 both times.
  editor->UserGuideDidSelectDelegate(list->_items[2]);  // "Räume bearbeiten"
  EXPECT_EQ(list->_items.size(), 11u);
  editor->UserGuideDidSelectDelegate(list->_items[2]);
  EXPECT_EQ(list->_items.size(), 16u);
  // The unit topic: the unit page without back button; analytics with empty content.
  editor->UserGuideDidSelectDelegate(list->_items.back());
  scene.Step(0.02f);
  ASSERT_EQ(editor->showingUserGuideMenus.size(), 1u);
  auto* unit = editor->showingUserGuideMenus[0]->GetComponent<SelectUnitMenu>();
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->navigationTitle->text(), "Maßeinheit");
  EXPECT_FALSE(unit->backButton->gameObject().activeSelf());
  // A copy of the events so far. It does not grow with later ones, so the second topic below takes
  // a new copy.
  const auto analytics = events->analytics();
  EXPECT_NE(std::find(analytics.begin(), analytics.end(),
                      R"(3D_Dashboard|user_guide_click|{"page": "floor_plan", "content": ""})"),
            analytics.end());
  // Closes the one-page guide, so the list can be opened again with nothing in front.
  Next();
  // "Generate Floor Plan": four pages, content of the room-size topic.
  editor->ShowUserGuideList();
  // The list pointer from before is still used: opening a topic hides the list and does not
  // destroy it, as the isShowing check shows.
  editor->UserGuideDidSelectDelegate(list->_items[1]);
  EXPECT_EQ(data().userGuideMenuItems.size(), 4u);
  EXPECT_FALSE(list->isShowing());
  const auto after = events->analytics();
  EXPECT_NE(std::find(after.begin(), after.end(),
                      R"(3D_Dashboard|user_guide_click|{"page": "floor_plan", "content": "Drag Walls to Adjust the Room Size"})"),
            after.end());
  // Undoes the shared table set above.
  LiveStringTable::Instance().Set(nullptr);
}

TEST_F(GuidesTest, ScaleTipFollowsItsSubtitle) {
  engine::SceneObject* tip = InstantiateTemplate(ResourceGetter::LoadTemplate("FloorScaleTipView"), scene, canvas);
  ASSERT_TRUE(tip);
  auto* view = tip->GetComponent<FloorScaleTipView>();
  ASSERT_TRUE(view);
  const float before = engine::UseRect(*tip).sizeDelta().y;
  // Four hundred characters without a break, far longer than the template's own subtitle, so the
  // text needs more height.
  view->subTitle->SetText(std::string(400, 'x') + " long");
  // The tip fits its height when it becomes active, so it is switched off and on to make it
  // measure the new text.
  tip->SetActive(false);
  tip->SetActive(true);
  EXPECT_GT(engine::UseRect(*tip).sizeDelta().y, before);
  EXPECT_GE(Count("FloorScaleTipView diff height"), 1);
  engine::SceneObject* mask = InstantiateTemplate(ResourceGetter::LoadTemplate("MyGuideMask"), scene, canvas);
  auto* m = mask->GetComponent<MyGuideMask>();
  ASSERT_TRUE(m && m->_materia);
  // The mask writes its shape into the material. A circle is type 0, and the last argument, 6,
  // ends up in the z part of _TopOri.
  m->CreateCircleMask({1, 2}, 3, {4, 5}, 6);
  EXPECT_EQ(m->_materia->GetInt("_MaskType", -1), 0);
  EXPECT_FLOAT_EQ(m->_materia->GetVector("_TopOri").z, 6);
  // A circle with a rectangle is type 3, written over the earlier type on the same material, and
  // the 5 goes into _Raid.
  m->CreateCircleRectangleMask({1, 2}, {3, 4}, 5, false);
  EXPECT_EQ(m->_materia->GetInt("_MaskType", -1), 3);
  EXPECT_FLOAT_EQ(m->_materia->GetFloat("_Raid"), 5);
  // Checks no more than that the template can be built and carries its component.
  EXPECT_TRUE(InstantiateTemplate(ResourceGetter::LoadTemplate("AdjustViewMenu"), scene, canvas)->GetComponent<AdjustViewMenu>());
}

}  // namespace
}  // namespace quill::testing
