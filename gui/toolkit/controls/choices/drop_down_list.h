// Shows the chosen option of an `OPTION_LIST`, and opens a list to choose another. The choice is reported with
// `CONTROL_EVENT_ACTIVATE` and its index; the text changes when the owner sets that value.
#pragma once

#include "gui/toolkit/controls/choices/list_box.h"
#include "gui/toolkit/controls/text/button.h"

struct LockTag;

class CDropDownList : public CTextControl {
 public:
  explicit CDropDownList(CView* Parent);
  ~CDropDownList() override;

  void ApplyProperties(const PropertyList& Properties) override;
  void SetFormat(ControlFormat Format) override { List->SetFormat(std::move(Format)); }
  void SetValueType(VALUE_TYPE Type) override;
  void SetValue(ControlValue Value) override;
  void SetState(ITEM_STATE State) override;
  void RefreshVisualState() override;

  bool IsOpen() const { return mOpen; }
  void Open();
  void Close();

  bool OnKey(InputAction Action) override;
  void OnClick(const PointerEvent& Event) override;
  void OnPointerUpElsewhere(const PointerEvent& Event) override;
  void OnFocusLost() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  // What the arrow and the list have to say goes no further.
  void OnEvent(WIDGET_EVENT) override {}

  CButton* const Button;
  CListBox* const List;

 private:
  // Brings a view to the front of its siblings, and back to its place.
  class RaisedView {
   public:
    void Raise(CView* View);
    void Lower();

   private:
    Weak<CView> mView;
    Weak<CView> mFollower;
  };

  void ApplyArrowStyle(const PropertyList& Properties);
  void ShowOption(const OPTION_LIST& Options, size_t Index);
  void ShowLock(const LockTag* Lock);
  void UpdateArrow();
  void ShowList(bool Shown);
  void PlaceList();
  void OnButtonEvent(ControlEvent& Event);
  void OnListEvent(ControlEvent& Event);

  PerLook<uint32_t> mUnlockedTextColour = TextColour;
  RaisedView mRaisedSelf;
  RaisedView mRaisedRow;
  bool mOpen = false;
  bool mLocked = false;
  bool mAllowOpenUpward = true;
};
