/*
 * Builds popup menus of tool buttons from a list of items and sizes them to their parent.
 * SetupMenuItems takes the template parts, clears the old buttons, then has MakeButton
 * instantiate, fill and register one button per item in _buttons, the list that selection,
 * clearing and click checks work from. A press runs through ButtonClicked to either the item's
 * disabled action or menuClickDelegate. The row variant cuts its width after a whole button and,
 * after each frame's updates, matches its scroll cue and viewport to the scroll position. A
 * separate function picks the side of a breakpoint on which the split menu sits.
 */
#include "floor_scene/tool_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "engine/widgets/layout.h"
#include "engine/widgets/scroll_rect.h"
#include "engine/widgets/selectable.h"
#include "resources/resource_getter.h"
#include "resources/resource_manager.h"
#include "services/zent_logger.h"
#include "ui/scene_object_extensions.h"
#include "ui/themed_controls.h"
#include "ui/ui_rect_extensions.h"

namespace quill {

using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

namespace {

bool Blank(const std::string& s) {
  // An empty string is blank too, since all_of holds on an empty range. The unsigned char
  // parameter matters: isspace is undefined for negative char values, which bytes of non-ASCII
  // text can be.
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Where a title wider than its template widens the button: 24 units each side of the text.
constexpr float kTitleSideInset = 24;
// A row that scrolls shows at least this many buttons whole, within its parent's side margins.
constexpr int kWholeButtonsPastCap = 3;
constexpr float kParentSideMargin = 48;

}  // namespace

// ---- ToolMenu ----------------------------------------------------------------------------------

std::string ToolMenu::TemplateNameForItem(const ToolMenuItem& item, bool alignLeft) {
  // The icon test ignores whitespace-only names, while the title test below is for strictly empty,
  // so a title of one space still picks a template with text. Left alignment is decided first, so
  // needBackground and an empty title have no effect there.
  const bool icon = !Blank(item.imageName);
  if (alignLeft) return icon ? "MenuButtonItem_leftTextWithIcon" : "MenuButtonItem_leftText";
  if (!icon) return "MenuButtonItem";
  if (item.title.empty()) return "MenuButtonItem_onlyIcon";
  return item.needBackground ? "MenuButtonItem_withIconAndBg" : "MenuButtonItem_withIcon";
}

// The margin is 304 + 232 = 536, taken from the shorter side: a 1920 x 1080 parent gives 1080 -
// 536 = 544, while a 48 x 48 one gives -488 and so kUnlimited.
float ToolMenu::MaxLengthInParent(Vector2 parentSize) {
  // Never a negative size: a parent smaller than the margins (the wall's 48-pixel breakpoint
  // canvas the split menu sits beside) does not limit the menu, which keeps its content's size.
  const float limit = std::min(parentSize.x, parentSize.y) - kParentMargin;
  return limit > 0 ? limit : kUnlimited;
}

void ToolMenu::Awake() {
  BasePopupControl::Awake();
  TakeParts();
}

// Runs from Awake and from SetupMenuItems, whichever comes first. The flag is essential: a second
// pass after the menu was filled would destroy the new buttons along with the template's
// placeholder children. The child loop counts down so that the indices still to visit stay valid
// if a destroyed child leaves the list at once.
void ToolMenu::TakeParts() {
  if (partsTaken_) return;
  partsTaken_ = true;
  _container = scrollViewContent.get();
  if (SceneObject* title = menuTitleObject.get()) {
    menuTitleText = title->GetComponentInChildren<engine::Text>(true);
    title->SetActive(false);
  }
  scrollRect = gameObject().GetComponentInChildren<engine::ScrollRect>(true);
  if (SceneObject* container = _container.get())
    for (int i = container->childCount() - 1; i >= 0; --i) SceneObjectExtensions::DestroyUniversal(container->GetChild(i));
}

void ToolMenu::Start() {
  // Must come before the base's Start to be seen by it. SetupMenuItems does not touch this flag,
  // so a background action given after the start does not turn it on.
  if (backgroundClicked) showAlphaBackground = true;
  BasePopupControl::Start();
  Show(false);
}

// Only drops the references; unlike ClearChildren it destroys no buttons itself.
void ToolMenu::OnDestroy() {
  _buttons.clear();
  BasePopupControl::OnDestroy();
}

// With no action set, a press on the background does nothing, because the base method is not
// called.
void ToolMenu::onClickBackground() {
  // The menu's own action replaces the base's hiding.
  if (backgroundClicked) backgroundClicked();
}

void ToolMenu::ShowRoundBackgroundShadow(float cornerRadius) {
  engine::Image* image = roundBackground.get();
  if (!image) return;
  image->SetCornerRadius(cornerRadius);
  // The off and on pair also leaves the image enabled when it was disabled before the call.
  image->SetEnabled(false);
  image->SetEnabled(true);
}

Vector2 ToolMenu::ParentSize() const {
  const auto* self = dynamic_cast<const RectTransform*>(&transform());
  const RectTransform* parent = self ? self->parentRect() : nullptr;
  // Without a parent rectangle nothing limits the menu.
  return parent ? parent->rect().size() : Vector2{kUnlimited, kUnlimited};
}

// Falls back to the menu's own object as the parent when the template has no container. The caller
// must allow for null, which leaves _buttons unchanged.
SceneObject* ToolMenu::MakeButton(const ToolMenuItem& item, bool alignLeft) {
  SceneObject* container = _container.get();
  if (!container) container = &gameObject();
  const std::string name = TemplateNameForItem(item, alignLeft);
  SceneObject* object = InstantiateTemplate(ResourceGetter::LoadTemplate(name), scene(), container);
  if (!object) {
    ZentLogger::LogError("ToolMenu: no button template " + name);
    return nullptr;
  }
  if (auto* button = object->GetComponentOfKind<MultiGraphicsButton>()) {
    button->iconImageName = item.imageName;
    button->iconImageNameDark = item.imageNameDark;
    button->SetForceDisabledUI(!item.enable);
    // The handler outlives this call, so it holds its own copy of the item and looks up menu and
    // button again at each press. It is attached to disabled items too; otherwise their
    // disableOnClick could never run.
    engine::Ref<ToolMenu> self(this);
    engine::Ref<SceneObject> buttonRef(object);
    button->onClick.Add([self, buttonRef, item] {
      if (ToolMenu* menu = self.get()) menu->ButtonClicked(buttonRef.get(), item);
    });
  }
  RectTransform& rect = engine::UseRect(*object);
  if (!item.title.empty()) {
    if (auto* text = object->GetComponentInChildren<engine::Text>(true)) {
      // Widens only: in a button 120 wide, a text of 100 wants 100 + 48 = 148 and gets it, while a
      // text of 60 wants 108 and the button stays at 120.
      text->SetText(item.title);
      // A long title widens its button; the menu's clamp and scrolling take the rest.
      const float want = text->preferredWidth() + 2 * kTitleSideInset;
      if (want > rect.sizeDelta().x) rect.SetSizeDelta({want, rect.sizeDelta().y});
    }
  }
  if (!Blank(item.imageName)) {
    if (SceneObject* iconObject = object->FindDescendant("IconImage")) {
      if (auto* icon = iconObject->GetComponent<engine::Image>()) {
        auto sprite = ResourceManager::sharedInstance().GetIconSpriteWithName(item.imageName);
        icon->SetSprite(sprite);
        // A missing icon (logged by the look-up) leaves the button without one, not a blank box.
        icon->SetEnabled(sprite != nullptr);
      }
    }
  }
  // Named by menu and position, so a script or a test can find "Menu-RoomOperation.1".
  object->SetName(gameObject().name() + "." + std::to_string(_buttons.size()));
  // Appended after naming, so the first button ends in ".0". The number counts buttons made, so an
  // item without a template leaves no gap in the names.
  _buttons.emplace_back(object);
  if (auto* containerRect = dynamic_cast<RectTransform*>(&container->transform())) engine::RebuildLayoutNow(*containerRect);
  return object;
}

void ToolMenu::SetupMenuItems(const std::vector<ToolMenuItem>& items, std::function<void()> background,
                              bool alignLeft, float topPadding, float leftPadding, const std::string& menuTitle) {
  (void)leftPadding;
  // Needed before anything is made, as the menu may be filled before it wakes: _container, the
  // title text and the scroll view are set there.
  TakeParts();
  ClearChildren();
  _items = items;
  backgroundClicked = std::move(background);
  // Two separate stacks: y grows downward for the scrolling buttons, fixedHeight upward for those
  // pinned to the bottom. Scrolling buttons of 100 and 100 land at 0 and -100, a pinned one of 80
  // at 0 from the bottom, leaving y = 200 and fixedHeight = 80.
  float y = 0, fixedHeight = 0;
  for (const ToolMenuItem& item : items) {
    SceneObject* button = MakeButton(item, alignLeft);
    if (!button) continue;
    RectTransform& r = engine::UseRect(*button);
    const float h = r.sizeDelta().y;
    if (item.isFixedAtBottom && rootContainer) {
      button->SetParent(rootContainer.get(), false);
      UiRectExtensions::SetAnchorPresets(r, AnchorPresets::BottomCenter);
      UiRectExtensions::SetPivotPresets(r, PivotPresets::BottomCenter);
      r.SetAnchoredPosition({0, fixedHeight});
      fixedHeight += h;
      continue;
    }
    UiRectExtensions::SetAnchorPresets(r, AnchorPresets::TopCenter);
    UiRectExtensions::SetPivotPresets(r, PivotPresets::TopCenter);
    r.SetAnchoredPosition({0, -y});
    y += h;
  }
  if (SceneObject* content = _container.get()) {
    RectTransform& c = engine::UseRect(*content);
    // Pinned buttons are left out of the content height, since they do not scroll.
    c.SetSizeDelta({c.sizeDelta().x, y});
  }
  if (SceneObject* title = menuTitleObject.get()) {
    title->SetActive(!menuTitle.empty());
    if (!menuTitle.empty()) {
      if (engine::Text* text = menuTitleText.get()) text->SetText(menuTitle);
      // The title's height joins the padding, so both the menu height and the top of the scroll
      // area below take it into account.
      topPadding += engine::UseRect(*title).sizeDelta().y;
    }
  }
  RectTransform& self = engine::UseRect(gameObject());
  // With y = 200, fixedHeight = 80 and no top padding the menu wants 200 + 80 + 40 = 320. Under a
  // 1920 x 1080 parent anything above 544 is cut to that, and the list scrolls inside.
  const float height = std::min(y + fixedHeight + topPadding + 2 * TopInset, MaxLengthInParent(ParentSize()));
  self.SetSizeDelta({self.sizeDelta().x, height});
  if (engine::ScrollRect* scroll = scrollRect.get()) {
    scroll->horizontal = false;
    scroll->vertical = true;
    RectTransform& s = engine::UseRect(scroll->gameObject());
    // The scroll area lies between the title and the pinned buttons, so neither is covered by
    // scrolling ones.
    s.SetOffsetMax({s.offsetMax().x, -topPadding});
    s.SetOffsetMin({s.offsetMin().x, fixedHeight});
  }
}

SceneObject* ToolMenu::ButtonAtIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(_buttons.size())) return nullptr;
  // May still be null for a valid index when the button's object is gone, so callers have to
  // check.
  return _buttons[index].get();
}

