// Start-up, alerts, the local log and the data folder of the desktop fake host.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/base/files.h"
#include "host/desktop/fake_host_fixture.h"
#include "host/desktop/sample_data.h"
#include "services/zent_logger.h"

namespace quill::desktop::testing {
namespace {

using StartUpTest = FakeHostTest;

// Exercises the host's start-up, its alert dialogs, its log sink and its data folder. Start-up
// tests run on the fixture, whose recording controller notes each context together with the string
// table live at that moment, so the order of the two can be checked. The alert and log tests build
// their object alone and need no clock or bridge. Alerts stay open until a valid press closes
// them, so the counts in a test depend on the dialogs shown before.
TEST_F(StartUpTest, AwakeSendsTheEnglishTableAtOnceAndTheContextHalfASecondLater) {
  const auto before = LiveStringTable::Instance().Get();
  MultiPlatformApiFactory::GetLifecycleSubscriber()->onAwake();
  const auto table = LiveStringTable::Instance().Get();
  // Compares pointers, not contents: waking up must install a table object of its own, without any
  // frame having run.
  ASSERT_NE(table, before);
  EXPECT_EQ(table->cancel, "Cancel");

  Settle(0.49);
  EXPECT_TRUE(controller.contexts.empty());
  Settle(0.01);
  ASSERT_EQ(controller.contexts.size(), 1u);
  const DashboardContext& context = controller.contexts[0].context;
  // The same table object was live when the context arrived, so code reacting to the context
  // already finds the right language.
  EXPECT_EQ(controller.contexts[0].stringsThen, table) << "the table comes before the context";
  EXPECT_EQ(context.userId, "user123");
  EXPECT_EQ(context.familyId, "family123");
  EXPECT_EQ(context.floorPlanPath, (folder.path() / "building" / "user123_family123.json").string());
  EXPECT_EQ(context.deviceIconCacheDirectory, NativeDevice::IconCacheDefaultDirectory().string());
  EXPECT_EQ(context.floorPlanVersion, "123456");
  EXPECT_EQ(context.lastUpdateDigest, "123456");
  EXPECT_EQ(context.lastUpdateVersion, 0);
  EXPECT_FALSE(context.isOldVersion);
}

TEST_F(StartUpTest, AwakeSendsTheChineseTableWhenAskedTo) {
  // Has to come before onAwake, which is where the table is chosen and sent.
  host.lifecycle->SetUseChinese(true);  // quill-desktop --lang zh
  host.lifecycle->onAwake();
  const auto table = LiveStringTable::Instance().Get();
  EXPECT_EQ(table->cancel, "取消");
  EXPECT_EQ(table->save, "保存");
  // Comparing the JSON texts covers the whole table in one check.
  EXPECT_EQ(engine::json::ToJson(*table), engine::json::ToJson(GlobalLocalization::chineseLocalization()));
  Settle(0.5);
  ASSERT_EQ(controller.contexts.size(), 1u);
}

TEST(LifeCycleSubscriberEditor, GeneratesTheChineseOrANewEnglishTable) {
  const auto english = LifeCycleSubscriberEditor::generateLocalStrings(false);
  const auto chinese = LifeCycleSubscriberEditor::generateLocalStrings(true);
  EXPECT_EQ(engine::json::ToJson(*english), engine::json::ToJson(GlobalLocalization()));
  EXPECT_EQ(engine::json::ToJson(*chinese), engine::json::ToJson(GlobalLocalization::chineseLocalization()));
  // The first table is still held by english, so its address cannot be reused and different
  // pointers do mean a new object.
  EXPECT_NE(LifeCycleSubscriberEditor::generateLocalStrings(false), english) << "a new table each time";
}

TEST(AlertApiEditor, ShowsAtMostTwoButtonsOnTheDialogWidgets) {
  AlertApiEditor alerts;
  const NativeAlert::AlertButton ok("OK", nullptr, IOSButtonStyle::Default);
  try {
    alerts.ShowAlertMessage("t", "m", {ok, ok, ok});
    // Reached only when three buttons are accepted, which fails the test.
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Alert不支持大于2个按钮");
  }
  // The refusal comes before anything is stored, so no half-made dialog is left open.
  EXPECT_FALSE(alerts.Latest());

  alerts.ShowAlertMessage("Title", "Message",
                          {NativeAlert::AlertButton("Delete", nullptr, IOSButtonStyle::Destructive)});
  auto dialog = alerts.Latest();
  ASSERT_TRUE(dialog);
  // Title and message are joined with nothing between them.
  EXPECT_EQ(dialog->messageText, "TitleMessage");
  EXPECT_TRUE(dialog->widgets[0].visible);
  EXPECT_EQ(dialog->widgets[0].title, "Delete");
  EXPECT_EQ(dialog->widgets[0].titleColor.r, 1);
  EXPECT_EQ(dialog->widgets[0].titleColor.g, 0);
  // With a single button the second widget stays hidden.
  EXPECT_FALSE(dialog->widgets[1].visible);
  EXPECT_FALSE(alerts.Press(dialog->id, 1)) << "a hidden button cannot be pressed";

  // Called without buttons, the alert adds one titled "Ok", so it can still be closed.
  alerts.ShowAlertMessage("Only", "text");
  dialog = alerts.Latest();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->buttonTitles, std::vector<std::string>{"Ok"});
  // The refused press did not close the "Title" dialog, so it is still open beside "Only". The
  // three-button call added none.
  EXPECT_EQ(alerts.OpenAlerts().size(), 2u);
}

TEST(AlertApiEditor, PressRunsTheButtonsActionAndClosesTheDialog) {
  AlertApiEditor alerts;
  int pressed = 0;
  alerts.ShowAlertMessage("t", "m",
                          {NativeAlert::AlertButton("No", nullptr, IOSButtonStyle::Cancel),
                           NativeAlert::AlertButton(
                               "Yes", [&] { ++pressed; }, IOSButtonStyle::Default)});
  const auto dialog = alerts.Latest();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(alerts.Press(dialog->id, 1));
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(alerts.Latest());
  // The ID is no longer known after the first press, so a second click returns false and does not
  // run the action again.
  EXPECT_FALSE(alerts.Press(dialog->id, 1)) << "a closed dialog";
  EXPECT_EQ(pressed, 1);
}

TEST(AlertApiEditor, PresenterShowsEachDialogAndItsClickPresses) {
  AlertApiEditor alerts;
  std::vector<AlertDialog> shown;
  // The presenter is handed each dialog as it is shown. Copies are kept here because the test
  // reads them after the call.
  alerts.SetPresenter([&](const AlertDialog& dialog) { shown.push_back(dialog); });
  int removed = 0;
  alerts.ShowAlertMessage("设备离线", "是否移除设备？",
                          {NativeAlert::AlertButton("Cancel", nullptr, IOSButtonStyle::Cancel),
                           NativeAlert::AlertButton("Remove", [&] { ++removed; }, IOSButtonStyle::Destructive)});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].messageText, "设备离线是否移除设备？");
  EXPECT_EQ(shown[0].widgets[1].titleColor, (engine::Color{1, 0, 0, 1}));
  // The shown dialog's button goes back through Press.
  EXPECT_TRUE(alerts.Press(shown[0].id, 1));
  EXPECT_EQ(removed, 1);
  EXPECT_FALSE(alerts.Latest());
}

