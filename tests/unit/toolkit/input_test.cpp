/*
 * Checks how pointer and key input reaches views: hit testing, clicks, capture, key routing, the
 * focus chain and drags that fling or resize. Two probes, A at the origin and B 200 pixels to its
 * right, note what happens to them, and Happenings() returns these notes in order. A test
 * therefore reads as a series of simulated inputs, each followed by the exact notes expected since
 * the previous reading. The later tests work on the focus chain and the drag helpers directly.
 */
#include "gui/toolkit/input/drag.h"
#include "gui/toolkit/input/focus_chain.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/protocol.h"
#include "tests/host/service.h"
#include "tests/unit/toolkit/probe.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using testing::IsEmpty;

class Input : public ToolkitTest {
 protected:
  // Changes position and button between two polls.
  static void Report(int X, int Y, PointerButton Button) {
    // The button is set before the move so that the next poll sees both changes together.
    Mouse().Held = Button;
    Mouse().MoveTo(X, Y);
  }

  CFocusChain& Chain = CFocusChain::GetInstance();
  CProbe* A = Create<CProbe>(Content(), "A");
  CProbe* B = Create<CProbe>(Content(), "B", 200, 0);
};

TEST_F(Input, TheArrowAppearsOnlyOnceThePointerMoves) {
  const CView& Arrow = *CRootElement::GetInstance().GetCursorView();
  EXPECT_FALSE(Arrow.IsVisible()) << "a machine without a pointer shows no arrow";
  Mouse().MoveTo(30, 40);
  EXPECT_TRUE(Arrow.IsVisible());
  EXPECT_EQ(Arrow.GetX(), 30);
}

TEST_F(Input, ClickMovesTheFocusAndNeedsOnlyTheReleaseNearThePress) {
  Chain.FocusFirst();
  Mouse().Click(210, 20);
  // Positions are relative to the view, so x = 210 is 10 inside B. The focus moves after the
  // release and before the click; A hears of the press outside it while it still has the focus.
  EXPECT_THAT(Happenings(), ElementsAre("A focus", "B enter", "B down 10,20", "A elsewhere", "B up", "A blur",
                                        "B focus", "B click", "B enter"));
  EXPECT_EQ(CRootElement::GetInstance().GetCursorView()->GetX(), 210);

  Mouse().Drag(210, 20, 5, 5, 1);
  // Released far from the press, so B gets its up but no click.
  EXPECT_THAT(Happenings(), ElementsAre("B down 10,20", "B leave", "B drag", "B up", "A enter"));

  // Moving 20 pixels along both axes still clicks, 21 does not. Both points lie inside A, so it is
  // the distance that decides and not the edge of the view.
  for (const auto& [Slip, Clicks] : {std::pair{20, 1}, {21, 0}}) {
    Report(10, 10, PointerButton::Left);
    Report(10 + Slip, 10 + Slip, PointerButton::None);
    EXPECT_EQ(std::ranges::count(Happenings(), "A click"), Clicks) << Slip;
  }

  // A hand that shakes while it holds the button still clicks, and so does one that wanders off and comes back.
  for (const auto& Path : {std::vector{std::pair{11, 10}, {11, 11}}, {{60, 10}, {25, 22}}}) {
    Report(10, 10, PointerButton::Left);
    for (const auto& [X, Y] : Path) Report(X, Y, PointerButton::Left);
    Mouse().LetGo();
    EXPECT_EQ(std::ranges::count(Happenings(), "A click"), 1) << Path.back().first;
  }
}

TEST_F(Input, OtherButtonsAndAReleasedCaptureDoNotClick) {
  Report(10, 10, PointerButton::Middle);
  Report(10, 10, PointerButton::Right);
  Report(20, 10, PointerButton::Right);
  Report(210, 10, PointerButton::None);
  // Neither the middle nor the right button gives a down, an up or a click.
  EXPECT_THAT(Happenings(), ElementsAre("A third", "A drag", "B enter"));

  Report(5, 5, PointerButton::Left);
  // Giving up the capture sends the up at once, and the real release that follows must not turn
  // into a click.
  CApplication::GetInstance().ReleasePointerCapture();
  Report(5, 5, PointerButton::None);
  EXPECT_THAT(Happenings(), ElementsAre("A down 5,5", "A up", "B leave", "A enter"));
}

