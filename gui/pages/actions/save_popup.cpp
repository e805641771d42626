#include "gui/pages/actions/save_popup.h"

#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/commit.h"
#include "gui/pages/actions/change_list.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/dialogs/list_dialog.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/tools/favourites.h"
#include "resources/string_ids.h"

namespace {

std::vector<std::u16string> OrNoChanges(std::vector<std::u16string> Lines) {
  if (Lines.empty()) Lines.push_back(GetHiiString(Str::NoChanges));
  return Lines;
}

// One message names all that the save could not write: settings, the change log and the favourites.
bool SaveWithLogAndFavourites(std::span<const std::u16string> Changes) {
  const SaveReport Report;
  if (!CommitFromSetup()) return false;
  if (const EFI_STATUS Status = WriteChangeLog(Changes); EFI_ERROR(Status))
    SaveReport::NoteUnsaved(GetHiiString(Str::LastModifiedTitle), Status);
  if (const EFI_STATUS Status = SaveFavourites(); EFI_ERROR(Status))
    SaveReport::NoteUnsaved(GetHiiString(Str::PinboardTitle), Status);
  return true;
}

void SavePopupOk() {
  // A commit reloads the cache, and a driver may have adjusted it; the log is of what the user was shown.
  if (!SaveWithLogAndFavourites(BuildChangeList())) return;
  gResetRequired = true;
  ExitSetup();
}

void FillSavePopupList(PAGE_NODE& List) { List.Item.Options = OrNoChanges(BuildChangeList()); }

void FillChangeLogList(PAGE_NODE& List) { List.Item.Options = OrNoChanges(ReadChangeLog()); }

PAGE_NODE& BuildSavePopupTree() {
  return BuildListDialog({.Title = Str::SaveAndReset,
                          .Message = Str::SaveAndResetQuestion,
                          .Fill = FillSavePopupList,
                          .OnOk = SavePopupOk});
}

PAGE_NODE& BuildChangeLogViewerTree() {
  return BuildListDialog(
      {.Title = Str::LastModifiedTitle, .Message = Str::LastModifiedText, .Fill = FillChangeLogList});
}

}  // namespace

void OpenSavePopup() {
  // A field that is still being edited commits as it loses the focus, and belongs in the list.
  CFocusChain::GetInstance().DropFocus(CFocusChain::GetInstance().GetFocusedView());
  ShowListDialog(BuildSavePopupTree());
}

void ShowLastModifiedButton() { ShowListDialog(BuildChangeLogViewerTree()); }
