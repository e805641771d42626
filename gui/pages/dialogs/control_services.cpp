// The boxes that controls ask the pages to show.
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/shown_page.h"
#include "gui/toolkit/controls/page_services.h"
#include "resources/string_ids.h"

void ShowInputRangeError(void* UserData) {
  const NodeRef Field = static_cast<PAGE_NODE*>(UserData);
  const NodeRef Tree = Field ? &GetRootNode(*Field) : gShownPageTree.Get();
  GuiMessageBoxIds(Str::ErrorTitle, Str::InvalidInputRange);
  ShowPage(Tree, Field);
}

void ShowLineLimitWarning() { ShowNotice(Str::LineLimitTitle, Str::LineLimitReached); }

bool WantsPasswordText(void* UserData) {
  const ITEM_TYPE* Type = static_cast<PAGE_NODE*>(UserData)->Item.Type;
  return Type && Type->OnActivate;
}
