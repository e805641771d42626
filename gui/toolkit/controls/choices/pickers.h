// The controls of date and time questions. Closed, a picker shows its value; Enter unfolds three fields with arrows,
// and the buttons "Set" and "Cancel".
//
// Opening and closing are reported with `CONTROL_EVENT_PANEL`. "Set" reports `CONTROL_EVENT_ACTIVATE` with the new
// time, "Cancel" the same without a value. The panel also closes, without applying, when the focus leaves it or the
// picker goes.
#pragma once

#include <array>

#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/controls/text/text_control.h"
#include "gui/toolkit/layouts/flow_layout.h"

class CPicker : public CTextControl {
 public:
  explicit CPicker(CView* Parent);
  ~CPicker() override;

  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  void SetState(ITEM_STATE State) override;
  void RefreshVisualState() override;
  bool IsOpen() const { return mOpen; }

  bool OnKey(InputAction Action) override;
  void OnFocusLost() override;
  void OnPointerUpElsewhere(const PointerEvent& Event) override;
  void OnClick(const PointerEvent&) override {}
  void OnPointerEnter(const PointerEvent&) override {}
  void OnPointerLeave(const PointerEvent&) override {}

 protected:
  static constexpr size_t FieldCount = 3;
  using FieldValues = std::array<int32_t, FieldCount>;

  struct FieldRule {
    int32_t Lowest;
    int32_t Highest;
    size_t Digits = 2;
    bool Spaced = true;  // A blank on either side, which the last field has not.
  };

  virtual FieldRule GetRule(size_t Field, const FieldValues& Values) const = 0;
  virtual FieldValues ReadFields(const EFI_TIME& Time) const = 0;
  virtual void WriteFields(const FieldValues& Values, EFI_TIME& Time) const = 0;

 private:
  class CField;

  struct Column {
    CButton* Up;
    CField* Field;
    CButton* Down;
  };

  template <typename Action>
  CButton* AddButton(const ImageRef& Picture, const ImageRef& ActivePicture, Action OnActivate);
  void ApplyButtonStyle(const PropertyList& Properties);
  void LayOutPanel();
  void FitToText();

  std::array<CView*, FieldCount> GetFieldViews() const;
  void OpenPanel();
  void ApplyPanel();
  void CancelPanel();
  enum class Refocus { No, Yes };
  void ClosePanel(Refocus Focus = Refocus::Yes);
  void FocusInside(CView* Target);
  void CloseUnlessFocusStays();
  void StepField(size_t Field, int32_t Step);
  void ShowField(size_t Field);
  bool HandlePanelKey(InputAction Action);

  CView* const mPanel;
  const Ref<CFlowLayout> mLayout = MakeRef<CFlowLayout>();
  std::array<Column, FieldCount> mColumns;
  CButton* mSetButton;
  CButton* mCancelButton;
  FieldValues mValues{};
  int32_t mFieldWidth;
  int32_t mFieldHeight;
  bool mOpen = false;
  bool mMovingFocus = false;  // from one of the picker's own views to another
};

// Day, month, year.
class CDatePicker : public CPicker {
 public:
  using CPicker::CPicker;

 private:
  FieldRule GetRule(size_t Field, const FieldValues& Values) const override;
  FieldValues ReadFields(const EFI_TIME& Time) const override { return {Time.Day, Time.Month, Time.Year}; }
  void WriteFields(const FieldValues& Values, EFI_TIME& Time) const override;
};

// Hour, minute, second.
class CTimePicker : public CPicker {
 public:
  using CPicker::CPicker;

 private:
  FieldRule GetRule(size_t Field, const FieldValues& Values) const override;
  FieldValues ReadFields(const EFI_TIME& Time) const override { return {Time.Hour, Time.Minute, Time.Second}; }
  void WriteFields(const FieldValues& Values, EFI_TIME& Time) const override;
};
