// Turns pointer moves and button changes into calls on views: hovering, capture, clicks and focus by click.
#pragma once

#include <optional>

#include "gui/toolkit/input/pointer.h"
#include "gui/toolkit/views/view.h"

class CPointerDispatcher final : public CPointerListener {
 public:
  static CPointerDispatcher& GetInstance();

  // Hits are searched below the root that was pushed last.
  void PushRoot(CView* Root);
  void PopRoot();

  void OnPointerMove(int32_t X, int32_t Y) override;
  void OnFirstButtonDown(int32_t X, int32_t Y) override;
  void OnFirstButtonUp(int32_t X, int32_t Y) override;
  void OnSecondButtonDown(int32_t X, int32_t Y) override;
  void OnSecondButtonUp(int32_t X, int32_t Y) override;
  void OnThirdButtonDown(int32_t X, int32_t Y) override;
  void ResetHover() override;
  void RefreshHover(int32_t X, int32_t Y) override;
  void ReleaseCapture() override;

 private:
  struct Position {
    int32_t X;
    int32_t Y;
  };

  CView* HitTest(int32_t X, int32_t Y) const;
  void EndPress(int32_t X, int32_t Y, bool IsClick);

  std::vector<Weak<CView>> mRoots;
  Weak<CView> mPressed;
  Weak<CView> mHovered;
  std::optional<Position> mPress;  // Where the first button went down, until it comes up.
};
