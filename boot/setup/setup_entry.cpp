#include "boot/setup/setup_entry.h"

#include <algorithm>
#include <utility>

#include "boot/front_end.h"
#include "boot/options/boot_options.h"
#include "boot/post/post_state.h"
#include "boot/setup/text_setup.h"
#include "engine/boot_manager.h"
#include "engine/hooks.h"
#include "engine/messages.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/page_values.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/platform_string.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"
#include "tui/version_strings.h"

namespace {

constexpr uint32_t EnteringSetupCode = 0x03050007;

/// The two fields of the board's version text, with a '#' for each digit, and a blank between them.
constexpr std::u16string_view VersionShape = u"#.##.####";
constexpr std::u16string_view YearShape = u"####";
constexpr size_t VersionTextLength = VersionShape.size() + 1 + YearShape.size();

bool gSetupEntryPrepared = false;

std::optional<std::string_view> GetBoardVersionText() {
  const auto* Board = LocateProtocol<PLATFORM_STRING_PROTOCOL>();
  const char* Text = nullptr;
  size_t Size = 0;
  if (!Board || EFI_ERROR(Board->GetString(PLATFORM_STRING_PROTOCOL::VersionText, &Text, &Size)) || !Text)
    return std::nullopt;
  const std::string_view Version{Text, std::find(Text, Text + Size, '\0')};
  return Version.size() >= VersionTextLength ? std::optional{Version} : std::nullopt;
}

/// Overwrites the digits of the first stretch of that shape from Start on, wherever the translation has put it.
/// Returns the position behind it.
size_t OverwriteDigits(std::u16string& Line, size_t Start, std::u16string_view Shape, std::string_view Digits) {
  const auto Fits = [](char16_t Character, char16_t Wanted) {
    return Wanted == u'#' ? Character >= u'0' && Character <= u'9' : Character == Wanted;
  };
  auto Place = std::search(Line.begin() + Start, Line.end(), Shape.begin(), Shape.end(), Fits);
  if (Place == Line.end()) return Line.size();
  for (size_t Index = 0; Index < Shape.size(); ++Index, ++Place) {
    if (Shape[Index] == u'#') *Place = static_cast<uint8_t>(Digits[Index]);
  }
  return Place - Line.begin();
}

/// A driver asked for the page to be saved. The user is told when that failed; the edits stay in the cache.
bool SaveCurrentPage() {
  const EFI_STATUS Status = SavePageVariables(gCurrentPageIndex);
  if (EFI_ERROR(Status)) ShowEngineMessage(Str::SubmitError, Format(GetHiiString(Str::SettingsNotSaved), Status));
  return !EFI_ERROR(Status);
}

void DiscardCurrentPage() {
  gDiscardRequested = true;
  RestorePageVariables(gCurrentPageIndex);
}

}  // namespace

EFI_STATUS EnterSetup() {
  ClosePendingPostTimer();
  const bool WasInSetup = std::exchange(gInSetup, true);
  // Only setup shows them, and a boot that shows no setup does not fill them in.
  FormatVersionStrings();
  PatchVersionStrings();
  Trace("setup: entering");
  // A board without a screen has its setup, its saving and its boot menu on the text console, a serial terminal.
  const bool HasScreen = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() != nullptr;
  const EFI_STATUS Status = HasScreen ? RunGraphicalSetup() : RunTextSetup();
  Trace("setup: left: %r", Status);
  gInSetup = WasInSetup;
  return Status;
}

void PatchVersionStrings() {
  const auto Version = GetBoardVersionText();
  if (!Version) return;
  for (const LANGUAGE_ENTRY& Language : LanguageTable()) {
    auto Line = FindHiiString(gEngineHiiHandle, Str::VersionLine, Language.AsciiCode);
    if (!Line) return;
    const size_t VersionEnd = OverwriteDigits(*Line, 0, VersionShape, *Version);
    OverwriteDigits(*Line, VersionEnd, YearShape, Version->substr(VersionShape.size() + 1));
    NewOrSetString(gEngineHiiHandle, Str::VersionLine, Language.AsciiCode, *Line);
  }
}

void PrepareSetupEntry() {
  if (std::exchange(gSetupEntryPrepared, true)) return;
  SignalNamedEvent(BootEvent::EnteringSetup);
  RediscoverNewBootOptions();  // The board may have connected devices for setup, and written options for them.
  CallHook(HOOK_ENTER_SETUP);
  if (gPostStatus == PostStatus::Setup || gPostStatus == PostStatus::GraphicalSetup) SelectSetupGraphicsMode();
  SignalNamedEvent(BootEvent::EnteringSetup);
  ReportStatusCode(EFI_PROGRESS_CODE, EnteringSetupCode);
}

EFI_STATUS HandleBrowserActionRequest(EFI_BROWSER_ACTION_REQUEST Request) {
  switch (Request) {
    case EFI_BROWSER_ACTION_REQUEST_RESET: ConfirmResetWithoutSaving(); break;
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT: ConfirmSaveAndExit(); break;
    case EFI_BROWSER_ACTION_REQUEST_EXIT: ConfirmExitWithoutSaving(); break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
      if (SaveCurrentPage()) LeaveCurrentPage();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
      DiscardCurrentPage();
      LeaveCurrentPage();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_APPLY: SaveCurrentPage(); break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD: DiscardCurrentPage(); break;
    default: break;
  }
  return EFI_SUCCESS;
}
