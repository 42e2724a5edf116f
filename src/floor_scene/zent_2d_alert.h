// Popups that live in the 2D plan: a world-space canvas drawn by the plan camera whose UI units
// are screen pixels at zoom 1, so the popup grows and shrinks with the plan as the user zooms.
//
//   Zent2DAlert             anchored at a world point plus an offset in screen pixels at zoom 1
//   Zent2DAlertWithButtons  a title and a row of buttons; a press reports the button's index
//   Zent2DAlertButton       one button of that row
//
// Templates (RegisterZent2DAlertTemplates): "Zent2DAlertWithButtons" ("Canvas" > "UIRoot" >
// "ContentContainer" with "Title" and "ButtonsContainer") and "Zent2DAlertButton".
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/template_registry.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"
#include "engine/widgets/selectable.h"
#include "ui/base_popup_control.h"

namespace quill {

class Zent2DAlert : public BasePopupControl {
 public:
  // The content container: what the popup's size and pivot apply to.
  engine::RectTransform* rootRect() const { return RectOf(_contentContainer.get()); }
  engine::RectTransform* uiRoot() const { return RectOf(_uiRoot.get()); }
  static engine::RectTransform* RectOf(engine::SceneObject* o) {
    return o ? dynamic_cast<engine::RectTransform*>(&o->transform()) : nullptr;
  }
  engine::Canvas* canvas() const { return _canvas.get(); }

  void SetPosition(engine::Vector3 pos);
  void SetPositionOffset(engine::Vector3 offset);
  void SetSize(engine::Vector2 size);
  // One screen pixel at zoom 1 in the canvas's units.
  float sizeInWorldForScreenPerPixel() const { return _sizeInWorldForScreenPerPixel; }
  engine::Vector3 positionOffset() const { return _positionOffset; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void CalcPosion();

  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<engine::SceneObject> _uiRoot;
  engine::Ref<engine::SceneObject> _contentContainer;
  float _sizeInWorldForScreenPerPixel = 0;
  bool _scaleTaken = false;
  engine::Vector3 _position;
  engine::Vector3 _positionOffset;

 private:
  void FindParts();
};

class Zent2DAlertButton final : public engine::Component {
 public:
  Zent2DAlertButton() { SetTicks(false); }
  engine::Ref<engine::Text> title;
  int ID = 0;
  engine::Ref<engine::Button> button;
};

class Zent2DAlertWithButtons final : public Zent2DAlert {
 public:
  using Zent2DAlertWithButtonsClickDelegate = std::function<void(int id)>;

  engine::Ref<engine::Text> title;
  std::vector<engine::Ref<Zent2DAlertButton>> buttons;
  // The object the buttons are laid out in.
  engine::Ref<engine::SceneObject> buttonsContainer;
  Zent2DAlertWithButtonsClickDelegate clickDelegate;

  // Content width; the height follows the content's layout.
  void SetWidth(float width);
  // Replaces the buttons by one per title, button i reporting ID i.
  void SetButtons(const std::vector<std::string>& titles);
  // Presses button `id` as a click would (the desktop page and tests).
  void Press(int id);
};

void RegisterZent2DAlertTemplates(engine::TemplateRegistry& registry);

// A template through the open archive, or through the global registry while none is open (tests,
// tools); null, after the archive's miss line, when neither has it.
const engine::TemplateBuilder* FindPlanTemplate(std::string_view name);

}  // namespace quill
