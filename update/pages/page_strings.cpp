#include "update/pages/page_strings.h"

#include "engine/strings/hii_protocols.h"
#include "gui/pages/model/hii_text.h"
#include "gui/pages/model/node_widgets.h"

void SetStringAndRefreshNode(EFI_STRING_ID Id, std::u16string_view Text, PAGE_NODE* Tree, NodeId Node) {
  SetHiiTextAllLanguages(gEngineHiiHandle, Id, std::u16string{Text});
  PAGE_NODE* Shown = Tree ? FindNodeById(Tree, Node) : nullptr;
  if (!Shown) return;
  Shown->SetText(Id);
  if (Shown->GetView()) UpdateNodeWidgets(Shown);
}
