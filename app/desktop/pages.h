// Desktop pages: what quill-desktop shows in place of its default scene, chosen with --page NAME
// (a page may take words after a colon: --page gallery:dark). Each page lives in its own source
// file and registers itself with a PageRegistrar at start-up.
//
// Script lines whose verb the runner does not know go to the page's Command; a page that does not
// know them either returns false and the runner logs the line as skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "engine/render/ui_draw_list.h"
#include "engine/scene/math.h"

namespace engine {
class Archive;
class Scene;
}  // namespace engine

namespace quill {
class QuillModuleScene;
}

namespace quill::desktop {

struct PageEnv {
  engine::Scene& scene;
  engine::Archive* archive;  // the built bundle; null when it could not be opened
  const Options& options;
};

class DesktopPage {
 public:
  virtual ~DesktopPage() = default;
  // A script line's words (verb first); false when the page does not know the verb.
  virtual bool Command(const std::vector<std::string>& words) { return false; }
  // Draws that are not widget canvases (the widget layer's canvases are drawn anyway).
  virtual void AppendUi(std::vector<engine::UiCanvasDraw>& out) {}
  // A key pressed in the window (GLFW key code and modifier bits).
  virtual void Key(int key, int mods) {}
  // A mouse wheel turn in the window (positive: away from the user); true when the page took it,
  // false to let it pinch as two fingers.
  virtual bool Wheel(float units) { return false; }
  // Once before the program stops, while the scene still lives.
  virtual void Stop() {}
  // The host's Back (the script's "back", Escape in the window); false when the page ignores it.
  virtual bool Back() { return false; }
  // The program's exit status once the run is over (a page's failed checks give 1).
  virtual int ExitCode() const { return 0; }
  // A tap the last Command step asked for (a point on the screen), taken once: the runner plays it
  // with its fingers as a `tap` step does (down one frame, lifted the next).
  virtual std::optional<engine::Vector2> TakeTap() { return std::nullopt; }
  // Where the plan shown now draws the plan point `metres` (x, z), screen pixels from the bottom
  // left; none when no plan shows.
  virtual std::optional<engine::Vector2> PlanPoint(engine::Vector2 metres) { return std::nullopt; }
  // Just before the screenshot NAME is written (the page may write what its picture checks need
  // beside it).
  virtual void BeforeShot(const std::string& name) {}
  // The module scene the page runs on, or null for pages that show a part on its own.
  virtual QuillModuleScene* moduleScene() { return nullptr; }
};

// Builds the page into env.scene; null (after logging why) when it cannot.
using PageFactory = std::function<std::unique_ptr<DesktopPage>(PageEnv& env, const std::vector<std::string>& args)>;

struct PageRegistrar {
  PageRegistrar(std::string name, std::string help, PageFactory factory);
};

// The page registered under `name`, or none.
const PageFactory* FindPage(const std::string& name);
// "  NAME  help" lines for --help.
std::string PageHelp();

// Splits "name:a:b" into {"name", {"a", "b"}}.
std::pair<std::string, std::vector<std::string>> SplitPageSpec(const std::string& spec);

}  // namespace quill::desktop
