// The "floors" page: the dashboard page (the module scene on the fake host) with the checks of
// the editor's floor and room views, which a journey drives by finger (the floor toggle, the
// list's rows, pencils and swipes, the add-floor panel, the copy list, the room name panel).
//
// Script commands (besides the dashboard's):
//   floors expect NAMES          the saved plan's floors are NAMES (comma separated, in order)
//   floors expect-room NAME      a room of the saved plan is named NAME
#include <filesystem>
#include <memory>

#include "desktop/pages.h"
#include "engine/base/files.h"
#include "engine/scene/scene.h"
#include "model/building_json.h"
#include "model/room_model.h"
#ifdef QUILL_HAS_FAKEHOST
#include "host/desktop/desktop_host.h"
#include "host/desktop/sample_data.h"
#endif

namespace quill::desktop {
namespace {

class FloorsPage final : public DesktopPage {
 public:
  FloorsPage(PageEnv& env, std::unique_ptr<DesktopPage> dashboard) : inner_(std::move(dashboard)) {
#ifdef QUILL_HAS_FAKEHOST
    planPath_ = *SampleDashboardContext(ResolveDataFolder(env.options.data)).floorPlanPath;
#endif
  }

  bool Command(const std::vector<std::string>& words) override {
    if (words[0] != "floors" || words.size() != 3 || (words[1] != "expect" && words[1] != "expect-room"))
      return inner_->Command(words);
    return Expect(words[1], words[2]);
  }

  void AppendUi(std::vector<engine::UiCanvasDraw>& out) override { inner_->AppendUi(out); }
  void Key(int key, int mods) override { inner_->Key(key, mods); }
  void Stop() override { inner_->Stop(); }
  QuillModuleScene* moduleScene() override { return inner_->moduleScene(); }
  bool Back() override { return inner_->Back(); }
  int ExitCode() const override { return failed_ ? 1 : inner_->ExitCode(); }

 private:
  bool Fail(const std::string& why) {
    std::printf("expectation failed: floors: %s\n", why.c_str());
    failed_ = true;
    return true;
  }
  bool Expect(const std::string& what, const std::string& arg) {
    const auto text = planPath_.empty() ? std::nullopt : engine::ReadFileText(planPath_);
    const auto building = text ? ReadBuildingJson(*text) : nullptr;
    if (!building) return Fail("the saved plan does not read");
    std::string names, rooms;
    for (const auto& floor : building->floors) {
      names += (names.empty() ? "" : ",") + floor->name;
      for (const auto& room : floor->rooms) rooms += "|" + room->name() + "|";
    }
    const bool ok = what == "expect" ? names == arg : rooms.find("|" + arg + "|") != std::string::npos;
    if (!ok) return Fail(what + " " + arg + " (saved: " + names + " rooms " + rooms + ")");
    std::printf("expected floors %s %s\n", what.c_str(), arg.c_str());
    return true;
  }

  std::unique_ptr<DesktopPage> inner_;
  std::string planPath_;
  bool failed_ = false;
};

const PageRegistrar kFloors("floors", "the dashboard with the editor's floor list, add-floor panel, copy list and name panel",
                            [](PageEnv& env, const std::vector<std::string>& args) -> std::unique_ptr<DesktopPage> {
                              const PageFactory* dashboard = FindPage("dashboard");
                              if (!dashboard) return nullptr;
                              auto inner = (*dashboard)(env, args);
                              if (!inner) return nullptr;
                              return std::make_unique<FloorsPage>(env, std::move(inner));
                            });

}  // namespace
}  // namespace quill::desktop
