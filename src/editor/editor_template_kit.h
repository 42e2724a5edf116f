// The editor's templates build with the style kit (ui/style.h); this header gathers what they
// include besides it.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/scene/scene.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/recycling_list.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "services/live_string_table.h"
#include "ui/style.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill::editor_kit {

using namespace quill::style;

}  // namespace quill::editor_kit
