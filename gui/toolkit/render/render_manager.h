// Turns changes of views into pixels: renders what has changed into the views' caches, composes the dirty areas into
// the back buffer, and copies just those to the display.
#pragma once

#include <span>
#include <vector>

#include "gui/toolkit/views/view.h"

class CRenderManager {
 public:
  static constexpr size_t MaxDirtyRects = 40;

  static CRenderManager& GetInstance();

  // Makes a back buffer of the view's size, or frees it when there is no view. Fails when memory is short.
  bool SetRootView(CView* Root);
  CView* GetRootView() const { return mRoot; }
  const Gfx::Bitmap& GetBackBuffer() const { return mBackBuffer; }

  // The view that gets the keys while nothing has the focus.
  CView* GetDefaultKeyTarget() const { return mDefaultKeyTarget; }
  void SetDefaultKeyTarget(CView* View) { mDefaultKeyTarget = View; }

  // While one lives, the views that change are not measured one by one: the whole screen is composed again. A page
  // that is given a thousand rows changes most of the screen anyway, and would measure its list again for each row.
  class WholeScreenChange {
   public:
    WholeScreenChange();
    WholeScreenChange(const WholeScreenChange&) = delete;
    ~WholeScreenChange();

   private:
    bool mOutermost;
  };

  void RequestLayout(CView* View);
  // The view's own rectangle; nothing for a view that is not shown.
  void AddDirtyRect(const CView* View);
  // What a shown view and its descendants draw.
  void AddDirtySubtree(const CView* View);
  void AddDirtyRect(const Gfx::IntRect& Area);
  // Rectangles that were merged into an earlier one stay in the list, empty.
  std::span<const Gfx::IntRect> GetDirtyRects() const { return mDirtyRects; }

  // The two passes, which the application's loops run.
  void Render();
  void Paint();

 private:
  CRenderManager();
  void DirtyWholeScreenForBlur();

  Weak<CView> mRoot;
  Weak<CView> mDefaultKeyTarget;
  Gfx::Bitmap mBackBuffer;
  std::vector<Gfx::IntRect> mDirtyRects;
  bool mBlurred = false;
  bool mWholeScreenChanges = false;
};
