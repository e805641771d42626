#include "boot/post/post_screen.h"

#include "boot/logo/boot_graphics_table.h"
#include "boot/logo/graphics_modes.h"
#include "boot/logo/logo.h"
#include "boot/logo/progress_bar.h"
#include "boot/options/key_options.h"
#include "boot/post/hot_keys.h"
#include "boot/post/message_window.h"
#include "boot/post/post_state.h"
#include "engine/boot_manager.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/boot/post_files.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"
#include "tui/screen/text_screen.h"

namespace {

struct ConsoleSize {
  size_t Columns = FallbackScreenColumns;
  size_t Rows = FallbackScreenRows;

  bool IsSmallerThanScreen() const {
    return std::cmp_less(Columns, gScreenColumns) && std::cmp_less(Rows, gScreenRows);
  }
  bool IsLargerThanScreen() const {
    return std::cmp_greater(Columns, gScreenColumns) && std::cmp_greater(Rows, gScreenRows);
  }
};

std::optional<ConsoleSize> QueryConsoleSize() {
  ConsoleSize Size;
  auto* Console = gST->ConOut;
  if (EFI_ERROR(Console->QueryMode(Console, Console->Mode->Mode, &Size.Columns, &Size.Rows))) return std::nullopt;
  return Size;
}

bool IsQuietBootSelected() {
  const auto Store = ReadAt<PasswordStore>(GetVariableValue(VarIndex::Passwords));
  return Store && Store->QuietBoot != LogoMode::TextScreen;
}

void MatchScreenToConsole() {
  const ConsoleSize Size = QueryConsoleSize().value_or(ConsoleSize{});
  if (Size.IsSmallerThanScreen()) {
    NarrowTextScreen(static_cast<int>(Size.Columns));
    SetTextScreenSize(Size.Columns, Size.Rows);
  } else if (Size.IsLargerThanScreen() && !gQuietBootActive) {
    SetTextModeForScreenSize();
  }
}

void ShowLogoScreen() {
  gPostStatus = PostStatus::QuietBootLogo;
  SetConsoleMode(EfiConsoleControlScreenGraphics);
  CallHook(HOOK_DRAW_POST_LOGO);
  RevealPostProgressBar();
  Trace("post: logo shown");
}

/// Unlike ClearTextScreen, this keeps the messages, and the next flush writes them again.
void ClearConsole() {
  auto* Console = gST->ConOut;
  Console->EnableCursor(Console, false);
  Console->SetAttribute(Console, TextColor::Default);
  Console->ClearScreen(Console);
  gDisplayedScreenBuffer.Fill(u' ', TextColor::Default);
}

/// In the top left corner of the text area, which the console centres on the screen. Returns the rows that it covers.
int DrawSmallLogo() {
  if (!gGraphicsOutput) return 0;
  const Resolution Screen = GetScreenResolution();
  const auto X = static_cast<intptr_t>(Screen.Width - gScreenColumns * ConsoleGlyphWidth) / 2;
  const auto Y = static_cast<intptr_t>(Screen.Height - gScreenRows * ConsoleGlyphHeight) / 2;
  Resolution Size;
  DrawLogoImage(ReadRawSectionFromVolumes(PostFile::SmallLogo).Span(), Placement::TopLeft, X, Y, LogoSizing::Natural,
                &Size);
  return static_cast<int>((Size.Height + ConsoleGlyphHeight - 1) / ConsoleGlyphHeight);
}

// Without a graphics screen the hint under the logo is never drawn, and a serial terminal would learn no key at all.
void TellTerminalTheKeys() {
  if (!LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>()) WritePostMessage(GetHiiString(Str::TerminalKeysHint), true);
}

}  // namespace

void InitializePostScreen() {
  gConsoleControl = LocateProtocol<EFI_CONSOLE_CONTROL_PROTOCOL>();
  BuildLanguageTableOnNextUse();
  gQuietBootActive = IsQuietBootSelected();
  if (gST->ConOut) MatchScreenToConsole();
  RememberDisplayMode();

  const bool ShowsLogo = gGraphicsOutput && gQuietBootActive;
  if (ShowsLogo) ShowLogoScreen();
  if (!gST->ConOut) return;
  if (!ShowsLogo) {
    EraseLogo();
    DrawPostTextScreen();
  }
  CallHook(HOOK_POST_SCREEN_READY);
}

void StartPostHotKeyPolling() {
  gPostHotKeysStarted = true;
  LoadKeyOptions();
  const auto Saved = SaveGraphicsScreen();
  if (InvokePostSecurityHook()) RestoreGraphicsScreen(Saved);
  StartPostHotKeyTimer();
}

void DrawPostTextScreen() {
  if (!gST->ConOut) return;
  const bool IsPastPost = gPostStatus > PostStatus::GraphicalSetup;
  if (!IsPastPost) gPostStatus = PostStatus::TextPostScreen;

  SetConsoleMode(EfiConsoleControlScreenText);
  if (const auto Size = QueryConsoleSize(); !Size) {
    AdoptConsoleSize();
  } else if (Size->IsLargerThanScreen()) {
    SetTextModeForScreenSize();
  }
  ClearConsole();
  MarkBootGraphicsNotDisplayed();
  if (IsPastPost) return;

  PlacePostWindow(DrawSmallLogo());
  TellTerminalTheKeys();
  CallHook(HOOK_TEXT_POST_SCREEN_SHOWN);
  Trace("post: text screen shown");
}

void StopSystem(const char* TraceLine) {
  Trace("%a", TraceLine);
  for (;; Hardware::Pause()) {
    EFI_INPUT_KEY Key;
    if (gST->ConIn) gST->ConIn->ReadKeyStroke(gST->ConIn, &Key);
  }
}

void EraseLogo() {
  ClearGraphicsScreen();
  MarkBootGraphicsNotDisplayed();
}

EFI_STATUS EFIAPI SwitchToPostScreen() {
  if (!gPostScreenActive || !gQuietBootActive) return EFI_UNSUPPORTED;
  LocateGraphicsOutput();
  if (!gGraphicsOutput) return EFI_UNSUPPORTED;

  gQuietBootActive = false;
  EraseLogo();
  DrawPostTextScreen();
  return EFI_SUCCESS;
}

void SetConsoleMode(EFI_CONSOLE_CONTROL_SCREEN_MODE Mode) {
  if (gConsoleControl) gConsoleControl->SetMode(gConsoleControl, Mode);
}

void AdoptConsoleSize() {
  const ConsoleSize Size = QueryConsoleSize().value_or(ConsoleSize{});
  SetTextScreenSize(Size.Columns, Size.Rows);
}

std::optional<ScreenCopy> SaveGraphicsScreen() { return gQuietBootActive ? ScreenCopy::Take() : std::nullopt; }

void RestoreGraphicsScreen(const std::optional<ScreenCopy>& Saved) {
  if (Saved) {
    SetConsoleMode(EfiConsoleControlScreenGraphics);
    Saved->Show();
  }
  if (gST->ConOut && (!gQuietBootActive || !gGraphicsOutput)) {
    EraseLogo();
    DrawPostTextScreen();
  }
}