// With equal items the first position wins.
int ToolMenu::IndexOfItem(const ToolMenuItem& item) const {
  for (size_t i = 0; i < _items.size(); ++i)
    if (_items[i] == item) return static_cast<int>(i);
  return -1;
}

bool ToolMenu::IsButtonSelected(int index) const {
  SceneObject* button = ButtonAtIndex(index);
  auto* b = button ? button->GetComponentOfKind<MultiGraphicsButton>() : nullptr;
  return b && b->isSelected();
}

void ToolMenu::SelectButton(SceneObject* button, bool isSelected) {
  // Clearing first keeps at most one button selected; a null button or a false flag therefore just
  // clears the selection.
  DeselecteAllButton();
  if (!isSelected || !button) return;
  if (auto* b = button->GetComponentOfKind<MultiGraphicsButton>()) b->SetIsSelected(true);
}

void ToolMenu::DeselecteAllButton() {
  for (const auto& ref : _buttons)
    if (SceneObject* o = ref.get())
      if (auto* b = o->GetComponentOfKind<MultiGraphicsButton>()) b->SetIsSelected(false);
}

// Goes by _buttons rather than the container's children, so buttons moved to rootContainer are
// destroyed as well. Emptying the list also makes ButtonClicked reject late presses from the old
// buttons.
void ToolMenu::ClearChildren() {
  for (const auto& ref : _buttons)
    if (SceneObject* o = ref.get()) SceneObjectExtensions::DestroyUniversal(o);
  _buttons.clear();
}

