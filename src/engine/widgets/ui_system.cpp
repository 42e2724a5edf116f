/*
 * Runs the widget layer of one scene: it registers canvases and graphics, finds what lies under a
 * pointer, sends pointer, selection and key events, and settles layout and tint fades. Of creates
 * the system on first use and hooks it into the Input and Layout phases of the frame. InputPhase
 * turns fingers into PointerDown, PointerMove and PointerUp calls, which keep one PointerEventData
 * per pointer from press to release. LayoutPhase then fits the canvases, rebuilds dirty layout
 * roots and advances the fades. Hit tests walk the draw order backwards, so the topmost graphic
 * wins.
 */
#include "engine/widgets/ui_system.h"

#include <algorithm>
#include <unordered_map>

#include "engine/assets/freetype_font.h"
#include "engine/touch/touch.h"
#include "engine/widgets/canvas.h"
#include "engine/widgets/graphic.h"
#include "engine/widgets/layout.h"

namespace engine {

namespace {

// Finds the system by scene address. The refs are weak, so the map does not keep a system alive.
std::unordered_map<const Scene*, std::weak_ptr<UiSystem>>& Systems() {
  static std::unordered_map<const Scene*, std::weak_ptr<UiSystem>> systems;
  return systems;
}

// Every active, enabled component of kind H on `object`, in component order.
template <class H, class F>
void ForHandlers(SceneObject* object, F&& f) {
  if (!object) return;
  // The handlers are collected before the first call, so a callback that adds components does not
  // disturb the walk over them.
  std::vector<H*> handlers;
  for (const auto& c : object->components())
    if (auto* h = dynamic_cast<H*>(c.get()); h && c->isActiveAndEnabled()) handlers.push_back(h);
  for (H* h : handlers) f(*h);
}

// The object first, then its ancestors up to the root; empty for null.
std::vector<SceneObject*> Chain(SceneObject* object) {
  std::vector<SceneObject*> out;
  for (SceneObject* o = object; o; o = o->parent()) out.push_back(o);
  return out;
}

bool Contains(const std::vector<SceneObject*>& list, const SceneObject* o) {
  return std::find(list.begin(), list.end(), o) != list.end();
}

// Parents come before their children and siblings keep their order, so later entries are drawn on
// top. An inactive object cuts off its whole subtree.
void CollectGraphics(const std::unordered_map<const SceneObject*, Graphic*>& graphics, SceneObject& object,
                     std::vector<Graphic*>& out) {
  if (!object.activeInHierarchy()) return;
  if (const auto it = graphics.find(&object); it != graphics.end() && it->second->isActiveAndEnabled())
    out.push_back(it->second);
  for (SceneObject* child : object.children()) CollectGraphics(graphics, *child, out);
}

}  // namespace

UiSystem& UiSystem::Of(Scene& scene) {
  auto& systems = Systems();
  // An entry whose system has died does not count, so a new scene at a reused address gets a
  // system of its own.
  if (auto it = systems.find(&scene); it != systems.end())
    if (auto existing = it->second.lock()) return *existing;
  std::erase_if(systems, [](const auto& entry) { return entry.second.expired(); });
  // The touch layer first, so that its input hook runs before ours in the same phase.
  Touch& touch = Touch::Of(scene);
  auto ui = std::make_shared<UiSystem>(scene);
  systems[&scene] = ui;
  // The two frame hooks hold the owning references, so the system lives as long as they do. The
  // hit test gets a weak one and answers false once the system is gone.
  std::weak_ptr<UiSystem> weak = ui;
  touch.uiHitTest = [weak](Vector2 p) {
    const auto self = weak.lock();
    return self && self->IsOverUi(p);
  };
  scene.AddFrameHook(FramePhase::Input, [ui] { ui->InputPhase(); });
  scene.AddFrameHook(FramePhase::Layout, [ui] { ui->LayoutPhase(); });
  return *ui;
}

UiSystem::UiSystem(Scene& scene) : scene_(&scene) {
  // Measure with the fonts the renderer draws with, so that fitting and clipping agree with the
  // drawn glyphs; the fixed-advance stand-in only where no system font is installed.
  if (auto fonts = FontCollection::Default()) fallbackFont_ = std::make_shared<FreeTypeFont>(std::move(fonts));
  else fallbackFont_ = std::make_shared<FixedAdvanceFont>();
}

// A defaultFont that is set takes precedence over the fallback chosen in the constructor.
const FontMetrics& UiSystem::font() const { return defaultFont ? *defaultFont : *fallbackFont_; }

// ---- Canvases ----------------------------------------------------------------------------------

void UiSystem::AddCanvas(Canvas& canvas) {
  const auto it = canvasSlots_.find(&canvas);
  if (it != canvasSlots_.end()) {
    Ref<Canvas>& held = canvases_[it->second.index];
    if (held.get() == &canvas) return;
    // The address of a canvas that died without leaving: the slot is the new one's.
    held = Ref<Canvas>(&canvas);
    it->second.order = canvasSeq_++;
    return;
  }
  // The slot's index is valid for both canvases_ and canvasAddresses_, so the two lists must grow
  // and shrink together.
  canvasSlots_.emplace(&canvas, CanvasSlot{canvases_.size(), canvasSeq_++});
  canvases_.emplace_back(&canvas);
  canvasAddresses_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  // The last slot fills the gap: drawing order comes from the sequence numbers, not the slots.
  const auto it = canvasSlots_.find(&canvas);
  if (it == canvasSlots_.end()) return;
  const size_t index = it->second.index;
  canvasSlots_.erase(it);
  // With A, B and C in slots 0 to 2, removing A moves C into slot 0 and corrects C's stored index.
  // The raw address list supplies the key, because the moved ref may already be null.
  if (index + 1 != canvases_.size()) {
    canvases_[index] = std::move(canvases_.back());
    canvasAddresses_[index] = canvasAddresses_.back();
    canvasSlots_.at(canvasAddresses_[index]).index = index;
  }
  canvases_.pop_back();
  canvasAddresses_.pop_back();
}

std::vector<Canvas*> UiSystem::canvases() const {
  std::vector<Canvas*> out;
  for (const auto& ref : canvases_) {
    Canvas* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // A canvas inside another is drawn with it, in its place.
    const SceneObject* p = c->gameObject().parent();
    if (p && Canvas::Of(*p)) continue;
    out.push_back(c);
  }
  // Lower sortingOrder is drawn first; equal orders fall back to the sequence in which the
  // canvases were added.
  std::stable_sort(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return canvasSlots_.at(a).order < canvasSlots_.at(b).order;
  });
  return out;
}

