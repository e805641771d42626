// The view tree and its listeners.
#include "gui/toolkit/views/view.h"

#include "gui/toolkit/layouts/layout.h"
#include "gui/toolkit/render/bitmap_canvas.h"
#include "gui/toolkit/views/element.h"

// Keeps a view's children in a doubly linked list of plain pointers, with one reference for each
// child that the parent owns. `AppendChild` takes that reference, and `RemoveChild` or the
// parent's destructor gives it back. `Link` and `Unlink` touch only the list; `SetParent` then
// brings the parent pointer, the anchor and the absolute position up to date.
CView::CView() = default;

// The element goes first, while all that it knows is still there; after that nobody is told of the demolition.
CView::~CView() {
  if (mBlurBehind) std::erase(BlurringViews(), this);
  mElement.reset();
  while (CView* Child = mFirstChild) {
    Unlink(Child);
    // Somebody else may still hold the child, which must not be left pointing at a destroyed
    // parent.
    Child->mParent = nullptr;
    Child->Release();
  }
}

void CView::SetElement(CElement* Element) { mElement.reset(Element); }

CView* CView::Create(CView* Parent) {
  auto* View = new CView;
  View->mForegroundColour = Parent->mForegroundColour;
  Parent->AppendChild(View);
  return View;
}

Ref<CView> CView::CreateTopLevel() { return new CView; }

// `Child` must be out of any list, since its old neighbours are not mended here. With children A
// and B, `Link(C, B)` gives C the neighbours A and B, then points A forward and B back to C. A
// null `Before` appends.
void CView::Link(CView* Child, CView* Before) {
  Child->mNextSibling = Before;
  Child->mPrevSibling = Before ? Before->mPrevSibling : mLastChild;
  (Child->mPrevSibling ? Child->mPrevSibling->mNextSibling : mFirstChild) = Child;
  (Before ? Before->mPrevSibling : mLastChild) = Child;
}

void CView::Unlink(CView* Child) {
  (Child->mPrevSibling ? Child->mPrevSibling->mNextSibling : mFirstChild) = Child->mNextSibling;
  (Child->mNextSibling ? Child->mNextSibling->mPrevSibling : mLastChild) = Child->mPrevSibling;
  Child->mPrevSibling = Child->mNextSibling = nullptr;
}

void CView::SetParent(CView* Parent) {
  InvalidateSubtree();
  mParent = Parent;
  mAnchor = Parent && !mAnchor && !mAnchorToParent ? Parent->mChildAnchor.Get() : nullptr;
  UpdateAbsolutePosition();
  InvalidateSubtree();
}

void CView::AppendChild(CView* Child) {
  // Taken before the removal, whose `Release` could otherwise destroy the child. The new parent
  // keeps this reference.
  Child->AddRef();
  Child->RemoveFromParent();
  Link(Child, nullptr);
  Child->SetParent(this);
}

void CView::OnChildAdded(CView* Child) {
  if (mLayout) mLayout->OnChildAdded(this, Child);
}

void CView::RemoveChild(CView* Child) {
  if (!Child || Child->mParent != this) return;
  const Ref Self = this;
  Unlink(Child);
  // The child has left the list and lost its parent before the layout hears of it, so the fit
  // below measures only those that remain.
  Child->SetParent(nullptr);
  if (mFocusLink == Child) mFocusLink = nullptr;
  if (mLayout) {
    mLayout->OnChildRemoved(this, Child);
    FitToChildren();
  }
  Child->Release();
}

void CView::RemoveFromParent() {
  if (mParent) mParent->RemoveChild(this);
}

void CView::MoveChildToEnd(CView* Child) {
  if (Child->mParent != this || Child == mLastChild) return;
  Unlink(Child);
  Link(Child, nullptr);
  Child->InvalidateSubtree();
}

void CView::MoveChildToStart(CView* Child) {
  if (Child->mParent != this || Child == mFirstChild) return;
  Unlink(Child);
  Link(Child, mFirstChild);
  Child->InvalidateSubtree();
}

void CView::BringToFront() {
  if (mParent) mParent->MoveChildToEnd(this);
  NotifyListeners(VIEW_BROUGHT_TO_FRONT);
}

void CView::SendToBack() {
  if (mParent) mParent->MoveChildToStart(this);
}

bool CView::IsInside(const CView* Ancestor) const {
  for (const CView* View = mParent; View; View = View->mParent) {
    if (View == Ancestor) return true;
  }
  return false;
}

// Searches depth first, so the first of several equal ids wins.
CView* CView::FindById(uint32_t Id) {
  if (mId == Id) return this;
  for (CView* Child : Children()) {
    if (CView* Found = Child->FindById(Id)) return Found;
  }
  return nullptr;
}

void CView::AddListener(Ref<CDeferredTask> Task, uint32_t Mask) { mListeners.push_back({std::move(Task), Mask}); }

CDeferredTask* CView::AddListener(CView* Owner, uint32_t Mask, std::function<void()> Work) {
  const Ref Task = MakeRef<CDeferredTask>(Owner, std::move(Work));
  AddListener(Task, Mask);
  return Task;
}

void CView::RemoveListener(CDeferredTask* Task) {
  std::erase_if(mListeners, [Task](const Listener& Entry) { return Entry.Task == Task; });
}

void CView::NotifyListeners(VIEW_CHANGE Change) {
  // Scheduling must not add or remove listeners of this view while the list is being walked.
  for (const Listener& Entry : mListeners) {
    if (Entry.Mask & Change) Entry.Task->Schedule();
  }
}
