#include "gui/toolkit/render/screen_transcript.h"

#include <algorithm>
#include <utility>

#include "gui/toolkit/render/compositor.h"
#include "gui/toolkit/views/element.h"
#include "platform/uefi/trace.h"

namespace {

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
    if (!Text.empty()) Texts.push_back({Area, std::move(Text)});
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
