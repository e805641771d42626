// The base of every control and container: its looks, its style, the value that it shows, and the way it reports to the
// page that owns it.
#pragma once

#include "gui/toolkit/controls/draggable_element.h"
#include "gui/toolkit/controls/look.h"
#include "gui/toolkit/input/focus_chain.h"
#include "gui/toolkit/values/control_event.h"
#include "gui/toolkit/values/properties.h"

class CTextElement;
struct TextColumn;
struct TextColumns;

// False while a page slides or fades, and while a drop-down is open. Periodic refreshes wait for it.
extern bool gUiSettled;

enum class Direction : uint8_t { Backward, Forward };
enum class ScrollEdge : uint8_t { Leading, Trailing };

// Left and Up go backward, Right and Down forward.
std::optional<Direction> ArrowDirection(InputAction Action);
// The key that a navigation event stands for, or `InputAction::None`.
InputAction NavigationKey(WIDGET_EVENT Event);

// What a style says about a container's layout, in design pixels.
struct LayoutStyle {
  std::optional<Orientation> Axis;
  int32_t ExtraBreadth = 0;
  int32_t LeftMargin = 0;
  int32_t TopMargin = 0;
  int32_t HGap = 0;
  int32_t VGap = 0;
  int32_t StartMargin = 0;
  int32_t Spacing = 0;
};

class CControl : public CDraggableElement, protected CAnimationListener {
 public:
  // The view has no content of its own until it gets a background, a picture or a frame. A subclass that overrides
  // `Paint` calls `SetHasContent`.
  explicit CControl(CView* Parent);

  CControl* AsControl() override { return this; }
  // Where the children of a container go.
  virtual CView* GetContentView() const { return nullptr; }

  // A page binds a control in this order.
  void SetUserData(void* UserData) { mUserData = UserData; }
  virtual void ApplyProperties(const PropertyList& Properties);
  void SetCallback(ControlCallback Callback) { mCallback = std::move(Callback); }
  virtual void SetFormat(ControlFormat Format) { mFormat = std::move(Format); }
  virtual void SetValueType(VALUE_TYPE Type) { mValueType = Type; }
  virtual void SetValue(ControlValue Value) { mValue = std::move(Value); }
  virtual void SetInteractive(bool Interactive) { GetView()->SetInteractive(Interactive); }
  virtual void SetState(ITEM_STATE State);
  void UpdateFocusEntry();

  void* GetUserData() const { return mUserData; }
  VALUE_TYPE GetValueType() const { return mValueType; }
  const ControlValue& GetValue() const { return mValue; }
  ITEM_STATE GetState() const { return mState; }
  bool IsEnabled() const { return mState == ITEM_STATE_NORMAL; }
  bool IsHovered() const { return mHovered; }
  bool IsFocused() const { return mFocused; }
  // The control keeps no flag of its own: it is the view's.
  bool SyncCurrentFlag() const { return GetView()->IsCurrent(); }
  Look GetLook() const;

  // Does what a click or Enter does.
  virtual void Activate() {}
  // Shows the present look. Call it after changing one of the fields below.
  virtual void RefreshVisualState();

  void OnPointerEnter(const PointerEvent& Event) override;
  void OnPointerLeave(const PointerEvent& Event) override;
  // Turns navigation keys into events for the enclosing container.
  bool OnKey(InputAction Action) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnEvent(WIDGET_EVENT Event) override;

  // A colour of 0 keeps that of the previous look.
  PerLook<uint32_t> TextColour{.Normal = Theme::Text, .Disabled = Theme::DisabledText};
  PerLook<uint32_t> BackgroundColour;
  PerLook<uint32_t> OutlineColours{Theme::Outline, Theme::FocusOutline, Theme::DisabledOutline, Theme::HoverOutline,
                                   Theme::FocusOutline};
  PerLook<uint32_t> OverlayColours{Theme::Fill, Theme::FocusFill, Theme::DisabledFill, Theme::HoverFill,
                                   Theme::FocusFill};
  uint32_t CurrentTextColour = 0;
  PerLook<ImageRef> Image;
  PerLook<ImageRef> Icon;
  // The pictures of three looks, which styles give one by one.
  void SetNormalImage(const ImageRef& Picture) { Image.Normal = Picture; }
  void SetFocusImage(const ImageRef& Picture) { Image.Focus = Picture; }
  void SetHoverImage(const ImageRef& Picture) { Image.Hover = Picture; }
  int32_t FontSize = 0;  // With 0, each text keeps its own.
  std::optional<EFI_GUID> FontKey;
  bool ForceDisabledLook = false;

 protected:
  // Reporting. The callback may take this control out of the tree: a caller that goes on afterwards, and was not
  // reached through its view, holds a `Ref` to it.
  bool HasCallback() const { return static_cast<bool>(mCallback); }
  // Whether there is a callback, and user data to tell it who calls.
  bool HasOwner() const;
  // These only need a callback.
  void Report(ControlEvent& Event);
  void Report(CONTROL_EVENT Code, ControlValue Value = {});
  // These need an owner and an interactive view.
  void ReportIfInteractive(CONTROL_EVENT Code, ControlValue Value = {});
  void SendActivateEvent() { ReportIfInteractive(CONTROL_EVENT_ACTIVATE); }

