// Layouts whose items the user rearranges by dragging. A dragged item changes places with each neighbour whose middle
// it passes, and settles into the free place when it is dropped.
#pragma once

#include "gui/toolkit/input/drag.h"
#include "gui/toolkit/layouts/layout.h"

class CReorderLayout : public CLayout {
 public:
  void Layout(CView* View) final;
  void OnChildAdded(CView* View, CView* Child) override;
  void OnChildRemoved(CView* View, CView* Child) override;

  // Ends a drag. Afterwards the items, and the view's children, are in the new order.
  void Drop(CView* View);

 protected:
  struct Place {
    int32_t X;
    int32_t Y;
  };

  // The places of the visible items, in order.
  virtual std::vector<Place> Arrange(const CView* View, std::span<CView* const> Items) = 0;
  // Sets the axes along which an item moves, and how far.
  virtual void Confine(const CView* View, const CView* Item, CDragMover& Mover) const = 0;
  virtual Orientation GetSwapAxis() const = 0;

  static DragRange RangeBetweenMargins(int32_t Room, int32_t Margin, int32_t ItemLength);

 private:
  std::vector<CView*> GetVisibleItems() const;
  void FollowDrag(CView* View, CView* Dragged);
  bool SwapWithNeighbour(const CView* View, CView* Dragged, int32_t Step);
};

// Rows that wrap at the view's width. Items change places within their row.
class CGridLayout : public CReorderLayout {
 public:
  int32_t LeftMargin = 0;
  int32_t TopMargin = 0;
  int32_t HGap = 0;
  int32_t VGap = 0;

 private:
  std::vector<Place> Arrange(const CView* View, std::span<CView* const> Items) override;
  void Confine(const CView* View, const CView* Item, CDragMover& Mover) const override;
  Orientation GetSwapAxis() const override { return Orientation::Horizontal; }
};

// One column or one row, of any length.
class CScrollGridLayout : public CReorderLayout {
 public:
  // What the items needed along the axis at the last layout, margins included.
  int32_t GetContentLength() const { return mContentLength; }

  Orientation Axis = Orientation::Vertical;
  int32_t StartMargin = 0;
  int32_t Gap = 0;

 private:
  std::vector<Place> Arrange(const CView* View, std::span<CView* const> Items) override;
  void Confine(const CView* View, const CView* Item, CDragMover& Mover) const override;
  Orientation GetSwapAxis() const override { return Axis; }

  int32_t mContentLength = 0;
};