TEST_F(Input, HitTestFindsTheTopmostTargetAndPressesClimb) {
  // Reaches from 90 to 140 and so sticks out of A, which ends at 100. Until it is a hit target,
  // points on it go to whatever lies behind.
  CView* Decoration = AddView(A->GetView(), 90, 90, 50, 50);
  EXPECT_EQ(Content()->HitTest(95, 95, true), A->GetView());
  EXPECT_EQ(Content()->HitTest(120, 120, true), Content());
  Decoration->SetHitTarget(true);
  Mouse().Click(120, 120);
  // The decoration takes the press and passes it up to A. The 30,30 is relative to the decoration,
  // 120 - 90, and no click is reported.
  EXPECT_THAT(Happenings(), ElementsAre("A enter", "A down 30,30", "A up", "A enter"));

  A->GetView()->SetClipChildren(true);
  // With clipping on, the part outside A can no longer be hit.
  EXPECT_EQ(Content()->HitTest(120, 120, true), Content());
  B->GetView()->SetX(0);
  // B was created after A and therefore lies on top where they overlap.
  EXPECT_EQ(Content()->HitTest(95, 95, true), B->GetView());
  B->GetView()->SetVisible(false);
  EXPECT_EQ(Content()->HitTest(95, 95, true), Decoration);
  EXPECT_EQ(Content()->HitTest(-1, 0, true), nullptr);
}

TEST_F(Input, KeysGoToTheFocusThenItsAncestorsOrElseToTheDefaultTarget) {
  CRenderManager::GetInstance().SetDefaultKeyTarget(B->GetView());
  Keyboard().Press(u'x');
  EXPECT_THAT(Happenings(), ElementsAre("B key"));

  auto* Inner = Create<CProbe>(A->GetView(), "Inner");
  auto* Next = Create<CProbe>(Content(), "Next");
  // A probe that does not take keys still notes them, then lets them climb to its parent.
  Inner->TakesKeys = Next->TakesKeys = false;
  Chain.SetFocus(Inner->GetView());
  Keyboard().Press(u'x');
  // From now on the key starts at the entry after Inner in the chain, which is Next, and then
  // climbs to A. Inner does not see it.
  Inner->GetView()->SetKeysToNextEntry(true);
  Keyboard().Press(u'x');
  EXPECT_THAT(Happenings(), ElementsAre("Inner focus", "Inner key", "A key", "Next key", "A key"));
}

TEST_F(Input, WheelIsAnArrowKeyEvenAfterAShiftedKey) {
  Chain.FocusFirst();
  // Leaves a shift state behind that must not change the meaning of the wheel.
  Keyboard().Press(u'\t', EFI_LEFT_SHIFT_PRESSED);
  Mouse().Wheel(1);
  EXPECT_EQ(A->LastAction, InputAction::Down);
  Mouse().Wheel(-2);
  EXPECT_EQ(A->LastAction, InputAction::Up);
  // One Tab, one wheel step down and two up; a wheel move gives one key for each step.
  EXPECT_EQ(std::ranges::count(Happenings(), "A key"), 4);
}

TEST_F(Input, OnlyTheKeyCodeProtocolDropsQueuedKeys) {
  // The letters are queued before the loop runs, so they are all waiting when it next reads the
  // keyboard.
  const auto QueueThreeKeys = [] {
    for (const char16_t Letter : {u'a', u'b', u'c'}) Keyboard().Queue({SCAN_NULL, Letter});
    Settle();
    return std::ranges::count(Happenings(), "A key");
  };
  Chain.FocusFirst();
  EXPECT_EQ(QueueThreeKeys(), 3);

  // Serves keys from the same queue as the ordinary protocol, so the source is the only difference
  // between the two counts.
  static KEY_CODE_PROTOCOL KeyCodes{.ReadKey = Service<[](KEY_CODE_PROTOCOL*, KEY_RECORD* Key) {
                                      if (Keyboard().Waiting.empty()) return EFI_NOT_READY;
                                      *Key = {0, Keyboard().Waiting.front().Key.UnicodeChar, 0, EFI_KEY_STATE_EXPOSED};
                                      Keyboard().Waiting.pop_front();
                                      return EFI_SUCCESS;
                                    }>};
  InstallProtocol(gST->ConsoleInHandle, KeyCodes);
  RunInLoop([] { CApplication::GetInstance().Attach(std::make_unique<POINTER_ADAPTER>(Mouse())); });
  // The first key is delivered and the two behind it are dropped.
  EXPECT_EQ(QueueThreeKeys(), 1);
  EXPECT_EQ(CApplication::GetInstance().GetLastKey().UnicodeChar, u'a');
  // A record without a character is not passed on as a key.
  Keyboard().Press(CHAR_NULL);
  EXPECT_THAT(Happenings(), IsEmpty());
}

