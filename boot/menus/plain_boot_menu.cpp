// The boot menu of a platform that lists none of its own: a framed list at a fixed place.
#include <algorithm>

#include "boot/menus/boot_menu.h"
#include "engine/hooks.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/services.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr int FrameLeft = 17;
constexpr int FrameWidth = 35;
constexpr int FrameRight = FrameLeft + FrameWidth - 1;
constexpr int TitleTop = 7;
constexpr int TitleColumn = 30;
constexpr int ListTop = 9;
constexpr int NameColumn = 20;
constexpr int MaxRows = 8;
constexpr int MaxNameColumns = 28;

class PlainBootMenu {
 public:
  PlainBootMenu() {
    for (const BBS_MENU_ITEM& Item : gBbsMenuItems) {
      if (Item.Name) mItems.push_back(Item);
    }
  }

  void Draw() const {
    ClearActiveScreenBuffer();
    DrawTextBox(FrameLeft, TitleTop, FrameWidth, ListTop - TitleTop + 1);
    DrawTextString(TitleColumn, TitleTop + 1, u"BBS MENU", TextColor::Highlight);
    DrawTextBox(FrameLeft, ListTop, FrameWidth, Rows() + 2);
    PutTextChar(Glyph::LeftTee, TextCellIndex(FrameLeft, ListTop));
    PutTextChar(Glyph::RightTee, TextCellIndex(FrameRight, ListTop));

    for (int Row = 0; Row < Rows(); ++Row) {
      const auto Name = Ellipsize(*mItems[mFirst + Row].Name, MaxNameColumns, MaxNameColumns - Ellipsis.size());
      const uint8_t Colors = mFirst + Row == mCursor ? TextColor::Highlight : TextColor::Default;
      DrawTextString(NameColumn, ListTop + 1 + Row, Name, Colors);
    }
    if (mFirst > 0) PutTextChar(Glyph::Up, TextCellIndex(FrameRight - 1, ListTop + 1));
    if (Count() > MaxRows) PutTextChar(Glyph::Down, TextCellIndex(FrameRight - 1, ListTop + 1 + Rows()));
    MarkTextScreenDirty();
    FlushTextScreen();
  }

  void Move(int Step) {
    mCursor = std::max(std::min(mCursor + Step, Count() - 1), 0);
    mFirst = std::clamp(mFirst, mCursor - MaxRows + 1, mCursor);
  }

  // With nothing listed, the first entry, as after ESC.
  size_t Choice() const { return mItems.empty() ? 0 : mItems[mCursor].Index; }

 private:
  int Count() const { return static_cast<int>(mItems.size()); }
  int Rows() const { return std::min(Count(), MaxRows); }

  std::vector<BBS_MENU_ITEM> mItems;
  int mFirst = 0;
  int mCursor = 0;
};

std::optional<EFI_INPUT_KEY> PollKey() {
  EFI_INPUT_KEY Key{};
  return EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key)) ? std::nullopt : std::optional{Key};
}

EFI_INPUT_KEY WaitForKey() {
  for (;; Hardware::Pause()) {
    if (const auto Key = PollKey()) return *Key;
  }
}

}  // namespace

void ShowBbsMenu() {
  gBbsMenuSelection = 0;
  if (!gST->ConOut || !gST->ConIn) return;
  SetTextModeForScreenSize();
  ClearGraphicsScreen();
  ClearTextScreen();
  AllocateTextScreenBuffers();
  while (PollKey()) continue;

  for (PlainBootMenu Menu;;) {
    Menu.Draw();
    const EFI_INPUT_KEY Key = WaitForKey();
    if (Key.ScanCode == SCAN_UP) Menu.Move(-1);
    if (Key.ScanCode == SCAN_DOWN) Menu.Move(1);
    if (Key.ScanCode == SCAN_ESC) return CallHook(HOOK_START_NORMAL_BOOT);
    if (Key.UnicodeChar == CHAR_CARRIAGE_RETURN) {
      gBbsMenuSelection = Menu.Choice();
      return;
    }
  }
}
