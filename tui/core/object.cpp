#include "tui/core/object.h"

EFI_STATUS TuiControl::Initialize(const CONTROL_RECORD& Control) {
  if (!Control.Question || !(Control.Flags & CONTROL_FLAG_VISIBLE)) return EFI_UNSUPPORTED;
  ControlInfo = Control;
  return EFI_SUCCESS;
}

void TuiControl::SetPosition(int Column, int Row) {
  Left = Column;
  Top = Row;
}

void TuiControl::SetDimensions(int NewWidth, int NewHeight) {
  Width = NewWidth;
  Height = NewHeight;
}

void TuiControl::SetAttributes(uint8_t NewForeground, uint8_t NewBackground) {
  if (NewForeground != 0) Foreground = NewForeground;
  if (NewBackground != 0) Background = NewBackground;
}

bool TuiControl::Contains(const CLICK_RECORD& Click) const {
  const int64_t Column = Click.Column;
  const int64_t Row = Click.Row;
  return Column >= Left && Column < Left + Width && Row >= Top && Row < Top + Height;
}

CONTROL_STATUS TuiControl::Status() const {
  return ControlInfo.Question ? GetControlStatus(ControlInfo) : CONTROL_STATUS_ACTIVE;
}

bool TuiControl::IsShown() const {
  const CONTROL_STATUS Current = Status();
  return Current == CONTROL_STATUS_ACTIVE || Current == CONTROL_STATUS_GRAYED_OUT;
}