  // Has one of this control's parts report to `Handler` for as long as this control lives.
  template <typename T, typename Function>
  static void ListenTo(CControl* Part, T* Owner, Function Handler) {
    Part->SetUserData(Owner);
    Part->SetCallback([Listener = Weak<T>(Owner), Handler](void*, ControlEvent& Event) {
      if (const Ref<T> Held = Listener.Lock()) std::invoke(Handler, *Held.Get(), Event);
    });
  }

  static char16_t GetLastChar();
  static uint16_t GetLastScanCode();

  // Looks.
  template <typename T>
  const T* GetFormat() const {
    return std::get_if<T>(&mFormat);
  }
  void ApplyFont(CTextElement* Text) const;
  // Reads `Prop::Columns` for a text.
  static void ApplyColumns(const PropertyList& Properties, CTextElement* Text);
  static std::vector<TextColumn> ScaleColumns(const TextColumns* Columns);
  void ShowTextColour(CTextElement* Text, Look Which) const;
  void ShowBackground(Look Which);
  // Does nothing when the picture is not set.
  static void ShowImage(CView* Target, const ImageRef& Picture);

  // Focus, for containers. `MoveFocus` returns whether there was a view to move to.
  static CView* NavigateFocus(FocusTarget Target) { return CFocusChain::GetInstance().Find(Target); }
  static void ReorderFocusEntries(std::span<CView* const> Views) { CFocusChain::GetInstance().ReorderRun(Views); }
  static void InsertFocusEntries(CView* After, std::span<CView* const> Views) {
    CFocusChain::GetInstance().InsertAfter(After, Views);
  }
  static void RemoveFocusEntries(CView* After, std::span<CView* const> Views) {
    CFocusChain::GetInstance().RemoveRun(After, Views);
  }
  static bool MoveFocus(CView* Target);
  // Answers `EVENT_FOCUS_IN`: remembers which child has the focus, and tells the next container.
  void LinkFocusedChild();
  // The focusable view next to the focus link; without a link, the first one in that direction.
  CView* FindNeighbour(Direction Way) const;
  // The first focusable view of the content, or the last.
  CView* FindFromEnd(Direction Way) const;

  // Scrolling. These move `Content` so that an edge of `Item` lies `Margin` pixels inside that edge of `Viewport`.
  void AnimateIntoView(CView* Content, const CView* Item, const CView* Viewport, int32_t Margin, Orientation Axis,
                       ScrollEdge Edge);
  // Vertically, and at once.
  void PlaceIntoView(CView* Content, const CView* Item, const CView* Viewport, int32_t Margin, ScrollEdge Edge);
  // Animates only if `Item` is part of `Content` and sticks out of the content view.
  void Reveal(CView* Content, const CView* Item, int32_t Margin, Orientation Axis);
  void StopScrolling() { mScroll.Stop(); }

  // Subclasses with animations of their own override this and leave the id `ScrollAnimationId` to the base.
  static constexpr uint32_t ScrollAnimationId = 0;
  static constexpr uint32_t OwnAnimationId = 1;
  void OnAnimationStep(uint32_t Id, double Fraction) override;

  LayoutStyle mLayoutStyle;
  bool mHovered = false;
  bool mFocused = false;

 private:
  static constexpr uint32_t ScrollMilliseconds = 100;

  void ApplyGeometry(const PropertyList& Properties);
  void ApplyViewFlags(const PropertyList& Properties);
  void ApplyColours(const PropertyList& Properties);
  void ApplyPictures(const PropertyList& Properties);
  void ApplyLayoutStyle(const PropertyList& Properties);

  ITEM_STATE mState = ITEM_STATE_NORMAL;
  void* mUserData = nullptr;
  ControlCallback mCallback;
  VALUE_TYPE mValueType = VALUE_NONE;
  ControlValue mValue;
  ControlFormat mFormat;

  CAnimation mScroll{GetView(), this, ScrollMilliseconds, EaseInCubic, ScrollAnimationId};
  Weak<CView> mScrolled;
  Orientation mScrollAxis = Orientation::Vertical;
  int32_t mScrollFrom = 0;
  int32_t mScrollTo = 0;
};

// A control whose look follows the pointer, the focus and its state. It ignores the pointer unless it is enabled.
class CReactiveControl : public CControl {
 public:
  using CControl::CControl;

  void SetState(ITEM_STATE State) override;
  void OnPointerEnter(const PointerEvent& Event) override;
  void OnPointerLeave(const PointerEvent& Event) override;
  void OnFocusGained() override;
  void OnFocusLost() override;

 protected:
  // Called after the look has changed.
  virtual void OnHoverChanged(const PointerEvent&) {}
  void ReportHover() { ReportIfInteractive(mHovered ? CONTROL_EVENT_HOVER_IN : CONTROL_EVENT_HOVER_OUT, !mHovered); }
  void PassHoverToParent(const PointerEvent& Event);
  // `OnKey` of the controls that Enter activates.
  bool ActivateOnEnter(InputAction Action);
};
