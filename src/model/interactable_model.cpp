/*
 * Moves the model before notifying its linked element, so the element's callbacks see the new
 * position.
 */
#include "model/interactable_model.h"

namespace quill {

void InteractableModel::TranslateAndUpdate(engine::Vector3 delta) {
  Translate(delta);
  ModelElement* const element = bindingElement_.get();
  if (!element) return;
  element->SetNeedsLayout();
  element->OnModelTranslated(delta);
}

}  // namespace quill
