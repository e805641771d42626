// One screen with what the toolkit's core can draw, and two cards that trace the input they get.
#include "gui/toolkit/loop/animation.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/loop/clock.h"
#include "gui/toolkit/loop/timers.h"
#include "gui/toolkit/text/text_element.h"
#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/image_ids.h"

namespace {

// Returns the view it was given, so that callers can create, place and adjust one in a single
// expression.
CView* Place(CView* View, int32_t X, int32_t Y, int32_t Width, int32_t Height, uint32_t Colour = 0) {
  View->SetPosition(X, Y);
  View->SetSize(Width, Height);
  View->SetBackgroundColour(Colour);
  return View;
}

// The height passed to Place is 0 because the view is set to fit its text. Callers adjust colour,
// blur or glow through the returned element.
CTextElement* AddText(CView* Parent, int32_t X, int32_t Y, int32_t Width, std::u16string_view Words,
                      int32_t Size = 24) {
  auto* Text = Create<CTextElement>(Parent);
  Text->FontSize = Size;
  Text->GetView()->SetForegroundColour(Theme::Text);
  Text->GetView()->SetFitHeight(true);
  Place(Text->GetView(), X, Y, Width, 0);
  Text->SetText(Words);
  return Text;
}

// Only turns image drawing on. The caller names the image, by path or by resource, on the returned
// view.
CView* AddPicture(CView* Parent, int32_t X, int32_t Y) {
  CView* View = Place(CView::Create(Parent), X, Y, 64, 64);
  View->SetDrawImage(true);
  return View;
}

// Blurs the page until a key is pressed, while a timer counts and a marker slides.
class CFrostedDialog : public CElement, CAnimationListener {
 public:
  explicit CFrostedDialog(CView* Parent) : CElement(Parent) {
    // Centred on a 1024 x 768 page: 312 + 400 + 312 = 1024 and 284 + 200 + 284 = 768.
    Place(GetView(), 312, 284, 400, 200, Theme::Scrim)->SetBlurBehind(true);
    // Started in the constructor's body, when the marker that each step moves already exists.
    mSlide.Start();
  }

  // Whatever the key, ends the modal loop that CCard::RunDialog is waiting in. Removing the dialog
  // is left to that method.
  bool OnKey(InputAction) override {
    CApplication::GetInstance().EndModal();
    return true;
  }

 private:
  // At the far end the marker, 140 wide, reaches from 240 to 380 and so stays within the dialog's
  // 400.
  void OnAnimationStep(uint32_t, double Fraction) override { mMarker->GetView()->SetX(Interpolate(0, 240, Fraction)); }
  void OnAnimationEnd(uint32_t) override { mMarker->SetText(u"Arrived"); }

  // Members are initialised in the order of declaration, after the base class that provides
  // GetView(). Keep both texts above the animation and the timer, whose callbacks use them.
  CTextElement* const mCounter = AddText(GetView(), 24, 24, 300, u"Waiting");
  CTextElement* const mMarker = AddText(GetView(), 0, 120, 140, u"Sliding");
  CAnimation mSlide{GetView(), this, 400};
  const TimerHandle mTimer = CTimerManager::GetInstance().AddCallbackTimer(GetView(), 5, [this] {
    // The timer goes on firing, so the check keeps it from setting the same text again at each
    // tick.
    if (mCounter->GetText() != u"Ticked") mCounter->SetText(u"Ticked");
  });
};

// A focusable card that traces its clicks and keys. Enter opens the frosted dialog and Escape asks
// the application to exit, which ends the Run call in TestMain.
class CCard : public CElement {
 public:
  CCard(CView* Parent, int32_t X, std::u16string_view Name) : CElement(Parent), mName(Name) {
    Place(GetView(), X, 600, 240, 96, Theme::Band)->SetHitTarget(true);
    AddText(GetView(), 16, 32, 200, Name);
    CApplication::GetInstance().AddFocusEntry(GetView(), true);
  }

  void OnFocusGained() override { GetView()->SetBackgroundColour(Theme::RowFocus); }
  void OnFocusLost() override { GetView()->SetBackgroundColour(Theme::Band); }
  void OnClick(const PointerEvent& Event) override { Trace("showcase: %s click %d,%d", mName, Event.X, Event.Y); }
  // Reports every key as handled, including those that it only traces.
  bool OnKey(InputAction Action) override {
    Trace("showcase: %s key %u", mName, Action);
    // Does not return until the dialog has closed, so a modal loop runs inside this key handler.
    if (Action == InputAction::Enter) RunDialog();
    if (Action == InputAction::Escape) CApplication::GetInstance().RequestExit();
    return true;
  }

