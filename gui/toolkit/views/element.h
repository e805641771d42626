// The controller half of a widget. An element belongs to one view, which passes it input and changes of geometry and
// lets it paint; it lives exactly as long as that view.
#pragma once

#include "engine/actions.h"
#include "gui/toolkit/views/view.h"

class CControl;

class CElement {
 public:
  // Makes the element's view as the last child of `Parent`. Use `Create`, which also tells the parent's layout.
  explicit CElement(CView* Parent);
  // Runs while the view and its children still exist.
  virtual ~CElement() = default;
  CElement(const CElement&) = delete;
  CElement& operator=(const CElement&) = delete;

  CView* GetView() const { return mView; }

  // For `Ref` and `Weak`.
  void AddRef() { mView->AddRef(); }
  void Release() { mView->Release(); }
  LifeSign GetLifeSign() { return mView->GetLifeSign(); }

  // A class that must be recognised declares `static constexpr char16_t ClassName[]` and calls `SetClassName` with it.
  // Names are compared by address, so a subclass with a name of its own is another class.
  void SetClassName(const char16_t* Name) { mClassName = Name; }
  const char16_t* GetClassName() const { return mClassName; }
  bool IsClass(const char16_t* Name) const { return mClassName && mClassName == Name; }
  template <typename T>
  T* As() {
    return IsClass(T::ClassName) ? static_cast<T*>(this) : nullptr;
  }
  virtual CControl* AsControl() { return nullptr; }

  virtual void Paint(Gfx::Canvas&) {}
  // The text that `Paint` shows, unless it is a secret.
  virtual std::u16string GetShownText() const { return {}; }
  // Where the whole of that text needs to be, in the view's coordinates, as it was last painted; empty without one. A
  // text that needs more than its view, or than the view's parent, does not fit the box that it is drawn in.
  virtual Gfx::IntRect GetTextExtent() const { return {}; }

  // Unless overridden, these pass the event to the parent view.
  virtual void OnPointerDown(const PointerEvent& Event);
  virtual void OnPointerUp(const PointerEvent& Event);
  virtual void OnPointerUpElsewhere(const PointerEvent& Event);
  virtual void OnClick(const PointerEvent& Event);
  virtual void OnThirdButtonDown(const PointerEvent& Event);
  virtual void OnPointerEnter(const PointerEvent& Event);  // Comes with every move over the view.
  virtual void OnPointerLeave(const PointerEvent& Event);
  virtual void OnPointerDrag(const PointerEvent&) {}

  // Returns whether the key was handled.
  virtual bool OnKey(InputAction) { return false; }
  virtual void OnFocusGained() {}
  virtual void OnFocusLost() {}
  virtual void OnXChanged() {}
  virtual void OnYChanged() {}
  virtual void OnWidthChanged() {}
  virtual void OnHeightChanged() {}
  virtual void OnTimer(uint32_t /*TimerId*/) {}
  virtual void OnEvent(WIDGET_EVENT) {}
  virtual void OnCurrentChanged() {}

 private:
  CView* const mView;
  const char16_t* mClassName = nullptr;
};

// Makes an element, with its view, under `Parent`, which owns it from then on.
template <typename T, typename... Arguments>
T* Create(CView* Parent, Arguments&&... Values) {
  T* Element = new T(Parent, std::forward<Arguments>(Values)...);
  Parent->OnChildAdded(Element->GetView());
  return Element;
}

// The element of `View` if it is of class T; null if it is not, or if there is no view.
template <typename T>
T* ElementAs(const CView* View) {
  return View && View->GetElement() ? View->GetElement()->As<T>() : nullptr;
}

// The nearest element of class T above `View`.
template <typename T>
T* FindAncestor(const CView* View) {
  while ((View = View->GetParent())) {
    if (T* Element = ElementAs<T>(View)) return Element;
  }
  return nullptr;
}
