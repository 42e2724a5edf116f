/*
 * Provides what the toolkit tests stand on: a log recorder, a throwaway resource archive and a
 * scene with a canvas. Engine log lines and the messages handed to the host's log service end up
 * in one vector, so a test can assert on both. The archive goes from generated PNG bytes and a
 * hand-written manifest, through a zip file in a temporary folder, to ResourceManager::mainBundle.
 * These pieces change process-wide state, which their destructors clear again.
 */
#include "ui/support/ui_test.h"

#include <stdlib.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/assets/font_metrics.h"
#include "host/multi_platform_api.h"
#include "services/zent_logger.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace quill::testing {

namespace {

// ZentLogger records reach the host's log service; this one hands their messages to a LogLines.
class RecordingLogService final : public MultiPlatformApi::EngineBaseEventApi {
 public:
  explicit RecordingLogService(std::vector<std::string>& lines) : lines_(lines) {}
  void PrintQuillLog(const std::string&, const std::string& json) override {
    PrintLogRequest request;
    // A record that does not parse is dropped without a trace in the lines.
    if (engine::json::FromJson(json, request)) lines_.push_back(request.message);
  }
  void ZentFIRAnalyticsQuill(const std::string&, const std::string&, const AnalyticsDict&) override {}

 private:
  // Refers to the vector inside LogLines, so the service must be unregistered before that vector
  // dies.
  std::vector<std::string>& lines_;
};

}  // namespace

LogLines::LogLines() {
  engine::SetConsoleEnabled(false);
  id_ = engine::AddLogHook(
      [this](std::string_view message, std::string_view, engine::LogType) { lines.emplace_back(message); });
  MultiPlatformApiFactory::SetEngineBaseEventApi(std::make_shared<RecordingLogService>(lines));
}

// The service and the hook both write into lines, so they are removed here, while the vector still
// exists; members are destroyed only after this body.
LogLines::~LogLines() {
  MultiPlatformApiFactory::SetEngineBaseEventApi(nullptr);
  engine::RemoveLogHook(id_);
  engine::SetConsoleEnabled(true);
}

size_t LogLines::Count(std::string_view line) const {
  size_t n = 0;
  for (const auto& l : lines) n += l == line;
  return n;
}

// Counts lines, not occurrences: a line holding the part twice adds 1, and an empty part matches
// each line.
size_t LogLines::CountContaining(std::string_view part) const {
  size_t n = 0;
  for (const auto& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

std::string SolidPng(int w, int h, engine::Color32 colour) {
  // Four bytes per pixel, row by row: 4 x 4 gives 64 bytes with a stride of 16. The cast comes
  // first so that the product is computed in size_t, not int.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = colour.r;
    rgba[i + 1] = colour.g;
    rgba[i + 2] = colour.b;
    rgba[i + 3] = colour.a;
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

namespace {

void WriteZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& files) {
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("zip_open failed");
  for (const auto& [name, bytes] : files) {
    // libzip takes over the copy and releases it with free, hence malloc. It reads the bytes in
    // zip_close, after this loop. An empty file still gets one byte, since malloc(0) may return
    // null.
    void* copy = malloc(bytes.size() ? bytes.size() : 1);
    if (!bytes.empty()) memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(z, copy, bytes.size(), 1);
    zip_file_add(z, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
}

}  // namespace

TestBundle::TestBundle(const std::vector<std::string>& spriteNames) {
  // mkdtemp replaces the six X's in place, so the path has to be a writable string; afterwards it
  // names the new folder.
  std::string pattern = (std::filesystem::temp_directory_path() / "quill-ui-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  std::string manifest = R"({"format": 1, "assets": [)";
  std::vector<std::pair<std::string, std::string>> files;
  const std::string png = SolidPng(4, 4);
  for (size_t i = 0; i < spriteNames.size(); ++i) {
    if (i) manifest += ",";
    manifest += R"({"name": ")" + spriteNames[i] + R"(", "kind": "sprite", "file": "sprites/)" + spriteNames[i] + R"(.png"})";
    files.emplace_back("sprites/" + spriteNames[i] + ".png", png);
  }
  manifest += R"(, {"name": "DashLine", "kind": "material", "file": "materials/DashLine.json"}]})";
  // With no names the array would begin "[, {", which is not JSON; this cuts it to "[{".
  if (spriteNames.empty()) manifest.replace(manifest.find("[, "), 3, "[");
  files.emplace_back("materials/DashLine.json", R"({"shader": "Quill/DashLine", "floats": {"_DashLength": 0.25}})");
  files.emplace_back("manifest.json", manifest);
  const auto file = std::filesystem::path(folder_) / "mainbundle.3d";
  WriteZip(file, files);
  ResourceManager::mainBundle.reset();
  if (!ResourceManager::LoadMainBundle(folder_)) throw std::runtime_error("test bundle did not open");
}

TestBundle::~TestBundle() {
  // The archive is closed before its file is deleted, and the error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ResourceManager::mainBundle.reset();
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

// The scene is declared before gui in the class, so it already exists when this initializer
// creates the manager in it.
UiTest::UiTest() : gui(scene.CreateObject("GUIManager").AddComponent<GUIManager>()) {
  ResourceManager::ResetForTests();
  ui.defaultFont = std::make_shared<engine::FixedAdvanceFont>();
  engine::Touch::Of(scene).SetSource(fingers);
  // canvas() dereferences the component it looks up, so the component has to be added first.
  canvasObject.AddComponent<engine::Canvas>();
  canvas().FitToScreen();
}

UiTest::~UiTest() { ResourceManager::ResetForTests(); }

engine::RectTransform& UiTest::Ui(const std::string& name, engine::SceneObject* parent, engine::Vector2 size) {
  engine::SceneObject& o = scene.CreateObject(name, parent ? parent : &canvasObject);
  engine::RectTransform& r = engine::UseRect(o);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition({0, 0});
  return r;
}

}  // namespace quill::testing
