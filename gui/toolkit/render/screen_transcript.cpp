#include "gui/toolkit/render/screen_transcript.h"

#include <algorithm>
#include <utility>

#include "gui/toolkit/render/compositor.h"
#include "gui/toolkit/views/element.h"
#include "platform/uefi/trace.h"

namespace {

// The box of a text is its own view and those around it as far as the control that it belongs to: a text that a button
// clips is cut, while a row that a list has scrolled half out of sight is not.
bool FitsItsBox(const CView& View, const CElement& Element) {
  const Gfx::IntRect Bounds = View.GetBounds();
  const Gfx::IntRect Extent = Element.GetTextExtent();
  if (Extent.IsEmpty()) return true;
  Gfx::IntRect Box = Bounds;
  for (const CView* Around = View.GetParent(); Around; Around = Around->GetParent()) {
    Box = Box.Intersection(Around->GetBounds());
    if (Around->GetElement() && Around->GetElement()->AsControl()) break;
  }
  // The advances that measure a line hold the side bearings of its end glyphs, about a pixel of nothing.
  const Gfx::IntRect Ink{Extent.Left + 1, Extent.Top, std::max(Extent.Left + 1, Extent.Right - 1), Extent.Bottom};
  return Box.Contains(Ink.Offset(Bounds.Left, Bounds.Top));
}

void Collect(const CView& View, Gfx::IntRect Clip, std::vector<ShownText>& Texts) {
  if (!View.IsVisible() || !View.IsOnScreen()) return;
  const Gfx::IntRect Area = View.GetBounds().Intersection(Clip);
  if (CCompositor::IsSolid(View)) {
    std::erase_if(Texts, [&Area](const ShownText& Below) { return Area.Contains(Below.Area); });
  }
  if (View.GetElement() && !Area.IsEmpty()) {
    std::u16string Text = View.GetElement()->GetShownText();
    std::ranges::replace_if(
        Text, [](char16_t Character) { return Character < u' '; }, u' ');
    if (!Text.empty()) Texts.push_back({Area, std::move(Text), FitsItsBox(View, *View.GetElement())});
  }
  if (View.GetClipChildren()) Clip = Area;
  if (Clip.IsEmpty()) return;
  for (const CView* Child : View.Children()) Collect(*Child, Clip, Texts);
}

void TraceMissing(char16_t Sign, const std::vector<ShownText>& Texts, const std::vector<ShownText>& From) {
  for (const ShownText& Item : Texts) {
    if (std::ranges::find(From, Item) != From.end()) continue;
    const Gfx::IntRect& Area = Item.Area;
    Trace("screen: %c %d,%d,%d,%d %s", Sign, Area.Left, Area.Top, Area.Width(), Area.Height(), Item.Text);
    if (Sign == u'+' && !Item.Fits)
      Trace("screen: cut %d,%d,%d,%d %s", Area.Left, Area.Top, Area.Width(), Area.Height(), Item.Text);
  }
}

}  // namespace

std::vector<ShownText> CollectShownTexts(const CView* Root) {
  std::vector<ShownText> Texts;
  if (!Root) return Texts;
  const CView* Top = Root;
  while (Top->GetParent()) Top = Top->GetParent();
  Collect(*Root, Top->GetBounds(), Texts);
  return Texts;
}

std::u16string DescribeView(const CView* View) {
  std::u16string Line;
  for (const ShownText& Item : CollectShownTexts(View)) Line += (Line.empty() ? u"" : u" | ") + Item.Text;
  return Line;
}

void CScreenTranscript::Update(const CView* Root, const CView* Focused) {
  std::vector<ShownText> Texts = CollectShownTexts(Root);
  std::u16string Focus = DescribeView(Focused);
  const bool TransitionEnded = std::exchange(mMoving, false);
  if (Texts == mTexts && Focus == mFocus && !TransitionEnded) return;

  TraceMissing(u'-', mTexts, Texts);
  TraceMissing(u'+', Texts, mTexts);
  if (Focus != mFocus) Trace("screen: focus %s", Focus);
  Trace("screen: end");
  mTexts = std::move(Texts);
  mFocus = std::move(Focus);
}

void CScreenTranscript::NoteMotion() {
  if (!std::exchange(mMoving, true)) Trace("screen: moving");
}
