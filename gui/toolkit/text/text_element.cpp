#include "gui/toolkit/text/text_element.h"

#include "gui/toolkit/text/fonts.h"

namespace {

// Room above and below the lines of a view that is sized to them.
constexpr int32_t FitPadding = 4;
// How much of the glow's width is solid before its blur begins.
constexpr int32_t GlowCore = 2;

}  // namespace

// The view starts with its parent's foreground colour, which is the text's until the owner sets another.
CTextElement::CTextElement(CView* Parent) : CElement(Parent) {}

void CTextElement::SetText(std::u16string_view Text) {
  if (Text.empty() && mText.empty()) return;
  mText = Text;
  mLayout.SetText(mText);
  FitView();
  GetView()->RequestRender();
}

std::u16string CTextElement::GetShownText() const { return std::u16string(Secret ? u"" : mLayout.GetDisplayText()); }

Gfx::Rect CTextElement::GetTextArea(int32_t Width, int32_t Height) const {
  return Gfx::Rect::FromSize(LeftOffset + MarginX, MarginY, Width - 2 * MarginX - RightInset, Height - 2 * MarginY);
}

void CTextElement::PrepareLayout(const Gfx::Rect& Area) {
  mLayout.Area = Area;
  mLayout.Brush = {.Color = GetView()->GetForegroundColour(),
                   .Blur = {static_cast<float>(BlurRadius), GetView()->GetGlowBlur()},
                   .Typeface = FindTypeface(FontKey),
                   .TextSize = FontSize > 0 ? static_cast<float>(FontSize) : Gfx::DefaultTextSize};
  mLayout.LineScale = LineScale;
  mLayout.LineGap = LineGap;
  mLayout.MultiLine = MultiLine;
  mLayout.WordWrap = WordWrap;
  mLayout.Columns = Columns;
  mLayout.VerticalAlignment = mText.empty() ? Alignment::Start : VerticalAlignment;
  mLayout.Caret = CaretShown ? std::optional(mText.empty() ? 0 : CaretIndex) : std::nullopt;
}

int32_t CTextElement::GetGlowExtra() const { return GetView()->GetPaintGlow() ? 2 * GlowWidth : 0; }

int32_t CTextElement::MeasureWidth() {
  int32_t Width = mLayout.MeasureText();
  if (!Columns.empty()) {
    mLayout.Arrange();
    Width = 0;
    for (const CTextLayout::Line& Row : mLayout.GetLines()) Width = std::max(Width, mLayout.MeasureLine(Row));
  }
  return Width + 2 * MarginX - RightInset + GetGlowExtra();
}

int32_t CTextElement::MeasureHeight() const {
  return static_cast<int32_t>(mLayout.GetTextHeight()) + 2 * MarginY + FitPadding + GetGlowExtra();
}

void CTextElement::FitView() {
  CView* View = GetView();
  if (View->GetFitBoth()) {
    const CView* Room = View->GetParent() ? View->GetParent() : View;
    PrepareLayout(GetTextArea(Room->GetWidth(), Room->GetHeight()));
    const int32_t Width = MeasureWidth();
    View->SetHeight(MeasureHeight());
    View->SetWidth(Width);
  } else if (View->GetFitHeight()) {
    PrepareLayout(GetTextArea(View->GetWidth() + 2 * MarginX, View->GetHeight()));
    View->SetHeight(MeasureHeight());
  } else if (View->GetFitWidth()) {
    PrepareLayout({});
    View->SetWidth(MeasureWidth());
  }
}

const CTextLayout& CTextElement::GetLayout() {
  const int32_t ViewWidth = GetView()->GetWidth();
  PrepareLayout(GetTextArea(ViewWidth, GetView()->GetHeight()));
  if (!mText.empty() && (HorizontalAlignment == Alignment::Centre || HorizontalAlignment == Alignment::End)) {
    const int32_t Width = mLayout.MeasureText();
    const int32_t Left = HorizontalAlignment == Alignment::Centre ? ViewWidth / 2 - Width / 2 : ViewWidth - Width;
    mLayout.Area.Left = static_cast<float>(Left);
    // The margins do not count here, so they must not break the line either.
    mLayout.Area.Right = std::max(mLayout.Area.Right, static_cast<float>(std::min(Left + Width, ViewWidth)));
  }
  mLayout.Arrange();
  return mLayout;
}

// The lines as laid out, each as wide as its advances and as high as the text size (the font's ascent and descent
// reach beyond that, for accents that few texts have), and below them the lines that the text has left, were there
// room.
Gfx::IntRect CTextElement::MeasureExtent() const {
  const auto Lines = mLayout.GetLines();
  if (mText.empty() || Lines.empty()) return {};
  const Gfx::FontMetrics Font = Gfx::MeasureFont(mLayout.Brush);
  const float Scale = Font.Descent > Font.Ascent ? mLayout.Brush.TextSize / (Font.Descent - Font.Ascent) : 0;
  Gfx::Rect Extent;
  for (const CTextLayout::Line& Row : Lines) {
    const float Left = mLayout.Area.Left, Baseline = static_cast<float>(Row.Baseline);
    const auto Width = static_cast<float>(mLayout.MeasureLine(Row));
    Extent = Extent.Union(Gfx::Rect::FromEdges(Left, Baseline + Font.Ascent * Scale, Left + std::max(Width, 1.0f),
                                               Baseline + Font.Descent * Scale));
  }
  if (Lines.back().Next < mLayout.GetDisplayText().size()) {
    Extent.Bottom += mLayout.GetLineHeight() * static_cast<float>(mLayout.CountLines() - Lines.size());
    Extent.Bottom = std::max(Extent.Bottom, mLayout.Area.Bottom + 1);
  }
  return Gfx::Round(Extent);
}

void CTextElement::Paint(Gfx::Canvas& Canvas) {
  const CTextLayout& Layout = GetLayout();
  mTextExtent = Secret ? Gfx::IntRect{} : MeasureExtent();
  if (GetView()->GetPaintGlow() && !mText.empty()) PaintGlow(Canvas);
  Layout.Draw(Canvas);
}

void CTextElement::PaintGlow(Gfx::Canvas& Canvas) const {
  const auto Radius = static_cast<float>(GlowWidth - GlowCore);
  CTextLayout Glow = mLayout;
  Glow.Area = Glow.Area.Offset(Radius, Radius);
  Glow.Brush.Color = GlowColour;
  Glow.Brush.Blur = {Radius};
  Glow.Arrange();
  Glow.Draw(Canvas);
}
