// The start screen: five large buttons that lead into setup, out of it, to the shell and to the two boot screens. The
// user arranges them by dragging, and the order is kept in NVRAM.
#pragma once

#include <vector>

#include "gui/pages/model/page_node.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/variable.h"

inline constexpr NvramVariable FrontPageOrderVariable{u"FPLayoutOrder", "4DB88A62-6721-47A0-9082-280B00323594"_guid};

// The buttons as rows of the page's table: the order variable names them so.
namespace FrontPageRow {
enum : uint16_t { EnterSetup = 5, LeaveSetup, Shell, BootPage, BootMenu, End };
}  // namespace FrontPageRow
inline constexpr size_t FrontPageButtonCount = FrontPageRow::End - FrontPageRow::EnterSetup;

extern NodeRef gFrontPageTree;

// Reads the stored order. Needs the engine's tables, for the pages that the buttons open.
void BuildFrontPage();
// Makes the front page the current page, and shows it.
void ShowFrontPage();
// Writes the order, if the user has changed it, and forgets the change.
void SaveFrontPageOrder();

// The rows of the buttons, first to last, from what the variable holds. Each button comes once, whatever the bytes
// are: an entry that names no button, or one already placed, leaves its place to the button of the table's order.
std::vector<uint16_t> PlanFrontPageOrder(ByteSpan Stored);
