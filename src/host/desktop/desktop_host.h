// The desktop build's host: the four desktop services installed behind MultiPlatformApiFactory,
// the data folder they work in, and the sample images they hand out.
//
// A desktop build selects the fake host by calling InstallDesktopHost at start-up; the phone build
// never does (it installs the Android adapters).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "host/desktop/alert_api_editor.h"
#include "host/desktop/business_api_editor.h"
#include "host/desktop/engine_base_event_editor.h"
#include "host/desktop/life_cycle_subscriber_editor.h"

namespace quill::desktop {

// The folder given on the command line when there is one, else the app's persistent data folder
// (engine::DataFolder(): $XDG_DATA_HOME/quill, by default ~/.local/share/quill).
std::filesystem::path ResolveDataFolder(const std::optional<std::filesystem::path>& given);

// The folder the build packed the resource archive into.
std::filesystem::path BuiltBundleFolder();
// Where the build put the sample images (device icons and the robot map preview).
std::filesystem::path BuiltSampleFolder();
// Copies every sample image from `builtFolder` into <dataFolder>/Resource_no_packing/Debug,
// creating the folders and replacing older copies. False (logged) when the built folder is
// missing or a copy fails; the images that could be copied stay.
bool InstallSampleResources(const std::filesystem::path& dataFolder,
                            const std::filesystem::path& builtFolder = BuiltSampleFolder());

struct DesktopHost {
  std::filesystem::path dataFolder;
  // The folder of the resource archive, as a phone host names it in "mainBundlePath": the build's.
  std::string mainBundlePath;
  std::shared_ptr<AlertApiEditor> alerts;
  std::shared_ptr<BusinessApiEditor> business;
  std::shared_ptr<EngineBaseEventEditor> events;
  std::shared_ptr<LifeCycleSubscriberEditor> lifecycle;
};

// Installs the sample images into `dataFolder` (a failure is logged; the host still runs, without
// the images), makes the four desktop services over it and installs them in the factory,
// replacing whatever was installed. `logOutput` receives the local log lines (empty: the
// console).
DesktopHost InstallDesktopHost(const std::filesystem::path& dataFolder, EngineBaseEventEditor::Output logOutput = {});

}  // namespace quill::desktop
