/*
 * Changes to views reach the display in two passes, run by the application's Layout and Paint
 * events: the first renders the tree, the second composes each dirty rectangle into the back
 * buffer and copies the same rectangles to the screen. In between, views report areas, which are
 * clipped to the back buffer and merged where they overlap. A paint empties the list, so each
 * change has to be reported anew.
 */
#include "gui/toolkit/render/render_manager.h"

#include <algorithm>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/compositor.h"
#include "gui/toolkit/render/screen.h"

CRenderManager& CRenderManager::GetInstance() {
  static auto* const Instance = new CRenderManager;
  return *Instance;
}

CRenderManager::CRenderManager() {
  // The handlers look the instance up when they run, since its construction has not finished here.
  CApplication::GetInstance().AddEventHandler(LoopEvent::Layout, [] { GetInstance().Render(); });
  CApplication::GetInstance().AddEventHandler(LoopEvent::Paint, [] { GetInstance().Paint(); });
}

bool CRenderManager::SetRootView(CView* Root) {
  mRoot = Root;
  mDirtyRects.clear();
  mBlurred = false;
  mBackBuffer = {};
  return !Root || mBackBuffer.Allocate(Root->GetWidth(), Root->GetHeight());
}

void CRenderManager::RequestLayout(CView* View) {
  View->MarkDirty();
  CApplication::GetInstance().RaiseEvent(LoopEvent::Layout);
}

// Guards nest: the first finds the flag false and becomes the outermost, while an inner one finds
// it true and leaves it set when it ends.
CRenderManager::WholeScreenChange::WholeScreenChange()
    : mOutermost(!std::exchange(GetInstance().mWholeScreenChanges, true)) {}

CRenderManager::WholeScreenChange::~WholeScreenChange() {
  if (mOutermost) GetInstance().mWholeScreenChanges = false;
}

void CRenderManager::AddDirtyRect(const CView* View) {
  if (!CCompositor::IsShown(*View)) return;
  AddDirtyRect(mWholeScreenChanges ? mBackBuffer.Bounds() : CCompositor::GetOwnArea(*View));
}

void CRenderManager::AddDirtySubtree(const CView* View) {
  AddDirtyRect(mWholeScreenChanges ? mBackBuffer.Bounds() : CCompositor::GetSubtreeArea(*View));
}

void CRenderManager::AddDirtyRect(const Gfx::IntRect& Area) {
  // Even a view that draws nothing itself may have begun or ceased to blur the screen.
  CApplication::GetInstance().RaiseEvent(LoopEvent::Paint);
  const Gfx::IntRect Added = Area.Intersection(mBackBuffer.Bounds());
  if (Added.IsEmpty()) return;

  const auto Grown = std::ranges::find_if(mDirtyRects, [&](const auto& Stored) { return Stored.Overlaps(Added); });
  if (Grown != mDirtyRects.end()) {
    *Grown = Grown->Union(Added);
    // With 0-10 and 20-30 stored, adding 5-25 grows the first to 0-25, which now meets the second;
    // the first becomes 0-30 and the second stays as an empty slot.
    for (Gfx::IntRect& Later : std::span(Grown + 1, mDirtyRects.end())) {
      if (Later.Overlaps(*Grown)) *Grown = Grown->Union(std::exchange(Later, {}));
    }
  } else if (mDirtyRects.size() == MaxDirtyRects) {
    // A full list gives way to one rectangle, the whole screen.
    mDirtyRects = {mBackBuffer.Bounds()};
  } else {
    mDirtyRects.push_back(Added);
  }
}

void CRenderManager::Render() {
  if (mRoot) mRoot->Render();
}

// A blur spreads every change over the whole screen, and leaves all of it to be redone when it goes.
void CRenderManager::DirtyWholeScreenForBlur() {
  // The last paint's state counts too, as a blur that has just gone still shows in the back
  // buffer.
  const bool WasBlurred = std::exchange(mBlurred, CCompositor::HasBlur(*mRoot));
  if (mBlurred || WasBlurred) mDirtyRects = {mBackBuffer.Bounds()};
}

// The rectangles may still overlap. Composing the whole tree for each of them blends nothing twice.
void CRenderManager::Paint() {
  if (!mRoot) return;
  DirtyWholeScreenForBlur();
  std::erase_if(mDirtyRects, [](const Gfx::IntRect& Area) { return Area.IsEmpty(); });
  for (const Gfx::IntRect& Area : mDirtyRects) CCompositor::Compose(*mRoot, mBackBuffer, Area);
  CScreen::GetInstance().Blit(mDirtyRects, mBackBuffer);
  mDirtyRects.clear();
}
