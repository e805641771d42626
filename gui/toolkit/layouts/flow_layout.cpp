#include "gui/toolkit/layouts/flow_layout.h"

#include <algorithm>

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/render/screen.h"

namespace {

// When packing from the right.
constexpr int32_t RightMargin = 10;
constexpr int32_t LeftwardGap = 15;

Gfx::IntRect GetArea(const CView* View) {
  return Gfx::IntRect::FromSize(View->GetX(), View->GetY(), View->GetWidth(), View->GetHeight());
}

const Gfx::IntRect* FindOverlap(const Gfx::IntRect& Area, const std::vector<Gfx::IntRect>& Taken) {
  const auto Found = std::ranges::find_if(Taken, [&](const Gfx::IntRect& Other) { return Other.Overlaps(Area); });
  return Found == Taken.end() ? nullptr : &*Found;
}

}  // namespace

void CFlowLayout::ApplyStyle(const LayoutStyle& Style) {
  LeftMargin = ScaleX(Style.LeftMargin);
  TopMargin = ScaleY(Style.TopMargin);
  // With a negative gap an item would never get clear of its neighbour.
  HGap = std::max(0, ScaleX(Style.HGap));
  VGap = std::max(0, ScaleY(Style.VGap));
}

void CFlowLayout::Layout(CView* View) {
  std::vector<CView*> Items = mItems;
  if (FromBottomRight) std::ranges::reverse(Items);

  Obstacles Taken;
  for (const CView* Item : Items) {
    if (Item->GetExcludeFromLayout()) Taken.push_back(GetArea(Item));
  }
  for (CView* Item : Items) {
    if (Item->GetExcludeFromLayout()) continue;
    const Gfx::IntRect Place = Taken.emplace_back(FindPlace(View, Item, Taken));
    if (Place != GetArea(Item)) Item->SetPosition(Place.Left, Place.Top);
  }
  MeasureContent();
}

Gfx::IntRect CFlowLayout::FindPlace(const CView* View, const CView* Item, const Obstacles& Taken) const {
  const int32_t Width = Item->GetWidth();
  const int32_t Height = Item->GetHeight();
  const auto At = [&](int32_t X, int32_t Y) { return Gfx::IntRect::FromSize(X, Y, Width, Height); };

  Gfx::IntRect Place = FromBottomRight ? At(View->GetWidth() - Width - RightMargin, View->GetHeight() - Height)
                                       : At(LeftMargin, TopMargin);
  while (const Gfx::IntRect* Other = FindOverlap(Place, Taken)) {
    const int32_t X = FromBottomRight ? Other->Left - Width - LeftwardGap : Other->Right + HGap;
    const bool Fits = FromBottomRight ? X >= 0 : X + Width <= View->GetWidth();
    Place = Fits ? At(X, Place.Top) : At(LeftMargin, Other->Bottom + VGap);
  }
  return Place;
}

void CFlowLayout::MeasureContent() {
  int32_t Top = INT32_MAX;
  int32_t Bottom = INT32_MIN;
  for (const CView* Item : mItems) {
    if (!Item->IsVisible()) break;
    Top = std::min(Top, Item->GetY());
    Bottom = std::max(Bottom, Item->GetY() + Item->GetHeight());
  }
  mContentHeight = Bottom > Top ? Bottom - Top + 2 * TopMargin : 0;
}
