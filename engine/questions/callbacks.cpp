#include "engine/questions/callbacks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/boot_manager.h"
#include "engine/forms/form_sets.h"
#include "engine/forms/opcodes.h"
#include "engine/front_end.h"
#include "engine/hooks.h"
#include "engine/questions/values.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/services.h"

namespace {

// The console's own operations, while ours stand in for them.
struct WatchedConsole {
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console = nullptr;
  decltype(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::OutputString) OutputString = nullptr;
  decltype(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::ClearScreen) ClearScreen = nullptr;
  bool CursorVisible = false;
  bool Written = false;
  size_t Depth = 0;
};
WatchedConsole gWatched;

EFI_STATUS EFIAPI WatchedOutputString(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This, const char16_t* Text) {
  gWatched.Written = true;
  return gWatched.OutputString(This, Text);
}

EFI_STATUS EFIAPI WatchedClearScreen(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* This) {
  gWatched.Written = true;
  return gWatched.ClearScreen(This);
}

struct CALLBACK_CONTEXT {
  EFI_HII_HANDLE HiiHandle;
  uint32_t VariableIndex;
};
std::vector<CALLBACK_CONTEXT> gCallbackContexts;

std::optional<Bytes> gSavedControlValue;
std::optional<std::u16string> gSavedPasswordText;

void ForgetPasswordText() {
  if (gSavedPasswordText) Wipe(*gSavedPasswordText);
  gSavedPasswordText.reset();
}

// Nothing for a statement, which has no value to pass.
std::optional<IfrType> ValueTypeOf(ConstOpcode Question) {
  if (!Question) return std::nullopt;
  switch (Question->OpCode) {
    case IfrOp::OneOf:
    case IfrOp::Numeric: return static_cast<IfrType>(IfrAs<EFI_IFR_NUMERIC>(Question).Flags & IfrNumericFlag::SizeMask);
    case IfrOp::CheckBox: return IfrType::Boolean;
    case IfrOp::Password:
    case IfrOp::String: return IfrType::String;
    case IfrOp::Date: return IfrType::Date;
    case IfrOp::Time: return IfrType::Time;
    case IfrOp::OrderedList: return IfrType::Buffer;
    case IfrOp::Action: return IfrType::Other;
    case IfrOp::Ref: return IfrType::Ref;
    default: return std::nullopt;
  }
}

// One question's value on its way to the driver and back.
class QuestionCall {
 public:
  // The control is copied, since a driver's request can make the front end drop the row that held it.
  QuestionCall(const CONTROL_RECORD& Control, IfrType Type)
      : mControl(Control), mType(Type), mEdited(GetControlValue(Control)), mValue(mEdited) {
    // A long ordered list goes on behind the union.
    mValue.resize(std::max(mValue.size(), sizeof(EFI_IFR_TYPE_VALUE)));
    if (Control.Is(IfrOp::Action) && IfrHolds<EFI_IFR_ACTION>(Control.Question)) {
      Value()->String = IfrAs<EFI_IFR_ACTION>(Control.Question).QuestionConfig;
    }
    if (Type == IfrType::String) PublishText();
    ForgetPasswordText();
  }
  QuestionCall(const QuestionCall&) = delete;

  ~QuestionCall() {
    ReleaseStringAllLanguages(mControl.HiiHandle, mTextId);
    Wipe(mText);
  }

  EFI_STATUS Run(EFI_BROWSER_ACTION Action) {
    // The driver sees the new value as its argument, and the old one in the cache.
    const auto Earlier = std::exchange(gSavedControlValue, std::nullopt);
    if (Earlier) SetControlValue(mControl, *Earlier);

    EFI_HII_CONFIG_ACCESS_PROTOCOL* Driver = nullptr;
    if (const EFI_STATUS Status = GetPackageOwnerProtocol(mControl.HiiHandle, Driver); EFI_ERROR(Status)) return Status;
    if (mTextId == InvalidStringId) return EFI_OUT_OF_RESOURCES;

    gDiscardRequested = false;
    const EFI_STATUS Status = Call(Action);
    if (mType == IfrType::Ref || Action == EFI_BROWSER_ACTION_FORM_CLOSE) return Status;

    const bool IsEdit = Action == EFI_BROWSER_ACTION_CHANGING;
    const bool Accepted = !EFI_ERROR(Status) || (IsEdit && Status == EFI_UNSUPPORTED);
    if ((Accepted || Status == EFI_NOT_FOUND) && !gDiscardRequested) WriteBack(Earlier.has_value());
    if (!IsEdit || !Accepted) return Status;
    Call(EFI_BROWSER_ACTION_CHANGED);
    return EFI_SUCCESS;
  }