std::vector<Graphic*> UiSystem::GraphicsInDrawOrder() const {
  std::vector<Graphic*> out;
  for (Canvas* c : canvases()) CollectGraphics(graphics_, c->gameObject(), out);
  return out;
}

std::vector<Graphic*> UiSystem::GraphicsOf(const Canvas& canvas) const {
  std::vector<Graphic*> out;
  CollectGraphics(graphics_, canvas.gameObject(), out);
  return out;
}

// ---- Hit testing -------------------------------------------------------------------------------

std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screen) const {
  std::vector<Graphic*> out;
  const std::vector<Graphic*> all = GraphicsInDrawOrder();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Graphic* g = *it;
    if (g->raycastTarget && g->Contains(screen) && GroupsBlockRaycasts(g->gameObject())) out.push_back(g);
  }
  return out;
}

// The same test as RaycastAll, but it stops at the first hit from the top.
Graphic* UiSystem::Raycast(Vector2 screen) const {
  const std::vector<Graphic*> all = GraphicsInDrawOrder();
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Graphic* g = *it;
    if (g->raycastTarget && g->Contains(screen) && GroupsBlockRaycasts(g->gameObject())) return g;
  }
  return nullptr;
}

SceneObject* UiSystem::HitObject(Vector2 screen) const {
  Graphic* g = Raycast(screen);
  return g ? &g->gameObject() : nullptr;
}