void ToolMenu::ButtonClicked(SceneObject* button, const ToolMenuItem& item) {
  // A button that is no longer this menu's (an old press after a refill) does nothing.
  const bool ours = button && std::any_of(_buttons.begin(), _buttons.end(),
                                          [button](const engine::Ref<SceneObject>& r) { return r.get() == button; });
  if (!ours) return;
  // Comes before the enabled check, so a disabled item that asks for the selected state is marked
  // as well.
  if (item.needSelectedState) SelectButton(button, true);
  if (!item.enable) {
    if (item.disableOnClick) item.disableOnClick();
    return;
  }
  if (menuClickDelegate) menuClickDelegate(this, item);
}

// ---- ToolMenuHorizontal -----------------------------------------------------------------------

void ToolMenuHorizontal::SetupMenuItems(const std::vector<ToolMenuItem>& items, std::function<void()> background,
                                        bool alignLeft, float topPadding, float leftPadding,
                                        const std::string& menuTitle) {
  (void)topPadding;
  ToolMenu::TakeParts();
  ClearChildren();
  _items = items;
  backgroundClicked = std::move(background);
  float sum = 0, tallest = 0;
  int count = 0;
  for (const ToolMenuItem& item : items) {
    SceneObject* button = MakeButton(item, alignLeft);
    if (!button) continue;
    const Vector2 size = engine::UseRect(*button).sizeDelta();
    sum += size.x;
    tallest = std::max(tallest, size.y);
    ++count;
  }
  float titleWidth = 0;
  if (SceneObject* title = menuTitleObject.get()) {
    title->SetActive(!menuTitle.empty());
    if (!menuTitle.empty()) {
      if (engine::Text* text = menuTitleText.get()) {
        text->SetText(menuTitle);
        titleWidth = text->preferredWidth();
      }
    }
  }
  engine::HorizontalLayoutGroup* row = horizontalLayoutGroup.get();
  const float spacing = row ? row->spacing : 0;
  const float padX = row ? row->padding.horizontal() : 0;
  const float padY = row ? row->padding.vertical() : 0;
  // Full length of the row, with one gap fewer than buttons: three buttons of 120, spacing 10 and
  // 20 of padding in total want 360 + 20 + 20 = 400. The max keeps an empty menu from subtracting
  // a gap.
  const float wanted = sum + leftPadding + titleWidth + spacing * std::max(0, count - 1) + padX;
  const float limit = MaxLengthInParent(ParentSize());
  float width = std::min(wanted, limit);
  if (wanted > limit) {
    // Cut after the last button that shows whole and leave the cue room after it: a label cut
    // at the menu's edge reads as a different word, and nothing would tell that the row scrolls.
    // The first few buttons show whole even past the cap (labels in the app's font are wider than
    // the cap allows three of), as long as the menu keeps inside its parent's side margins.
    const float roomy = std::max(limit, ParentSize().x - 2 * kParentSideMargin);
    // Runs along the row to the right edge of the last accepted button, so only the left padding
    // counts. Say the parent is 1200 x 900, giving limit 364 and roomy 1104, with six buttons of
    // 200, spacing 10 and left padding 10. The first three end at 210, 420 and 630; the fourth
    // would end at 840 and, with the cue, need 896 against a cap now back at 364. The menu becomes
    // 630 + 56 = 686 wide.
    float end = (row ? row->padding.left : 0) + leftPadding + titleWidth;
    int shown = 0;
    for (const auto& ref : _buttons) {
      SceneObject* button = ref.get();
      if (!button) continue;
      const float next = end + (shown > 0 ? spacing : 0) + engine::UseRect(*button).sizeDelta().x;
      const float cap = shown < kWholeButtonsPastCap ? roomy : limit;
      // The first button is accepted whatever its width, so the menu never shrinks to the cue
      // alone.
      if (shown > 0 && next + kScrollCueWidth > cap) break;
      end = next;
      ++shown;
    }
    if (shown > 0) width = end + kScrollCueWidth;
  }
  RectTransform& self = engine::UseRect(gameObject());
  self.SetSizeDelta({width, std::min(tallest + padY, kMaxHeight)});
  if (SceneObject* content = _container.get()) {
    RectTransform& c = engine::UseRect(*content);
    // The content keeps the uncut length; the difference from the menu's width is what can be
    // scrolled.
    c.SetSizeDelta({wanted, c.sizeDelta().y});
    engine::RebuildLayoutNow(c);
  }
  if (engine::ScrollRect* scroll = scrollRect.get()) {
    scroll->horizontal = true;
    scroll->vertical = false;
  }
}