 private:
  EFI_IFR_TYPE_VALUE* Value() { return reinterpret_cast<EFI_IFR_TYPE_VALUE*>(mValue.data()); }

  // A text travels as the id of a temporary string.
  void PublishText() {
    mTyped = mControl.Is(IfrOp::Password) && gSavedPasswordText;
    mText = mTyped ? *gSavedPasswordText : TextFromBytes(mEdited);
    mTextId = SetStringAllLanguages(mControl.HiiHandle, mText);
    std::ranges::fill(mValue, 0);
    Value()->String = mTextId;
  }

  EFI_STATUS Call(EFI_BROWSER_ACTION Action) {
    const CallbackContext Context{mControl.HiiHandle, mControl.VariableIndex};
    return CallConfigAccessCallback(mControl.HiiHandle, mControl.QuestionId, mType, Value(), Action);
  }

  // A password that nobody typed or changed is encoded already, and must stay as it is.
  Bytes ReturnedValue() {
    if (mType != IfrType::String) return {mValue.begin(), mValue.begin() + mEdited.size()};
    std::u16string Text = GetHiiString(mControl.HiiHandle, Value()->String);
    const bool IsNew = mTyped || Text != mText;
    const bool Encoded = mControl.Is(IfrOp::Password) && IsPasswordEncoded(mControl);
    Bytes Returned = !IsNew    ? mEdited
                     : Encoded ? EncodePasswordCopy(Text, mEdited.size())
                               : TextToBytes(Text, mEdited.size());
    Wipe(Text);
    return Returned;
  }

  // A value that comes back as it went is no edit, unless the cache was wound back for the call.
  void WriteBack(bool WoundBack) {
    Bytes Returned = ReturnedValue();
    const bool DriverKeepsPassword = mControl.Is(IfrOp::Password) && mControl.LocalValue;
    if (!Returned.empty() && !DriverKeepsPassword && (WoundBack || Returned != mEdited)) {
      SetControlValue(mControl, Returned);
    }
    Wipe(Returned);
  }

  const CONTROL_RECORD mControl;
  const IfrType mType;
  const Bytes mEdited;
  Bytes mValue;
  std::u16string mText;
  EFI_STRING_ID mTextId = 0;
  bool mTyped = false;
};

EFI_STATUS CallWithValue(const CONTROL_RECORD& Control, IfrType Type, EFI_IFR_TYPE_VALUE Value,
                         EFI_BROWSER_ACTION Action) {
  const CallbackContext Context{Control.HiiHandle, Control.VariableIndex};
  return CallConfigAccessCallback(Control.HiiHandle, Control.QuestionId, Type, &Value, Action);
}

// Whether the user has left the question as it was when setup started.
bool IsUnedited(const CONTROL_RECORD& Control, size_t Offset, size_t Width) {
  const Bytes& Cached = gVariableCache[Control.VariableIndex];
  const Bytes& AtEntry = gSetupEntryCache[Control.VariableIndex];
  return Offset + Width <= std::min(Cached.size(), AtEntry.size()) &&
         std::equal(&Cached[Offset], &Cached[Offset] + Width, &AtEntry[Offset]);
}

// A driver may change its own state in a callback: delete a key, drop an entry, switch a mode back. A question that
// the user has not edited then shows what the driver now holds, and an edit stays, except that of the Answered
// question. The copy from the start of setup moves with it, since this is no change of the user's.
void FollowDriverState(EFI_HII_HANDLE HiiHandle, std::optional<uint16_t> Answered = std::nullopt) {
  std::vector<std::optional<Bytes>> Held(
      std::min({gVariableList.size(), gVariableCache.size(), gSetupEntryCache.size()}));
  for (PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle != HiiHandle) continue;
    for (const CONTROL_RECORD& Control : Page.Controls) {
      const uint32_t Index = Control.VariableIndex;
      // A name/value store's question is found by its name, not by an offset.
      const VARIABLE_RECORD* Record = Index < Held.size() ? &gVariableList[Index] : nullptr;
      if (!Record || IsDirectVariable(Index, *Record) || Record->IsNameValue()) continue;
      if (!Held[Index]) Held[Index] = ReadVariableFromStore(Index);
      const size_t Offset = GetQuestionOffset(Control), Width = GetControlDataWidth(Control);
      if (Offset + Width > Held[Index]->size()) continue;
      if (Control.QuestionId != Answered && !IsUnedited(Control, Offset, Width)) continue;
      const auto Driver = Held[Index]->begin() + Offset;
      std::copy_n(Driver, Width, &gVariableCache[Index][Offset]);
      std::copy_n(Driver, Width, &gSetupEntryCache[Index][Offset]);
    }
  }
  CheckSecureBootKeys();
}