TEST_F(Input, FocusChainSkipsDisabledEntriesAndRelinksRuns) {
  CView* const C = Create<CProbe>(Content(), "C")->GetView();
  CView* const Later[] = {AddView(Content(), 0, 0, 1, 1), AddView(Content(), 0, 0, 1, 1)};
  // Moves the focus along as it goes, since Next is relative to the focused entry. It ends because
  // Next finds nothing after the last enabled entry.
  const auto Walk = [this] {
    std::vector<CView*> Order;
    for (CView* View = Chain.Find(FocusTarget::OldestEnabled); View; View = Chain.Find(FocusTarget::Next)) {
      Chain.SetFocus(Order.emplace_back(View));
    }
    return Order;
  };

  // B is already in the chain; this disables it in place, giving A, the two later views, B and C.
  Chain.AddEntry(B->GetView(), false);
  Chain.InsertAfter(A->GetView(), Later);
  EXPECT_THAT(Walk(), ElementsAre(A->GetView(), Later[0], Later[1], C));
  Chain.SetFocus(B->GetView());
  // The walk ended on C, and asking for the disabled B does not take the focus from it.
  EXPECT_EQ(Chain.GetFocusedView(), C);
  EXPECT_EQ(Chain.Find(FocusTarget::Previous), Later[1]);

  Chain.ReorderRun(std::array{Later[1], A->GetView(), Later[0]});
  EXPECT_THAT(Walk(), ElementsAre(Later[1], A->GetView(), Later[0], C));
  // Takes out Later[0] behind A, while removing C from its parent drops C from the chain without a
  // call.
  Chain.RemoveRun(A->GetView(), std::array{Later[0]});
  C->RemoveFromParent();
  EXPECT_THAT(Walk(), ElementsAre(Later[1], A->GetView()));
  // Unlike the walk, Newest also finds a disabled entry.
  EXPECT_EQ(Chain.Find(FocusTarget::Newest), B->GetView());
}

TEST_F(Input, LosingTheFocusMayRebuildTheChain) {
  Chain.FocusFirst();
  A->Trigger = "blur";
  // Runs while SetFocus is still moving from A to B, and throws away the links it started from. B
  // must still get the focus exactly once.
  A->Reaction = [this] {
    Chain.Clear();
    Chain.AddEntry(B->GetView(), true);
  };
  Chain.SetFocus(B->GetView());
  EXPECT_THAT(Happenings(), ElementsAre("A focus", "A blur", "B focus"));
}

TEST_F(Input, ReleasedDragsFlingOnlyWhenLongAndStopAtLimitsAndSteps) {
  CView* View = A->GetView();
  CKineticScroller Scroller(View, DragAxes::X);
  // Returns where the view rests after a drag and a possible fling. The pointer also moves down by
  // one pixel a step, which the scroller limited to X has to ignore.
  const auto Drag = [&](int Distance, int Steps) {
    View->SetX(0);
    Mouse().MoveTo(10, 10);
    Scroller.Begin();
    Settle(20ms);
    for (int Step = 1; Step <= Steps; ++Step) Mouse().MoveTo(10 + Distance * Step / Steps, 10 + Step);
    Scroller.End();
    Settle(2s);
    return View->GetX();
  };

  // Four steps over 100 pixels or five over 10 end where the pointer let go.
  EXPECT_EQ(Drag(100, 4), 100);
  EXPECT_EQ(Drag(10, 5), 10);
  // A fling adds 800 * 800 / (2 * 1400) = 228 pixels to the 100 dragged, so 248 to 408 is
  // accepted.
  EXPECT_NEAR(Drag(100, 5), 100 + 800 * 800 / (2 * 1400), 80);
  Scroller.StepX = 75;
  EXPECT_EQ(Drag(100, 5) % 75, 0);
  Scroller.Mover.LimitsX = {-1, 150};
  EXPECT_EQ(Drag(100, 5), 150);
  // -1 is no multiple of 75; the limit goes before the step.
  EXPECT_EQ(Drag(-10, 2), -1);
  EXPECT_EQ(View->GetY(), 0);

  // A release that follows no press must not fling on the last drag's samples.
  Drag(100, 5);
  View->SetX(0);
  Scroller.End();
  Settle(1s);
  EXPECT_EQ(View->GetX(), 0);
}

TEST_F(Input, ResizerKeepsToItsLimitsAndEndsWithTheCapture) {
  CDragResizer Resizer(A->GetView());
  Resizer.LimitsX.Minimum = 40;
  Mouse().MoveTo(90, 90);
  Resizer.Begin();
  Mouse().MoveTo(0, 120);
  CApplication::GetInstance().ReleasePointerCapture();
  Mouse().MoveTo(300, 300);
  // The width would be 100 - 90 = 10 and is held at 40; the height grows by 30 to 130. The move to
  // 300 comes after the capture is gone and changes nothing.
  EXPECT_EQ(A->GetView()->GetBounds(), (Gfx::IntRect{0, 0, 40, 130}));
}

}  // namespace
