// The floating window that shows another driver's input panel: a thin frame with a title bar that drags it. The panel
// draws into the window's picture, and the window tells the panel where it has been dragged.
#pragma once

#include "gui/toolkit/controls/control.h"

struct INPUT_PANEL_PROTOCOL;

class CMirrorWindow : public CControl {
 public:
  static constexpr char16_t ClassName[] = u"CMirrorWindow";
  static constexpr int32_t Border = 2;
  static constexpr int32_t FirstTitleBarHeight = 15;

  CMirrorWindow(CView* Parent, INPUT_PANEL_PROTOCOL& Panel);

  // Puts the window around the panel's position and size, and shows the pixels: those given, or when Read is set,
  // those that the panel hands over.
  void Refresh(bool Read, ByteSpan Pixels = {});

  CView* GetContentView() const override { return mImageView; }
  bool IsPressed() const { return mPressed; }
  int32_t GetTitleBarHeight() const { return mTitleBarHeight; }

  void OnPointerDown(const PointerEvent& Event) override;
  void OnPointerUp(const PointerEvent& Event) override;
  void OnPointerEnter(const PointerEvent& Event) override;
  void OnPointerLeave(const PointerEvent& Event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void KeepOnScreen();
  void ShowPixels(ByteSpan Pixels);

  INPUT_PANEL_PROTOCOL& mPanel;
  CView* const mImageView;
  int32_t mTitleBarHeight = FirstTitleBarHeight;
  bool mPressed = false;
  bool mOnFrame = false;  // Over the frame, rather than over the panel's picture.
};