// Every form set's interactive questions, or those of one.
void CallFormSetCallbacks(EFI_BROWSER_ACTION Action, EFI_HII_HANDLE HiiHandle) {
  const ScopedValue Allowed{gBrowserCallbackAllowed, true};
  SaveControlValue(nullptr);
  ForgetPasswordText();
  for (size_t Page = 0; Page < gPageTable.size(); ++Page) {
    if (HiiHandle && gPageTable[Page].HiiHandle != HiiHandle) continue;
    for (size_t Position = 0; const CONTROL_RECORD* Control = GetPageControl(Page, Position); ++Position) {
      if (Control->IsInteractive()) CallQuestionCallback(*Control, Action);
    }
  }
}

EFI_STATUS DispatchCallback(const CONTROL_RECORD& Control, EFI_BROWSER_ACTION Action) {
  switch (Action) {
    case EFI_BROWSER_ACTION_CHANGING:
    case EFI_BROWSER_ACTION_RETRIEVE:
    case EFI_BROWSER_ACTION_FORM_OPEN:
    case EFI_BROWSER_ACTION_FORM_CLOSE:
    case EFI_BROWSER_ACTION_DEFAULT_STANDARD:
    case EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING: break;
    default: return EFI_UNSUPPORTED;
  }
  const auto Type = ValueTypeOf(Control.Question);
  if (!Type || Control.HiiHandle == OwnStringsHandle) return EFI_SUCCESS;
  if (Action == EFI_BROWSER_ACTION_FORM_OPEN) return CallWithValue(Control, IfrType::Undefined, {.Ref = {}}, Action);
  const EFI_HII_HANDLE Driver = Control.HiiHandle;
  const EFI_STATUS Status = QuestionCall{Control, *Type}.Run(Action);
  if (Action == EFI_BROWSER_ACTION_CHANGING && !EFI_ERROR(Status)) FollowDriverState(Driver);
  return Status;
}

}  // namespace

ConsoleWatch::ConsoleWatch() {
  if (gWatched.Depth++ != 0 || !gST || !gST->ConOut) return;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console = *gST->ConOut;
  gWatched.Console = &Console;
  gWatched.OutputString = std::exchange(Console.OutputString, WatchedOutputString);
  gWatched.ClearScreen = std::exchange(Console.ClearScreen, WatchedClearScreen);
  gWatched.CursorVisible = Console.Mode && Console.Mode->CursorVisible;
}

