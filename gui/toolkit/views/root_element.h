// The element of the main content view, under which every page lives. Its siblings on the desktop view are the
// tooltip and the cursor.
#pragma once

#include "gui/toolkit/views/element.h"

class CTooltip;

class CRootElement : public CElement {
 public:
  // Holds the desktop, and with it every view, until `Destroy`.
  explicit CRootElement(CView* Desktop);
  ~CRootElement() override;
  // Lets the desktop go, and with it the whole tree of views and this element.
  void Destroy() { GetDesktopView()->Release(); }

  // Only between `StartToolkit` and `StopToolkit`.
  static CRootElement& GetInstance();

  CView* GetDesktopView() const { return GetView()->GetParent(); }
  CView* GetCursorView() const { return mCursor->GetView(); }
  CTooltip* GetTooltip() const { return mTooltip; }

 private:
  CTooltip* const mTooltip;
  CElement* const mCursor;
};

enum class CursorShape { Arrow, Hand };

void SetCursorShape(CursorShape Shape);
void MoveCursor(int32_t X, int32_t Y);
