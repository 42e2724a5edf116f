/*
 * Holds the process-wide controller and theme manager pointers and maps pages to their names.
 */
#include "host/app_interfaces.h"

namespace quill {
namespace {
// Not owned: the setters just store the pointer, so whoever registers an object must pass null
// before destroying it.
IAppController* controller = nullptr;
IThemeManager* themeManager = nullptr;
}  // namespace

std::string_view PageName(Page page) {
  switch (page) {
    case Page::InitLoading: return "InitLoading";
    case Page::EmptyCreate: return "EmptyCreate";
    case Page::EditRoom: return "EditRoom";
    case Page::EditDecoration: return "EditDecoration";
    case Page::EditDevice: return "EditDevice";
    case Page::Preview: return "Preview";
    case Page::Main: return "Main";
  }
  // Reached only by a value cast from outside the enumerators.
  return "";
}

IAppController* IAppController::sharedInstance() { return controller; }
void IAppController::SetSharedInstance(IAppController* c) { controller = c; }
IThemeManager* IThemeManager::instance() { return themeManager; }
void IThemeManager::SetInstance(IThemeManager* manager) { themeManager = manager; }

}  // namespace quill