ConsoleWatch::~ConsoleWatch() {
  if (--gWatched.Depth != 0 || !gWatched.Console) return;
  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console = *std::exchange(gWatched.Console, nullptr);
  Console.OutputString = gWatched.OutputString;
  Console.ClearScreen = gWatched.ClearScreen;
  // A driver's popup may have left the cursor on.
  if (Console.Mode && Console.Mode->CursorVisible != gWatched.CursorVisible) {
    Console.EnableCursor(&Console, gWatched.CursorVisible);
  }
  if (std::exchange(gWatched.Written, false)) RedrawWholeScreen();
}

void PushCallbackContext(EFI_HII_HANDLE HiiHandle, uint32_t VariableIndex) {
  if (HiiHandle) {
    gCallbackContexts.push_back({HiiHandle, VariableIndex});
  } else if (!gCallbackContexts.empty()) {
    gCallbackContexts.pop_back();
  }
  const CALLBACK_CONTEXT Current = gCallbackContexts.empty() ? CALLBACK_CONTEXT{} : gCallbackContexts.back();
  gCallbackHandle = Current.HiiHandle;
  gCallbackVariableIndex = Current.VariableIndex;
}

void SaveControlValue(const CONTROL_RECORD* Control) {
  gSavedControlValue.reset();
  if (Control && Control->IsInteractive()) gSavedControlValue = GetControlValue(*Control);
}

void SavePasswordText(const CONTROL_RECORD* Control, std::u16string_view Text) {
  ForgetPasswordText();
  if (Control && Control->IsInteractive()) gSavedPasswordText = Text.substr(0, GetMaximum(Control->Question));
}

EFI_STATUS CallQuestionCallback(const CONTROL_RECORD& Control, EFI_BROWSER_ACTION Action) {
  const EFI_STATUS Status = DispatchCallback(Control, Action);
  gSavedControlValue.reset();
  ForgetPasswordText();
  return Status;
}

void CallAllQuestionCallbacks(EFI_BROWSER_ACTION Action) { CallFormSetCallbacks(Action, nullptr); }

EFI_STATUS CallTimedActionCallback(const CONTROL_RECORD& Control) {
  EFI_IFR_TYPE_VALUE Value{.Ref = {}};
  Value.String = GetPromptToken(Control.Question);
  return CallWithValue(Control, IfrType::Other, Value, EFI_BROWSER_ACTION_CHANGING);
}

EFI_STATUS CallConfigAccessCallback(EFI_HII_HANDLE HiiHandle, uint16_t QuestionId, IfrType Type,
                                    EFI_IFR_TYPE_VALUE* Value, EFI_BROWSER_ACTION Action) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* Driver = nullptr;
  EFI_STATUS Status = GetPackageOwnerProtocol(HiiHandle, Driver);
  if (EFI_ERROR(Status)) return Status;

  EFI_BROWSER_ACTION_REQUEST Request = EFI_BROWSER_ACTION_REQUEST_NONE;
  {
    const ConsoleWatch Watch;
    const ScopedValue InCallback{gInConfigCallback, true};
    const ScopedValue Allowed{gBrowserCallbackAllowed, true};
    Status = Driver->Callback(Driver, Action, QuestionId, static_cast<uint8_t>(Type), Value, &Request);
  }
  if (EFI_ERROR(Status)) return Status;
  CompleteFormSetUpdate();
  if (Request == EFI_BROWSER_ACTION_REQUEST_NONE) return EFI_SUCCESS;
  Status = HandleBrowserActionRequest(Request);
  // A driver that asks for the whole setup to be saved or left takes its forms for closed, and sets their texts and
  // values anew when they open again. They open again at once: the user may decline, and then setup goes on. The
  // change that made the driver ask is the driver's own by then, carried out or dropped, so its question shows what
  // the driver holds, as every question would on opening; the user's other edits stay.
  if (Request == EFI_BROWSER_ACTION_REQUEST_SUBMIT || Request == EFI_BROWSER_ACTION_REQUEST_EXIT) {
    FollowDriverState(HiiHandle, QuestionId);
    for (const auto Again : {EFI_BROWSER_ACTION_FORM_OPEN, EFI_BROWSER_ACTION_RETRIEVE}) {
      CallFormSetCallbacks(Again, HiiHandle);
    }
  }
  return Status;
}
