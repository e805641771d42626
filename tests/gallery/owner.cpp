/*
 * Binds controls to layout properties and values, records the events they report, and answers the
 * page services they call. Control callbacks and page services are plain functions without an
 * owner argument, so they reach the live `Owner` through one file-level pointer. An event runs
 * from the callback in `Bind` to `Receive`, which records it, may write its value back into the
 * control, and then passes it to `OnEvent`. The range error runs a modal loop inside that path and
 * afterwards restores the focus chain it had cleared.
 */
#include "tests/gallery/owner.h"

#include "gui/toolkit/containers/dialog_container.h"
#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/controls/text/label.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/values/value_converter.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/trace.h"

namespace Gallery {
namespace {

// Null while no owner lives. There is room for one: a newer owner takes the pointer over, and
// destroying either clears it.
Owner* gOwner;

// A number shows only when there is neither text nor order: the order 2, 0, 1 gives "2 0 1", and
// the number 5 alone gives "5".
std::string Describe(const ControlValue& Value) {
  if (!Value) return "none";
  if (const EFI_TIME* Time = Value.Time()) {
    return Narrow(CValueConverter::TimeToText(*Time, VALUE_DATE) + u' ' +
                  CValueConverter::TimeToText(*Time, VALUE_TIME));
  }
  std::u16string Text(Value.Text());
  for (const uint16_t Id : Value.Order()) Text += (Text.empty() ? u"" : u" ") + FormatDecimal(Id);
  return Narrow(Text.empty() ? FormatDecimal(Value.Number()) : Text);
}

}  // namespace

// `First` is a copy, so extending a shared style leaves it unchanged.
Style operator+(Style First, const Style& Second) {
  First.insert(First.end(), Second.begin(), Second.end());
  return First;
}

Style At(int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  return {Prop::X(X), Prop::Y(Y), Prop::Width(Width), Prop::Height(Height)};
}

Binding Caption(std::u16string Text) { return {VALUE_TEXT, std::move(Text)}; }
Binding Pressable(std::u16string Text) { return {VALUE_TEXT, std::move(Text), {}, true}; }
Binding Number(VALUE_TYPE Type, uint64_t Value, NUMERIC_RANGE Range) { return {Type, Value, Range, true}; }
Binding Switch(bool On) { return {VALUE_CHECKBOX, On, {}, true}; }

Binding Choice(size_t Count, size_t Selected) {
  OPTION_LIST List;
  for (size_t Index = 0; Index < Count; ++Index) List.Options.push_back(u"Option " + FormatDecimal(Index));
  return {VALUE_OPTION, Selected, List, true};
}

Owner::Owner() { gOwner = this; }
Owner::~Owner() { gOwner = nullptr; }

void Owner::Bind(CControl* Control, const Style& Properties, Binding Bound) {
  PropertyList Scaled;
  for (const NODE_PROPERTY& Property : Properties) Scaled.Append(Property.Scaled(gScreenScaleX, gScreenScaleY));
  // The control is its own user data, because the `void*` that comes back is cast to `CControl*`.
  Control->SetUserData(Control);
  Control->ApplyProperties(Scaled);
  // The owner is looked up when the event comes, so events of a control that outlives it are
  // dropped.
  Control->SetCallback([](void* Sender, ControlEvent& Event) {
    if (gOwner) gOwner->Receive(static_cast<CControl*>(Sender), Event);
  });
  Control->SetFormat(std::move(Bound.Format));
  Control->SetValueType(Bound.Type);
  if (Bound.Value) Control->SetValue(std::move(Bound.Value));
  Control->SetInteractive(Bound.Interactive);
  Control->SetState(ITEM_STATE_NORMAL);
  Control->UpdateFocusEntry();
  mControls.push_back(Control);
}

void Owner::Receive(CControl* Control, ControlEvent& Event) {
  // Stored before handling, so the record keeps the event as it came even if `OnEvent` changes it.
  Events.push_back(Event);
  if (Event.Code == CONTROL_EVENT_ACTIVATE) {
    Trace("gallery: activated %a", Describe(Event.Value));
    // A text control activated without text is a plain press. Writing that value back would blank
    // its caption.
    const bool IsCommand = Control->GetValueType() == VALUE_TEXT && Event.Value.Text().empty();
    if (AcceptsValues && Event.Value && !IsCommand) Control->SetValue(Event.Value);
  }
  if (Event.Code == CONTROL_EVENT_PANEL) {
    Trace("gallery: panel %a", Event.Value.Number() == PANEL_CLOSED ? "closed" : "opened");
  }
  // Called last, so the handler finds an accepted value already in the control.
  if (OnEvent) OnEvent(Control, Event);
}

std::vector<std::string> Owner::Reported(CONTROL_EVENT Code) const {
  std::vector<std::string> Values;
  for (const ControlEvent& Event : Events) {
    if (Event.Code == Code) Values.push_back(Describe(Event.Value));
  }
  return Values;
}

// Controls enter in the order they were bound; destroyed ones have a null weak pointer and are
// skipped. Focus is set only once the entries exist.
void Owner::RebuildFocusChain(CControl* Focused) {
  CFocusChain& Chain = CFocusChain::GetInstance();
  Chain.Clear();
  for (const Weak<CControl>& Control : mControls) {
    if (Control && (!IsReachable || IsReachable(Control->GetView()))) Control->UpdateFocusEntry();
  }
  if (Focused) Chain.SetFocus(Focused->GetView());
  Chain.EnsureFocus();
}

// Like the real box, it clears the focus chain and runs a modal loop.
void Owner::RunRangeError(CControl* Field) {
  ++RangeErrors;
  // Handlers run during the modal loop and may destroy the field. The weak pointer then turns
  // null, and no field gets the focus back.
  const Weak<CControl> Sender = Field;
  CApplication& Application = CApplication::GetInstance();
  Application.ReleasePointerCapture();
  Application.ClearFocusChain();

  auto* Box =
      Add<CDialogContainer>(CRootElement::GetInstance().GetView(),
                            At(0, 0, Theme::DesignWidth, Theme::DesignHeight) + Style{Prop::Background(Theme::Scrim)});
  Add<CLabel>(Box,
              At(0, 320, Theme::DesignWidth, 64) + Style{Prop::Background(Theme::Band), Prop::AlignX(Alignment::Centre),
                                                         Prop::AlignY(Alignment::Centre)},
              Caption(u"Invalid Input Range"));
  auto* Ok = Add<CButton>(Box,
                          At(448, 392, 128, 40) + Style{Prop::PaintOutline(), Prop::AlignX(Alignment::Centre),
                                                        Prop::AlignY(Alignment::Centre)},
                          Pressable(u"Ok"));
  // Replaces the callback from `Bind`, so pressing Ok ends the loop without appearing in `Events`.
  Ok->SetCallback([](void*, ControlEvent& Event) {
    if (Event.Code == CONTROL_EVENT_ACTIVATE) CApplication::GetInstance().EndModal();
  });
  Application.SetFocus(Ok->GetView());
  Application.RunModal();

  Box->GetView()->RemoveFromParent();
  // The owner itself may have gone during the loop, so its members are touched only after this
  // check.
  if (gOwner) RebuildFocusChain(Sender);
}

}  // namespace Gallery

using Gallery::gOwner;

EFI_STATUS OpenInputPanel(INPUT_PANEL_MODE Mode) {
  if (gOwner) gOwner->InputPanel = Mode;
  return EFI_SUCCESS;
}

EFI_STATUS CloseInputPanel() {
  if (gOwner) gOwner->InputPanel.reset();
  return EFI_SUCCESS;
}

bool IsInputPanelPressed() { return false; }
bool WantsPasswordText(void*) { return true; }
void ShowInputRangeError(void* UserData) { gOwner->RunRangeError(static_cast<CControl*>(UserData)); }
void ShowLineLimitWarning() { ++gOwner->LineWarnings; }