 private:
  void RunDialog() {
    CApplication& Application = CApplication::GetInstance();
    // The dialog becomes a child of the card's parent, not of the card: it is larger than the
    // card, and its position is meant for the page.
    CView* Dialog = Create<CFrostedDialog>(GetView()->GetParent())->GetView();
    // The dialog is registered before it is given the focus, and has the focus before the modal
    // loop starts, so that the next key reaches its OnKey and can end the loop.
    Application.AddFocusEntry(Dialog, true);
    Application.SetFocus(Dialog);
    Application.RunModal();
    Dialog->RemoveFromParent();
    // Gives the focus back to the card that opened the dialog, whose view has just been removed.
    Application.SetFocus(GetView());
  }

  // A copy of its own, since the constructor receives only a view of the text and the traces need
  // it later.
  const std::u16string mName;
};

void AddTexts(CView* Page) {
  AddText(Page, 48, 32, 440, u"Latin: Größe, année, 45 °C \u2191\u2193");
  AddText(Page, 48, 72, 440, u"Кириллица: Настройки");
  AddText(Page, 48, 112, 440, u"简体中文 日本語 한국어");
  // The escape sequences are part of the string and change the colour midway. At 260 wide the text
  // has to wrap, which shows whether the colour carries over to the next line.
  AddText(Page, 48, 168, 260, u"Text wraps at words and \x1B[;44;mkeeps its colour \x1B[;45;macross the lines.", 18);
  AddText(Page, 560, 32, 400, u"Blurred text", 32)->BlurRadius = 4;
  CTextElement* Glowing = AddText(Page, 560, 96, 400, u"Glowing text", 32);
  Glowing->GlowColour = Theme::Accent;
  Glowing->GetView()->SetPaintGlow(true);
}

void AddViews(CView* Page) {
  // A white band from x 48 to 448, created first so that the three pictures and the
  // half-transparent blue square overlap it. What shows through them is then visible.
  Place(CView::Create(Page), 48, 320, 400, 32, Theme::White);
  AddPicture(Page, 64, 304)->SetImagePath("file://half_red.png");
  AddPicture(Page, 160, 304)->SetImagePath("file://corrupt.png");
  AddPicture(Page, 256, 304)->SetImagePath("file://missing.png");
  AddPicture(Page, 64, 400)->SetImageResource(Img::CursorHand);

  Place(CView::Create(Page), 352, 304, 64, 64, 0xFF0000FF)->SetAlpha(128);

  // The label is a child of the turned view, so that it turns along with it.
  CView* Turned = Place(CView::Create(Page), 640, 320, 200, 48, Theme::Accent);
  AddText(Turned, 16, 8, 180, u"Rotated")->GetView()->SetForegroundColour(Theme::Black);
  Turned->SetRotationAngle(30);
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  auto* Output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  auto* Pointer = LocateProtocol<GUI_POINTER_PROTOCOL>();
  if (!Output || !Pointer) return EFI_NOT_FOUND;
  // Read just before the toolkit starts, so the traced time leaves out the protocol lookups.
  const uint64_t Start = GetMilliseconds();
  if (const EFI_STATUS Status = StartToolkit(*Output, *Pointer); EFI_ERROR(Status)) return Status;
  Trace("showcase: started in %u ms", GetMilliseconds() - Start);

  CView* Page = CRootElement::GetInstance().GetView();
  Page->SetBackgroundColour(Theme::Black);
  AddTexts(Page);
  AddViews(Page);
  // Each card registers itself for the focus as it is created, so both must exist before
  // FocusFirst. The first spans x 48 to 288, which leaves a gap of 32 before the second.
  Create<CCard>(Page, 48, u"First");
  Create<CCard>(Page, 320, u"Second");
  CApplication::GetInstance().FocusFirst();
  // Blocks until a card's Escape requests the exit. Only then is the toolkit stopped.
  CApplication::GetInstance().Run();
  StopToolkit();
  Trace("showcase: stopped");
  return EFI_SUCCESS;
}
