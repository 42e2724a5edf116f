// Length hints of the 2D plan: a measured length with a bracket and a number.
//
// RoomLengthHintView: the floor's overall width or height in room editing; a four-point bracket
// on the line renderer of its child "line_body" and the number in its child "text_container".
// WallLengthHintView: the length of a wall, of the two parts around a breakpoint, or the width and
// depth of a selected piece of furniture; a panel with a body line and a centred number, and two
// short end lines drawn in world space at height 0.15.
//
// Both print the length in metres, or in feet and inches when the current user's
// cacheKeyUserUnitIsFeet flag is set (read at every refresh through IPlanController). The module
// gets no locale from its host, so the decimal separator is always ".".
//
// Main thread only.
#pragma once

#include <string>

#include "engine/scene/math.h"
#include "engine/scene/renderers.h"
#include "engine/scene/scene_object.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/rect_transform.h"

namespace quill {

// m = `length` in metres rounded to two places, halves to even (in double from the float
// quotient), kept as a float.
float LengthInMetres(float length);
// "4.5", "3", "2.67"; in feet "12'" or "3'3\"" (inches 1 to 11, never 0). Lengths that are not
// finite print as their number text.
std::string LengthText(float length, bool unitIsFeet);
// LengthText with the current user's unit (metres when no controller is registered).
std::string LengthTextForCurrentUser(float length);

// World units one screen pixel covers at zoom 1, in the local units of `parent` along its own x
// axis (0.01 without a registered controller): the plan overlays' sizes are pixels at zoom 1.
float PlanPixelSize(const engine::Transform* parent);

// The font size of the hints' numbers, in screen pixels at zoom 1.
inline constexpr int kHintFontPixels = 28;

class RoomLengthHintView : public engine::Component {
 public:
  float width_line = 0.1f;
  float length = 1;
  float length_padding = 0.1f;
  float width = 0.4f;
  float width_padding = 0.1f;
  engine::Text* text_view = nullptr;
  engine::SceneObject* text_container = nullptr;  // found when it starts
  engine::LineRenderer* line_body = nullptr;      // found when it starts

  // Refreshes once on the next frame.
  void SetNeedUpdate() { needUpdate = true; }
  bool needsUpdate() const { return needUpdate; }
  // On a change of state, the bracket's and the text container's objects are (de)activated.
  void ShowView(bool show);
  bool shown() const { return _showView; }
  void RefreshUI();

 protected:
  void Start() override;
  void Update() override;

 private:
  void FindParts();

  bool _showView = false;
  bool needUpdate = false;
};

class WallLengthHintView : public engine::Component {
 public:
  float length = 1;
  float length_padding = 0;  // not read
  float width = 0.4f;
  float width_padding = 0;
  float length_mark = 0.2f;
  engine::Vector3 direction;
  engine::Vector3 center;
  engine::Text* _text_view = nullptr;
  engine::RectTransform* _anchor = nullptr;
  engine::RectTransform* _panelContent = nullptr;
  engine::RectTransform* _headLine = nullptr;
  engine::RectTransform* _tailLine = nullptr;
  engine::LineRenderer* _headLineRenderer = nullptr;  // found when it starts
  engine::LineRenderer* _tailLineRenderer = nullptr;
  engine::RectTransform* _bodyLine = nullptr;
  // A backing plate under the number, so the body line does not run through it.
  engine::Image* _textBackground = nullptr;
  bool drawFromSide = false;

  float width_line() const { return _width_line; }
  void SetWidthLine(float value);
  // The anchor's local rotation becomes (90, 0, degrees).
  void SetRotateAngle(float degrees);
  engine::Vector3 positionIn2D() const { return _positionIn2D; }
  void SetPositionIn2D(engine::Vector3 p) { _positionIn2D = p; }

  void QuickSetUI(engine::Vector3 position, float wallLength, float rotateAngle, engine::Vector3 direction,
                  engine::Vector3 center);
  // As QuickSetUI, but a hint whose object is hidden refreshes when it is shown: a floor's walls
  // each carry one, hidden but while a neighbour is dragged.
  void QuickSetUIWhenShown(engine::Vector3 position, float wallLength, float rotateAngle, engine::Vector3 direction,
                           engine::Vector3 center);
  void RefreshUI();
  // On a change of state, the anchor's object is (de)activated.
  void ShowView(bool show);
  bool shown() const { return _showView; }

  // The end lines' world points for an end at `end` (T0 and T1 of the end line).
  std::pair<engine::Vector3, engine::Vector3> EndLinePoints(engine::Vector3 end) const;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void FindParts();

  float _width_line = 0.2f;
  engine::Vector3 _positionIn2D;
  bool refreshWhenShown_ = false;
  float pendingAngle_ = 0;
  bool _showView = false;
  bool _partsFound = false;
};

}  // namespace quill