// ---- Pointers ----------------------------------------------------------------------------------

void UiSystem::UpdateHover(PointerEventData& data, SceneObject* hit) {
  // Compares the ancestor chains of the old and new hit objects, so common ancestors get no event.
  // Moving from one button to another in the same panel exits the first and enters the second,
  // while the panel stays entered. Exits go out before enters, each from the innermost object
  // outward.
  SceneObject* old = data.pointerEnter.get();
  if (old == hit) return;
  const std::vector<SceneObject*> oldChain = Chain(old);
  const std::vector<SceneObject*> newChain = Chain(hit);
  data.pointerEnter = hit;
  for (SceneObject* o : oldChain)
    if (!Contains(newChain, o)) ForHandlers<IPointerExitHandler>(o, [&](auto& h) { h.OnPointerExit(data); });
  for (SceneObject* o : newChain)
    if (!Contains(oldChain, o)) ForHandlers<IPointerEnterHandler>(o, [&](auto& h) { h.OnPointerEnter(data); });
}

// Looks the pointer up without creating an entry, unlike indexing the map.
PointerEventData* UiSystem::pointer(int pointerId) {
  const auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : &it->second;
}

void UiSystem::PointerDown(int pointerId, Vector2 screen) {
  // An id that is still down is released first at its last position, so the object it pressed gets
  // its up event before the data is reset.
  if (pointers_.count(pointerId)) PointerUp(pointerId, pointers_[pointerId].position);
  PointerEventData& d = pointers_[pointerId];
  d = PointerEventData{};
  d.pointerId = pointerId;
  d.position = d.pressPosition = screen;
  d.eligibleForClick = true;
  SceneObject* hit = HitObject(screen);
  UpdateHover(d, hit);
  d.rawPointerPress = hit;

  // A down handler anywhere up the chain is preferred to a click handler, even one that is nearer
  // to the hit object.
  SceneObject* press = FindHandlerObject<IPointerDownHandler>(hit);
  if (!press) press = FindHandlerObject<IPointerClickHandler>(hit);
  const double now = scene_->time().time;
  const auto last = lastClicks_.find(pointerId);
  // Only a completed click is remembered, with the time of its press, so the interval runs from
  // press to press. A second press on the same object in time counts 2; another object or a late
  // press starts again at 1.
  const bool repeat = press && last != lastClicks_.end() && last->second.pointerPress.get() == press &&
                      now - last->second.clickTime < multiClickTime;
  d.clickCount = repeat ? last->second.clickCount + 1 : 1;
  d.clickTime = now;
  d.pointerPress = press;
  d.pointerDrag = FindHandlerObject<IDragHandler>(hit);

  ForHandlers<IPointerDownHandler>(press, [&](auto& h) { h.OnPointerDown(d); });
  // Pressing anything else (or nothing) deselects.
  SceneObject* select = FindHandlerObject<ISelectHandler>(hit);
  // An object that refuses selection still clears the present one, because null is passed on.
  if (select && !HandlerOn<ISelectHandler>(*select)->AcceptsSelection()) select = nullptr;
  SetSelected(select);
}