TEST(EngineBaseEventEditor, WritesLogRecordsAndAnalyticsToTheLocalLog) {
  std::vector<std::string> lines;
  // The sink gets a view of the line, so the text is copied into a string to keep it.
  EngineBaseEventEditor events([&](std::string_view line) { lines.emplace_back(line); });
  events.PrintQuillLog("id", R"({"type":3,"tag":"Common","message":"hi","trace":""})");
  events.ZentFIRAnalyticsQuill("btn_click_main", "edit", {{"page", "main"}, {"count", 2}});
  // A category that itself reads like an empty label stays as it is.
  events.ZentFIRAnalyticsQuill(R"("label":"")", "a", {});
  ASSERT_EQ(lines.size(), 3u);
  // A log record is already JSON and is written through unchanged.
  EXPECT_EQ(lines[0], R"({"type":3,"tag":"Common","message":"hi","trace":""})");
  EXPECT_EQ(lines[1], R"({"category":"btn_click_main","action":"edit","label":{"page": "main", "count": 2}})");
  // The quotes in the category are escaped, and the empty dictionary becomes {} in the label's own
  // place.
  EXPECT_EQ(lines[2], R"({"category":"\"label\":\"\"","action":"a","label":{}})");
}

TEST_F(StartUpTest, ModuleLogsReachTheLocalLog) {
  ZentLogger::Log("hello from the module");
  ASSERT_FALSE(logLines.empty());
  // Looks at the last line, because setting up the host may have logged others before it.
  EXPECT_EQ(logLines.back(), R"({"type":3,"tag":"Common","message":"hello from the module","trace":""})");
}

TEST(DesktopHost, DataFolderIsTheGivenOneOrTheAppsOwn) {
  EXPECT_EQ(ResolveDataFolder(std::filesystem::path("/given")), std::filesystem::path("/given"));
  EXPECT_EQ(ResolveDataFolder(std::nullopt), std::filesystem::path(engine::DataFolder()));
  // An empty path counts as no path given and falls back to the app's folder.
  EXPECT_EQ(ResolveDataFolder(std::filesystem::path()), std::filesystem::path(engine::DataFolder()));
}

TEST(DesktopHost, InstallsTheBuiltSampleImagesIntoTheDataFolder) {
  TempFolder folder;
  ASSERT_TRUE(InstallSampleResources(folder.path()));
  const auto target = folder.path() / kSampleResourceFolder;
  // The size limit catches files that exist but are empty or cut short.
  for (const std::string& name : SampleIconFiles()) EXPECT_GT(std::filesystem::file_size(target / name), 100u) << name;
  EXPECT_GT(std::filesystem::file_size(target / kRobotMapPreview), 100u);
  // Again over the old copies: replaced, still fine.
  EXPECT_TRUE(InstallSampleResources(folder.path()));
  // A source folder that does not exist makes the install report false.
  EXPECT_FALSE(InstallSampleResources(folder.path(), folder.path() / "missing"));
}

}  // namespace
}  // namespace quill::desktop::testing
