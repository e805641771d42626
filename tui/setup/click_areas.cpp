#include "tui/setup/click_areas.h"

#include <algorithm>
#include <utility>

#include "engine/hooks.h"
#include "engine/state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/variables/cache.h"
#include "resources/string_ids.h"
#include "tui/dialogs/message_box.h"
#include "tui/setup/application.h"
#include "tui/setup/upper_layers.h"

namespace {

// The lines of the key help that can be clicked.
enum KeyHelpLine : uint32_t { GeneralHelp = 4, PreviousValues, OptimizedDefaults, SaveAndExit, Exit };

constexpr uint8_t LeftAlignedOk = MessageBoxType::Ok | static_cast<uint8_t>(TextAlignment::Left)
                                                           << MessageBoxType::AlignmentShift;

MESSAGE_BOX_DATA OwnMessage(EFI_STRING_ID Title, EFI_STRING_ID Message) {
  return {.TitleId = Title, .HiiHandle = OwnStringsHandle, .MessageId = Message};
}

void OnMainAreaClick(TuiApplication& Application, const TuiHotClick& Clicked) {
  if (Clicked.Click().Code == ClickCode::RightClick) Application.ExitRequested = ExitWithoutSaving();
}

void OnItemHelpClick(TuiApplication&, const TuiHotClick&) {}

void RunKeyHelpLine(TuiApplication& Application, uint32_t Line) {
  if (gCurrentPageIndex == RootPage && Line < SaveAndExit) return;
  switch (Line) {
    case GeneralHelp: ShowTextMessageBox(Str::GeneralHelpTitle, Str::TextModeGeneralHelp, LeftAlignedOk); break;
    case PreviousValues:
      LoadPreviousValues(/*Ask=*/true);
      Application.InvalidatePages();
      break;
    case OptimizedDefaults: {
      const auto Question = OwnMessage(Str::LoadOptimizedDefaults, Str::LoadOptimizedDefaultsQuestion);
      CallHookWithArgs(HOOK_LOAD_DEFAULTS, gStdDefaultsCache, &Question);
      break;
    }
    case SaveAndExit: {
      const auto Question = OwnMessage(Str::SaveAndExit, Str::SaveAndExitQuestion);
      Application.ExitRequested = SaveSetupChanges(&Question);
      if (Application.ExitRequested) gChangesSaved = true;
      break;
    }
    case Exit: Application.ExitCurrentPage(); break;
    default: break;
  }
}

void OnKeyHelpClick(TuiApplication& Application, const TuiHotClick& Clicked) {
  const InputAction Meaning = InvokeMapClickHook(&Clicked.Click());
  if (Meaning != InputAction::Enter && Meaning != InputAction::PointerSelect) return;
  RunKeyHelpLine(Application, Clicked.Click().Row - Clicked.Area().AreaTop);
}

// The keys that the key help names, and F10, which saves in every other setup that a user may know.
constexpr std::pair<uint16_t, KeyHelpLine> KeyHelpKeys[] = {
    {SCAN_F1, GeneralHelp}, {SCAN_F2, PreviousValues}, {SCAN_F3, OptimizedDefaults},
    {SCAN_F4, SaveAndExit}, {SCAN_F10, SaveAndExit},
};

constexpr HOT_CLICK_AREA WideAreas[] = {
    {{1, 3, 65, 29}, OnMainAreaClick}, {{67, 3, 99, 14}, OnItemHelpClick}, {{67, 16, 99, 29}, OnKeyHelpClick}};
constexpr HOT_CLICK_AREA NarrowAreas[] = {
    {{1, 3, 52, 21}, OnMainAreaClick}, {{54, 3, 78, 11}, OnItemHelpClick}, {{54, 13, 78, 21}, OnKeyHelpClick}};

}  // namespace

bool RunKeyHelpKey(TuiApplication& Application, const KEY_RECORD& Key) {
  if (Key.UnicodeChar != 0) return false;
  const auto Found = std::ranges::find(KeyHelpKeys, Key.ScanCode, &std::pair<uint16_t, KeyHelpLine>::first);
  if (Found == std::end(KeyHelpKeys)) return false;
  RunKeyHelpLine(Application, Found->second);
  return true;
}

std::span<const HOT_CLICK_AREA> GetHotClickAreas() {
  return gScreenColumns == MaxScreenColumns ? WideAreas : NarrowAreas;
}