// Pointers without a recorded press are ignored. Hover is updated first, then the drag may start,
// and the move that starts it also delivers the first OnDrag.
void UiSystem::PointerMove(int pointerId, Vector2 screen) {
  PointerEventData* found = pointer(pointerId);
  if (!found) return;
  PointerEventData& d = *found;
  d.delta = screen - d.position;
  d.position = screen;
  UpdateHover(d, HitObject(screen));

  // The distance is taken from the press position, so slow movement adds up until it reaches the
  // threshold.
  if (!d.dragging && d.pointerDrag && (screen - d.pressPosition).magnitude() >= dragThreshold) {
    d.dragging = true;
    SceneObject* drag = d.pointerDrag.get();
    ForHandlers<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(d); });
    // A drag cancels the press of another object (a button inside a scroll view).
    if (SceneObject* press = d.pointerPress.get(); press && press != d.pointerDrag.get()) {
      ForHandlers<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
      d.pointerPress.reset();
    }
    // This also holds when one object takes both press and drag, so a drag does not end in a
    // click.
    d.eligibleForClick = false;
  }
  if (d.dragging && d.delta != Vector2{}) ForHandlers<IDragHandler>(d.pointerDrag.get(), [&](auto& h) { h.OnDrag(d); });
}

void UiSystem::PointerUp(int pointerId, Vector2 screen) {
  if (!pointer(pointerId)) return;
  // A last move brings hover and drag to the release position before the drag ends.
  if (pointer(pointerId)->position != screen) PointerMove(pointerId, screen);
  // Works on a copy and removes the entry before the callbacks, so handlers that ask for this
  // pointer find it gone and the data stays valid throughout.
  PointerEventData d = pointers_[pointerId];
  pointers_.erase(pointerId);
  d.delta = {};
  SceneObject* press = d.pointerPress.get();
  ForHandlers<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(d); });
  SceneObject* clickTarget = FindHandlerObject<IPointerClickHandler>(HitObject(screen));
  // A click needs the release to be over the object that took the press. Any other release erases
  // the remembered click, which ends a multi-click run.
  if (press && d.eligibleForClick && clickTarget == press) {
    ForHandlers<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(d); });
    lastClicks_[pointerId] = d;
  } else {
    lastClicks_.erase(pointerId);
  }
  if (d.dragging) ForHandlers<IEndDragHandler>(d.pointerDrag.get(), [&](auto& h) { h.OnEndDrag(d); });
  // A lifted finger is over nothing.
  UpdateHover(d, nullptr);
}

// No position means that the hover pointer is over nothing: objects get their exits, and the last
// position is kept.
void UiSystem::Hover(std::optional<Vector2> screen) {
  if (screen) {
    hover_.delta = *screen - hover_.position;
    hover_.position = *screen;
  }
  UpdateHover(hover_, screen ? HitObject(*screen) : nullptr);
}

void UiSystem::InputPhase() {
  Touch& touch = Touch::Of(*scene_);
  for (const auto& f : touch.fingers()) {
    // The hover finger is handled separately after the loop.
    if (f->hover) continue;
    if (f->down) {
      // A finger that starts off the UI gets no pointer entry, so the test below skips it for the
      // rest of its touch. One that goes down and up in the same frame passes through both steps
      // and can still click.
      if (f->startedOverGui) PointerDown(f->index, f->startScreenPosition);
    }
    if (!pointer(f->index)) continue;
    if (f->up)
      PointerUp(f->index, f->screenPosition);
    else
      PointerMove(f->index, f->screenPosition);
  }
  const auto& hover = touch.hoverFinger();
  Hover(hover ? std::optional<Vector2>(hover->screenPosition) : std::nullopt);
}

// ---- Selection and keys ------------------------------------------------------------------------

void UiSystem::SetSelected(SceneObject* object) {
  SceneObject* old = selected_.get();
  if (old == object) return;
  // Stored before the callbacks, so a handler that asks for the selection sees the new object. The
  // old object is told first.
  selected_ = object;
  ForHandlers<IDeselectHandler>(old, [](auto& h) { h.OnDeselect(); });
  ForHandlers<ISelectHandler>(object, [](auto& h) { h.OnSelect(); });
}

void UiSystem::TypeText(std::string_view utf8) {
  // With nothing selected, ForHandlers gets null and the text is dropped.
  ForHandlers<IKeyboardTarget>(selected_.get(), [&](auto& h) { h.OnTextInput(utf8); });
}

