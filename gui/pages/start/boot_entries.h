// The look of one boot option on the boot screens: a wide button with the picture of its kind of device.
#pragma once

#include <array>

#include "gui/pages/model/page_node.h"
#include "gui/pages/start/boot_pages.h"

struct BOOT_ENTRY {
  std::u16string Name;
  BootDeviceClass Class;
  size_t Tag;
  NodeHandler Handler{};
};

PAGE_NODE& AppendBootEntry(PAGE_NODE& Parent, BOOT_ENTRY Entry);

// The picture of an entry of that kind, in each of its states, for a list whose entries have a look of their own.
std::array<NODE_PROPERTY, 4> GetBootEntryIcons(BootDeviceClass Class);