// Works on the buttons already made, so it belongs after SetupMenuItems, and it leaves the menu's
// own width to the caller. It only narrows: a later call with a larger width does not give buttons
// their old size back.
void ToolMenuHorizontal::FitButtonsToWidth(float width) {
  engine::HorizontalLayoutGroup* row = horizontalLayoutGroup.get();
  const float spacing = row ? row->spacing : 0;
  const float padX = row ? row->padding.horizontal() : 0;
  std::vector<RectTransform*> buttons;
  for (const auto& ref : _buttons)
    if (SceneObject* b = ref.get()) buttons.push_back(&engine::UseRect(*b));
  if (buttons.empty()) return;
  // For width 640, padding 20, spacing 10 and three buttons the share is (640 - 20 - 20) / 3 =
  // 200. Widths 250, 180 and 220 become 200, 180 and 200; what the narrow one leaves over is not
  // handed on, and the content ends up 580 + 40 = 620 wide.
  const float share = (width - padX - spacing * static_cast<float>(buttons.size() - 1)) / static_cast<float>(buttons.size());
  float sum = 0;
  for (RectTransform* b : buttons) {
    // A share of zero or less, when padding and gaps use up the width, leaves the buttons as they
    // are.
    if (share > 0 && b->sizeDelta().x > share) b->SetSizeDelta({share, b->sizeDelta().y});
    sum += b->sizeDelta().x;
  }
  if (SceneObject* content = _container.get()) {
    RectTransform& c = engine::UseRect(*content);
    c.SetSizeDelta({sum + padX + spacing * static_cast<float>(buttons.size() - 1), c.sizeDelta().y});
    engine::RebuildLayoutNow(c);
  }
}

