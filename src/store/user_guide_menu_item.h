// One page of a guide, as the guide builders make it and the data context keeps it while the
// guide is on screen (both orientations' editors read it, so a canvas swap can rebuild the pages).
#pragma once

#include <string>

namespace quill {

// What shows a page: a guide page (title, media, subtitle, button) or the length-unit page.
// Carried by the page itself, so no title comparison decides it.
enum class UserGuidePageKind : int { guide = 0, unit = 1 };

struct UserGuideMenuItem {
  std::string title;
  std::string subTitle;
  // Resource name of the page's video clip or image; "_Dark" is appended in the dark theme.
  std::string videoClipFileName;
  bool isImage = false;
  std::string btnTitle;
  UserGuidePageKind kind = UserGuidePageKind::guide;
};

// How the floor on screen was made; decides which guide the tab guide opens.
enum class CreateFloorEntryType : int { ImportFromRobot = 0, CustomCreate = 1, Copy = 2 };

}  // namespace quill
