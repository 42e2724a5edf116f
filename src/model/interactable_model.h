// The common base of rooms, doors and windows, furniture and placed devices: the model ID and
// the weak link to the element that shows the model.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/math.h"
#include "engine/scene/ref.h"

namespace quill {

// What a model needs of the element that shows it. The model holds an engine::Ref to it, which
// reads null once the element is destroyed; elements are scene components and hand out their
// own life token.
class ModelElement {
 public:
  virtual ~ModelElement() = default;
  virtual std::weak_ptr<const engine::LifeToken> token() const = 0;
  // Asks for a relayout in the next layout pass.
  virtual void SetNeedsLayout() = 0;
  // Called after the model moved by `delta` through TranslateAndUpdate; furniture elements move
  // their plan outline with it. Others ignore it.
  virtual void OnModelTranslated(engine::Vector3 delta) {}
};

class InteractableModel {
 public:
  virtual ~InteractableModel() = default;

  // The item's identity within its floor ("door", "window", "decoration" or "opening" followed
  // by a GUID text); "" until the floor view gives it one.
  std::string modelID;

  // The element showing this model; empty until an element takes the model.
  engine::Ref<ModelElement>& bindingElement() { return bindingElement_; }
  const engine::Ref<ModelElement>& bindingElement() const { return bindingElement_; }

  virtual void Translate(engine::Vector3 delta) = 0;
  // Translate, then, when the linked element still exists, marks it for relayout and lets it
  // follow the move (a furniture element moves its outline).
  void TranslateAndUpdate(engine::Vector3 delta);

 protected:
  InteractableModel() = default;
  // Copies never share the element link.
  InteractableModel(const InteractableModel& other) : modelID(other.modelID) {}
  InteractableModel& operator=(const InteractableModel& other) {
    modelID = other.modelID;
    return *this;
  }

 private:
  engine::Ref<ModelElement> bindingElement_;
};

}  // namespace quill
