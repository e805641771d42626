#include "gui/pages/start/boot_entries.h"

#include "gui/pages/model/layout.h"
#include "gui/pages/start/screen_frame.h"
#include "gui/pages/styles.h"
#include "resources/image_ids.h"

namespace {

using namespace Prop;

constexpr int32_t EntryHeight = 48;
constexpr int32_t EntryIconSize = 28;
// Leaves room for the scroll thumb.
constexpr int32_t EntryWidth = ScreenFrame::ContentWidth - 3 * Theme::Grid;

constexpr NODE_PROPERTY EntryLook[] = {
    Width(EntryWidth),
    Height(EntryHeight),
    FontSize(Theme::PromptFontSize),
    IconPlace(IconPlacement::BeforeText),
    IconSize(EntryIconSize),
    InsetX(2 * Theme::Grid),
    AlignY(Alignment::Centre),
    TextColour(Theme::SoftText),
    HoverTextColour(Theme::Text),
    FocusTextColour(Theme::Text),
    HoverFocusTextColour(Theme::Text),
    PaintFill(),
    PaintOutline(),
    FocusFill(Theme::PageRowFocus),
};

struct CLASS_PICTURES {
  BootDeviceClass Class;
  uint16_t Icon;
  uint16_t FocusIcon;
};

constexpr CLASS_PICTURES Pictures[] = {
    {BootDeviceClass::Floppy, Img::BootFloppy, Img::BootFloppyFocus},
    {BootDeviceClass::Drive, Img::BootDrive, Img::BootDriveFocus},
    {BootDeviceClass::Disc, Img::BootDisc, Img::BootDiscFocus},
    {BootDeviceClass::Usb, Img::BootUsb, Img::BootUsbFocus},
};

const CLASS_PICTURES& PicturesOf(BootDeviceClass Class) {
  for (const CLASS_PICTURES& Each : Pictures) {
    if (Each.Class == Class) return Each;
  }
  return Pictures[1];
}

}  // namespace

PAGE_NODE& AppendBootEntry(PAGE_NODE& Parent, BOOT_ENTRY Entry) {
  PAGE_NODE& Node = AppendLayoutRow(
      Parent, {.Layout = LAYOUT_TYPE::Button, .Look = EntryLook, .Tag = Entry.Tag, .Handler = Entry.Handler});
  AppendNodeProperty(Node, GetBootEntryIcons(Entry.Class));
  Node.SetText(std::move(Entry.Name));
  return Node;
}

std::array<NODE_PROPERTY, 4> GetBootEntryIcons(BootDeviceClass Class) {
  const CLASS_PICTURES& Shown = PicturesOf(Class);
  return {Icon(Shown.Icon), HoverIcon(Shown.Icon), FocusIcon(Shown.FocusIcon), HoverFocusIcon(Shown.FocusIcon)};
}
