#include <random>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/box_blur.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/text/text_element.h"
#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/views/root_element.h"
#include "tests/support/gui.h"

namespace {

using namespace Host;
using Gfx::IntRect;
using testing::ElementsAre;

constexpr Gfx::ColorMatrix Inverted{-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0};

class Composition : public ToolkitTest {
 protected:
  Composition() {
    Content()->SetBackgroundColour(Gfx::Black);
    Settle();
  }

  static uint32_t PixelAt(int X, int Y) {
    Settle(25ms);
    return Screen().At(X, Y);
  }

  CRenderManager& Renderer = CRenderManager::GetInstance();
};

TEST_F(Composition, DirtyRectanglesMergeOnceAndOverflowToTheScreen) {
  for (int Index = 0; Index < 4; ++Index) Renderer.AddDirtyRect(IntRect::FromSize(Index * 20, 0, 10, 10));
  Renderer.AddDirtyRect(IntRect::FromSize(-500, 0, 100, 10));
  Renderer.AddDirtyRect({25, 5, 45, 2000});
  EXPECT_THAT(std::vector(Renderer.GetDirtyRects().begin(), Renderer.GetDirtyRects().end()),
              ElementsAre(IntRect{0, 0, 10, 10}, IntRect{20, 0, 50, 768}, IntRect{}, IntRect{60, 0, 70, 10}));

  for (int Index = 4; Index < 40; ++Index) Renderer.AddDirtyRect(IntRect::FromSize(Index * 20, 0, 10, 10));
  EXPECT_EQ(Renderer.GetDirtyRects().size(), 40u);
  Renderer.AddDirtyRect(IntRect::FromSize(900, 0, 10, 10));
  ASSERT_EQ(Renderer.GetDirtyRects().size(), 1u);
  EXPECT_EQ(Renderer.GetDirtyRects()[0], Content()->GetBounds());
}

TEST_F(Composition, BlitsOnlyWhatChangedAndNothingWhenIdle) {
  CView* View = AddView(Content(), 10, 10, 20, 30, Gfx::White);
  Screen().PixelsWritten = 0;
  Settle(1s);
  EXPECT_EQ(std::exchange(Screen().PixelsWritten, 0), 20u * 30);
  View->SetX(100);
  Settle(1s);
  EXPECT_EQ(std::exchange(Screen().PixelsWritten, 0), 2u * 20 * 30);
  Settle(1s);
  EXPECT_EQ(Screen().PixelsWritten, 0u);
}

TEST_F(Composition, AlphaClippingRotationLayersAndFilters) {
  CView* Parent = AddView(Content(), 100, 100, 50, 50);
  CView* Child = AddView(Parent, 0, 0, 100, 20, Gfx::White);
  Parent->SetAlpha(127);
  Child->SetAlpha(127);
  EXPECT_EQ(PixelAt(180, 110), 0x3F3F3Fu);
  Parent->SetLayerMode(true);
  EXPECT_EQ(PixelAt(110, 110), 0x3F3F3Fu);
  Parent->SetLayerMode(false);
  Parent->SetClipChildren(true);
  EXPECT_EQ(PixelAt(180, 110), 0u);

  Parent->SetClipChildren(false);
  Parent->SetRotationAngle(90);
  EXPECT_EQ(PixelAt(90, 180), 0x3F3F3Fu);
  EXPECT_EQ(PixelAt(110, 110), 0u);

  Content()->SetColorMatrix(Inverted);
  Content()->SetUseColorMatrix(true);
  EXPECT_EQ(PixelAt(0, 0), 0xFFFFFFu);
}

TEST_F(Composition, HiddenAndOffScreenViewsGiveBackTheirCaches) {
  CView* Parent = AddView(Content(), -10, 0, 15, 10, Gfx::White);
  CView* Child = AddView(Parent, 20, 0, 10, 10, Gfx::White);
  EXPECT_EQ(PixelAt(12, 5), 0xFFFFFFu);
  for (const auto& Toggle :
       {+[](CView*View, bool On) { View->SetVisible(On); }, +[](CView*View, bool On) { View->SetX(On ? -10 : -16); }}) {
    Toggle(Parent, false);
    EXPECT_EQ(PixelAt(12, 5), 0u);
    EXPECT_FALSE(Child->GetCacheBitmap());
    Toggle(Parent, true);
    EXPECT_EQ(PixelAt(12, 5), 0xFFFFFFu);
  }
}

TEST_F(Composition, SavedScreenComesBack) {
  CScreen::GetInstance().RestoreScreen();
  AddView(Content(), 0, 0, 10, 10, Gfx::White);
  Settle();
  const auto Before = Screen().Pixels;
  CScreen::GetInstance().SaveScreen();
  CScreen::GetInstance().Clear();
  CScreen::GetInstance().RestoreScreen();
  EXPECT_TRUE(Screen().Pixels == Before);
}

TEST(BoxBlur, AveragesTwentyOnePixelsAndRepeatsTheEdges) {
  Gfx::Bitmap Picture;
  Picture.Allocate(15, 2);
  Picture.Row(0)[0] = Picture.Row(1)[0] = Gfx::Argb(0xFF, 210, 21, 0);
  BoxBlurPixels(Picture);
  EXPECT_EQ(Picture.At(0, 0), Gfx::Argb(0xFF, 110, 11, 0));
  EXPECT_EQ(Picture.At(10, 1), Gfx::Argb(0xFF, 10, 1, 0));
  EXPECT_EQ(Picture.At(11, 1), Gfx::Black);
}

// Changes a random tree at random. The parameter is the seed.
class RandomChanges : public testing::TestWithParam<int> {
 protected:
  static constexpr int Width = 160;
  static constexpr int Height = 120;

