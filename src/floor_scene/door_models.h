// Fitting of stretched 3D door models. The builder stretches a door's model along its width to
// the opening; these components undo the stretch for the parts that keep their own width (frames,
// a double door's middle post) and fit the other parts into the rest. They run once, before the
// model's first frame.
//
// Part bounds are taken along world x when the model runs along x (IsHorizontal), else along
// world z. Templates place `left` and `right` so that a widened model moves them outwards along
// their own local x. Main thread only.
#pragma once

#include "engine/scene/scene_object.h"

namespace quill {

// The world bounds of every mesh renderer under `part` (itself included), as one box; a zero box
// at the part's position when it draws nothing.
engine::Bounds PartWorldBounds(const engine::Transform& part);

class SingleDoor final : public engine::Component {
 public:
  SingleDoor() { SetTicks(false); }
  engine::Transform* middle = nullptr;
  engine::Transform* left = nullptr;
  engine::Transform* right = nullptr;
  bool IsHorizontal = true;
  bool IsMiddleRotate = false;

  // The fitting; only the first call acts. Start runs it.
  void Fit();
  bool fitted() const { return fitted_; }

 protected:
  void Start() override { Fit(); }

 private:
  bool fitted_ = false;
};

class DoubleDoor final : public engine::Component {
 public:
  DoubleDoor() { SetTicks(false); }
  engine::Transform* middle = nullptr;
  engine::Transform* left = nullptr;
  engine::Transform* right = nullptr;
  bool IsHorizontal = true;

  void Fit();
  bool fitted() const { return fitted_; }

 protected:
  void Start() override { Fit(); }

 private:
  bool fitted_ = false;
};

}  // namespace quill