bool ToolMenuHorizontal::ScrollsFurther() {
  engine::ScrollRect* scroll = scrollRect.get();
  SceneObject* content = _container.get();
  if (!scroll || !content) return false;
  const float contentWidth = engine::UseRect(*content).rect().width;
  const float viewWidth = scroll->viewRect().rect().width;
  // Half a unit of tolerance keeps rounding in the layout from counting as overflow.
  if (contentWidth <= viewWidth + 0.5f) return false;
  // The end counts as reached slightly early: with 400 units to scroll, the last 4 are ignored.
  return scroll->normalizedPosition().x < 0.99f;
}

void ToolMenuHorizontal::Awake() {
  ToolMenu::Awake();
  if (SceneObject* cue = scrollCue.get())
    if (auto* button = cue->GetComponent<engine::Button>())
      button->onClick.Add([this] { ScrollOn(); });
}

void ToolMenuHorizontal::ScrollOn() {
  engine::ScrollRect* scroll = scrollRect.get();
  SceneObject* content = _container.get();
  if (!scroll || !content) return;
  const float contentWidth = engine::UseRect(*content).rect().width;
  const float viewWidth = scroll->viewRect().rect().width;
  const float range = contentWidth - viewWidth;
  // Also keeps the division by range below away from zero.
  if (range <= 0.5f) return;
  // Keep the cue's width of the last view in sight, so the row is seen to move on.
  const float step = std::max(viewWidth - kScrollCueWidth * 2, viewWidth / 2);
  const engine::Vector2 at = scroll->normalizedPosition();
  scroll->SetNormalizedPosition({std::min(1.0f, at.x + step / range), at.y});
}