  int Pick(int Low, int High) { return std::uniform_int_distribution(Low, High)(mRandom); }
  bool OneIn(int Count) { return Pick(1, Count) == 1; }
  uint32_t PickColour() { return static_cast<uint32_t>(mRandom()) | (OneIn(2) ? Gfx::Black : 0); }

  CView* PickView() {
    std::erase_if(mViews, [](const Weak<CView>& View) { return !View; });
    return mViews.empty() ? nullptr : mViews[Pick(0, mViews.size() - 1)].Get();
  }

  void Add() {
    CView* Parent = OneIn(3) ? nullptr : PickView();
    if (!Parent) Parent = CRootElement::GetInstance().GetView();
    auto* Text = OneIn(4) ? Create<CTextElement>(Parent) : nullptr;
    CView* View = Text ? Text->GetView() : CView::Create(Parent);
    mViews.emplace_back(View);
    View->SetPosition(Pick(-20, 70), Pick(-20, 50));
    View->SetSize(Pick(5, 110), Pick(5, 90));
    if (Text) Text->SetText(u"Some words");
    if (!OneIn(4)) View->SetBackgroundColour(PickColour());
  }

  void Change() {
    CView* View = PickView();
    if (!View || (mViews.size() < 14 && OneIn(3))) return Add();
    switch (Pick(0, 17)) {
      case 0: return View->SetX(Pick(-100, 170));
      case 1: return View->SetPosition(Pick(-20, 70), Pick(-20, 50));
      case 2: return View->SetWidth(OneIn(3) ? View->GetWidth() : Pick(-2, 170));
      case 3: return View->SetHeight(Pick(0, 130));
      case 4: return View->SetVisible(!OneIn(3));
      case 5: return View->SetAlpha(OneIn(2) ? 255 : Pick(0, 255));
      case 6: return View->SetBackgroundColour(OneIn(4) ? 0 : PickColour());
      case 7: return View->SetRotationAngle(OneIn(2) ? 0 : Pick(-180, 180));
      case 8: return OneIn(2) ? View->SetRotationPivotX(Pick(0, 50)) : View->SetRotationPivotY(Pick(0, 50));
      case 9: return View->SetClipChildren(OneIn(2));
      case 10: return OneIn(2) ? View->BringToFront() : View->SendToBack();
      case 11: return View->RemoveFromParent();
      case 12: return View->SetLayerMode(OneIn(3));
      case 13: return View->SetBlurBehind(OneIn(8));
      case 14: return View->SetColorMatrix(Inverted), View->SetUseColorMatrix(OneIn(2));
      case 15: return View->SetVerticalAlignment(static_cast<Alignment>(Pick(0, 3)));
      case 16: return View->SetScale(OneIn(2) ? 1.0f : 1.5f);
      default:
        if (CView* Parent = PickView(); Parent != View && !Parent->IsInside(View)) Parent->AppendChild(View);
    }
  }

  static std::vector<uint32_t> Repaint() {
    CApplication::GetInstance().DispatchEvent(LoopEvent::Layout);
    CApplication::GetInstance().DispatchEvent(LoopEvent::Paint);
    return Screen().Pixels;
  }

 private:
  std::mt19937 mRandom{static_cast<uint32_t>(GetParam())};
  std::vector<Weak<CView>> mViews;
};

TEST_P(RandomChanges, IncrementalScreenEqualsAFullRepaint) {
  Screen().OfferModes({{Width, Height}});
  StartBareToolkit();
  CView* Desktop = CRootElement::GetInstance().GetDesktopView();
  for (int Round = 0; Round < 400; ++Round) {
    // Several frames go by between checks, so that stale caches and layers get the chance to build up.
    std::vector<uint32_t> Incremental;
    for (int Frame = Pick(1, 3); Frame > 0; --Frame) {
      for (int Count = Pick(1, 3); Count > 0; --Count) Change();
      Incremental = Repaint();
    }
    Desktop->ReleaseCaches();
    ASSERT_TRUE(Repaint() == Incremental) << "round " << Round;
  }
  StopToolkit();
}

INSTANTIATE_TEST_SUITE_P(Composition, RandomChanges, testing::Range(0, 4));

}  // namespace
