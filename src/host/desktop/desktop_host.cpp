/*
 * Sets up the desktop host at start-up: it copies the sample images into the data folder, builds
 * the four services and installs them in MultiPlatformApiFactory. The returned DesktopHost holds
 * shared pointers to the same service objects, so its owner can steer them directly, for example
 * to hold save answers. The other functions work out the folders this needs, from the command
 * line, the engine or the build.
 */
#include "host/desktop/desktop_host.h"

#include <system_error>

#include "engine/assets/built_bundle.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "host/desktop/sample_data.h"

#ifndef QUILL_FAKEHOST_SAMPLES
#define QUILL_FAKEHOST_SAMPLES ""
#endif

namespace quill::desktop {

std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& given) {
  // A path that is given but empty counts as not given.
  if (given && !given->empty()) return *given;
  return std::filesystem::path(engine::DataFolder());
}

std::filesystem::path BuiltBundleFolder() { return std::filesystem::path(engine::kBuiltMainBundlePath).parent_path(); }

std::filesystem::path BuiltSampleFolder() { return std::filesystem::path(QUILL_FAKEHOST_SAMPLES); }

bool InstallSampleResources(const std::filesystem::path& dataFolder, const std::filesystem::path& builtFolder) {
  std::error_code ec;
  if (builtFolder.empty() || !std::filesystem::is_directory(builtFolder, ec)) {
    engine::LogError("FakeHost: no sample images at " + builtFolder.string());
    return false;
  }
  const std::filesystem::path target = dataFolder / kSampleResourceFolder;
  std::filesystem::create_directories(target, ec);
  if (ec) {
    engine::LogError("FakeHost: cannot make " + target.string() + ": " + ec.message());
    return false;
  }
  bool ok = true;
  // Kept apart from ec, which each file's check and copy overwrite; the loop condition must react
  // only to errors of the walk itself.
  std::error_code walk;
  for (std::filesystem::directory_iterator it(builtFolder, walk), end; !walk && it != end; it.increment(walk)) {
    const std::filesystem::path& source = it->path();
    // Only files directly in the folder are taken, and the extension has to match in case: a.PNG
    // is skipped.
    if (!it->is_regular_file(ec) || source.extension() != ".png") continue;
    std::filesystem::copy_file(source, target / source.filename(), std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec) {
      engine::LogError("FakeHost: cannot copy " + source.string() + ": " + ec.message());
      // One failed copy does not end the loop; it only turns the final result to false.
      ok = false;
    }
  }
  if (walk) {
    engine::LogError("FakeHost: cannot read " + builtFolder.string() + ": " + walk.message());
    return false;
  }
  return ok;
}

DesktopHost InstallDesktopHost(const std::filesystem::path& dataFolder, EngineBaseEventEditor::Output logOutput) {
  InstallSampleResources(dataFolder);
  DesktopHost host;
  host.dataFolder = dataFolder;
  host.mainBundlePath = BuiltBundleFolder().string();
  host.alerts = std::make_shared<AlertApiEditor>();
  host.business = std::make_shared<BusinessApiEditor>(dataFolder);
  host.events = std::make_shared<EngineBaseEventEditor>(std::move(logOutput));
  host.lifecycle = std::make_shared<LifeCycleSubscriberEditor>(dataFolder);
  MultiPlatformApiFactory::SetAlertApi(host.alerts);
  MultiPlatformApiFactory::SetBusinessApi(host.business);
  MultiPlatformApiFactory::SetEngineBaseEventApi(host.events);
  MultiPlatformApiFactory::SetLifecycleSubscriber(host.lifecycle);
  return host;
}

}  // namespace quill::desktop
