#include "gui/toolkit/controls/pictures/image_item.h"

#include "gui/toolkit/render/screen.h"

namespace {

// A centred label leaves this much out of the picture's width.
constexpr int32_t RightEdge = 3;
// Where a label goes on an axis that its style leaves out.
constexpr int32_t Unplaced = -1;

}  // namespace

void CImageItem::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  if (BackgroundColour.Normal != 0) mImageView->SetBackgroundColour(BackgroundColour.Normal);
}

void CImageItem::RefreshVisualState() {
  if (GetState() == ITEM_STATE_GRAYED) {
    ShowImage(mImageView, Image.Disabled);
  } else if (mHovered) {
    ShowImage(mOverlayView, Image.Hover);
  } else {
    ShowImage(mImageView, Image.Normal);
  }
}

CLabeledImage::CLabeledImage(CView* Parent) : CImageItem(Parent), Label(Create<CTextElement>(mImageView)) {
  Label->FontSize = ScaleY(Theme::ImageLabelFontSize);
  Label->GetView()->SetFitBoth(true);
  Label->GetView()->SetForegroundColour(Theme::Text);
}

void CLabeledImage::ApplyProperties(const PropertyList& Properties) {
  CImageItem::ApplyProperties(Properties);
  Properties.Read(Prop::LabelX, mLabelX);
  Properties.Read(Prop::LabelY, mLabelY);
  ApplyFont(Label);
}

void CLabeledImage::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  if (!GetValue()) return;
  Label->SetText(GetValue().Text());

  CView* View = Label->GetView();
  if (mLabelX || mLabelY) return View->SetPosition(mLabelX.value_or(Unplaced), mLabelY.value_or(Unplaced));
  View->SetPosition((ContentView->GetWidth() - RightEdge) / 2 - View->GetWidth() / 2,
                    ContentView->GetHeight() / 2 - View->GetHeight() / 2);
}