void ToolMenuHorizontal::LateUpdate() {
  SceneObject* cue = scrollCue.get();
  if (!cue) return;
  // Read before the viewport is adjusted below, so it measures the width left by the previous
  // pass. Both writes happen only on a change, so an unchanged menu is not touched every frame.
  const bool show = ScrollsFurther();
  if (cue->activeSelf() != show) cue->SetActive(show);
  // While the cue shows, the row is seen only up to it: under its rounded corners the next
  // button's label would show through.
  if (engine::ScrollRect* scroll = scrollRect.get())
    if (engine::RectTransform* view = scroll->viewport ? engine::AsRect(*scroll->viewport) : nullptr) {
      const float right = show ? -kScrollCueWidth : 0.0f;
      if (view->offsetMax().x != right) view->SetOffsetMax({right, view->offsetMax().y});
    }
}

// ---- Breakpoint menu placement ----------------------------------------------------------------

BreakPointMenuPlacement PlaceBreakPointMenu(engine::Vector3 d, float S, float P) {
  // Only the direction counts, so d is scaled to length 1. A wall of almost no length becomes the
  // zero vector, which matches no axis and ends in the last branch.
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (length < 1e-5f) d = {};
  else d = d * (1.0f / length);
  // Compares squared distance, so 1e-10 means within 1e-5 of the axis. Any noticeable slant or y
  // component fails all four tests.
  auto is = [&d](float x, float z) {
    const float dx = d.x - x, dy = d.y, dz = d.z - z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
  };
  BreakPointMenuPlacement p;
  p.moved = true;
  // Half the canvas plus the padding, measured from its centre: S = 48 and P = 12 give 36. For d =
  // (-3, 0, 0) the menu then sits at (0, -36), hung by its top middle with the arrow on its top
  // edge. In each case the pivot is on the edge facing the breakpoint, so the menu grows away from
  // it.
  const float off = S / 2 + P;
  if (is(-1, 0)) {
    p.anchoredPosition = {0, -off};
    p.pivot = {0.5f, 1};
    p.arrowEdge = engine::RectEdge::Top;
  } else if (is(1, 0)) {
    p.anchoredPosition = {0, off};
    p.pivot = {0.5f, 0};
    p.arrowEdge = engine::RectEdge::Bottom;
  } else if (is(0, 1)) {
    p.anchoredPosition = {-off, 0};
    p.pivot = {1, 0.5f};
    p.arrowEdge = engine::RectEdge::Right;
  } else if (is(0, -1)) {
    p.anchoredPosition = {off, 0};
    p.pivot = {0, 0.5f};
    p.arrowEdge = engine::RectEdge::Left;
  } else {
    // A slanted wall such as (1, 0, 1) ends here: the caller is to keep the current position and
    // pivot, and only the arrow edge is given.
    p.moved = false;
    p.arrowEdge = engine::RectEdge::Top;
  }
  return p;
}

}  // namespace quill