void UiSystem::PressKey(UiKey key) {
  ForHandlers<IKeyboardTarget>(selected_.get(), [&](auto& h) { h.OnKey(key); });
}

// ---- Layout pass and fades ---------------------------------------------------------------------

void UiSystem::MarkLayoutForRebuild(RectTransform& root) {
  // A root inside a rebuild that is under way is not queued, so layout changes made by the rebuild
  // do not mark their own subtree again.
  if (rebuilding(root)) return;
  SceneObject* object = &root.gameObject();
  // The index map points at the object's place in dirty_, so repeated marks in a round leave a
  // single entry.
  const auto [it, added] = dirtyIndex_.try_emplace(object, dirty_.size());
  if (!added) {
    Ref<SceneObject>& entry = dirty_[it->second];
    if (entry.get() != object) entry = Ref<SceneObject>(object);  // a dead object's address, reused
    return;
  }
  dirty_.emplace_back(object);
}

bool UiSystem::rebuilding(const RectTransform& root) const {
  for (const RectTransform* r : inRebuild_)
    if (r == &root || root.gameObject().IsChildOf(&r->gameObject())) return true;
  return false;
}

void UiSystem::RunLayoutPass() {
  // A rebuild may dirty other roots (a parent fitter); a few rounds settle them in this frame.
  for (int round = 0; round < 4 && !dirty_.empty(); ++round) {
    std::vector<Ref<SceneObject>> dirty;
    // Marks made during the round land in the emptied list and wait for the next one. The index is
    // cleared along with it, since its positions refer to the list just taken. Roots still dirty
    // after four rounds stay queued for a later pass.
    dirty.swap(dirty_);
    dirtyIndex_.clear();
    for (const auto& ref : dirty) {
      SceneObject* o = ref.get();
      if (!o || !o->activeInHierarchy()) continue;
      if (RectTransform* r = AsRect(*o)) RebuildSubtree(*r);
    }
  }
}

void UiSystem::AddFading(Graphic& graphic) {
  // A second entry would advance the same fade twice in a frame.
  for (const auto& g : fading_)
    if (g.get() == &graphic) return;
  fading_.emplace_back(&graphic);
}

// One graphic is kept per object; a later one replaces the earlier.
void UiSystem::AddGraphic(Graphic& graphic) { graphics_[&graphic.gameObject()] = &graphic; }

void UiSystem::RemoveGraphic(Graphic& graphic) {
  const auto it = graphics_.find(&graphic.gameObject());
  // Erases only its own entry, so removing a replaced graphic leaves its successor registered.
  if (it != graphics_.end() && it->second == &graphic) graphics_.erase(it);
}

void UiSystem::LayoutPhase() {
  // Canvases are fitted first because the layout below them depends on their size.
  for (Canvas* c : canvases()) c->FitToScreen();
  RunLayoutPass();
  const float dt = scene_->time().deltaTime;
  std::vector<Ref<Graphic>> fading;
  fading.swap(fading_);
  for (const auto& ref : fading) {
    Graphic* g = ref.get();
    if (!g) continue;
    g->AdvanceFade(dt);
    // Only graphics that have not reached their target tint stay queued for the next frame.
    if (g->tint() != g->fadeTarget()) fading_.push_back(ref);
  }
}

}  // namespace engine

namespace engine {

bool HandDragToParent(PointerEventData& data, SceneObject& from) {
  // The search starts at the parent, so the object handing over cannot be chosen again.
  SceneObject* target = FindHandlerObject<IDragHandler>(from.parent());
  if (!target) return false;
  // The target is stored before its OnBeginDrag runs, so that handler may in turn hand the drag
  // further up. The dragging flag keeps PointerMove from beginning the drag a second time.
  data.pointerDrag = target;
  data.dragging = true;
  ForHandlers<IBeginDragHandler>(target, [&](auto& h) { h.OnBeginDrag(data); });
  return true;
}

}  // namespace engine
