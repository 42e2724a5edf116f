/*
 * Fills labels from the string table and sets up the retry view, turning rich text off before the
 * text goes in so that tags show as written. TextLocalization finds its targets in Start and then
 * refreshes; a later key change goes through the same refresh.
 */
#include "ui/text_views.h"

#include "engine/widgets/layout.h"
#include "engine/widgets/rect_transform.h"
#include "services/live_string_table.h"
#include "ui/ui_controller.h"

namespace quill {

const LiveStringTable& UiStrings() {
  if (const IUiController* controller = IUiController::instance()) return controller->strings();
  return LiveStringTable::Instance();
}

// ---- TextLocalization

void TextLocalization::Start() {
  text = gameObject().GetComponentOfKind<engine::Text>();
  textMesh = gameObject().GetComponent<engine::TextMesh>();
  Refresh();
}

// Called before Start has found a target, this just stores the key, and the refresh in Start shows
// it.
void TextLocalization::UpdateTextKey(std::string newTextKey) {
  TextKey = std::move(newTextKey);
  Refresh();
}

void TextLocalization::Refresh() {
  const std::string value = UiStrings().Get()->GetTextForKey(TextKey);
  if (engine::Text* t = text.get()) {
    t->richText = false;
    t->SetText(value);
  } else if (engine::TextMesh* mesh = textMesh.get()) {
    mesh->richText = false;
    mesh->text = value;
  } else {
    // With nothing to show the text on, the container's layout is left alone too.
    return;
  }
  if (engine::SceneObject* container = TextContainer.get())
    if (engine::RectTransform* rect = engine::AsRect(*container)) engine::RebuildLayoutNow(*rect);
}

// ---- LoadErrorRetryView

void LoadErrorRetryView::Setup(std::string_view title, bool canRetry) {
  if (engine::Image* image = reloadImage.get()) image->gameObject().SetActive(canRetry);
  if (engine::Text* t = errorTitle.get()) {
    t->richText = false;
    t->SetText(std::string(title));
  }
}

}  // namespace quill
