#include "ui/create_floor_entry_button.h"

#include <algorithm>

#include "ui/ui_rect_extensions.h"

namespace quill {

void CreateFloorEntryButton::Awake() {
  if (engine::SceneObject* icon = mainIconImage.get()) {
    initMainIconSize = engine::UseRect(*icon).size();
    measured_ = true;
  }
  dimensionsHandler_ = engine::UseRect(gameObject()).dimensionsChanged.Add([this] { FitIcon(); });
}

void CreateFloorEntryButton::OnDestroy() {
  if (engine::RectTransform* r = engine::AsRect(gameObject())) r->dimensionsChanged.Remove(dimensionsHandler_);
}

void CreateFloorEntryButton::FitIcon() {
  engine::SceneObject* icon = mainIconImage.get();
  if (!icon) return;
  engine::RectTransform& iconRect = engine::UseRect(*icon);
  if (!measured_) {
    initMainIconSize = iconRect.size();  // the icon was wired after the entry was created
    measured_ = true;
  }
  engine::RectTransform* parent = iconRect.parentRect();
  if (!parent) return;
  const engine::Vector2 p = parent->size();
  const engine::Vector2 init = initMainIconSize;
  // A zero side would make the scale infinite or NaN and the icon vanish.
  if (p.x <= 0 || p.y <= 0 || init.x <= 0 || init.y <= 0) return;
  const float a = std::max(init.x / p.x, init.y / p.y);
  UiRectExtensions::SetSize(iconRect, {init.x / a, init.y / a});
}

}  // namespace quill
