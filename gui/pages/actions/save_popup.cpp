#include "gui/pages/actions/save_popup.h"

#include "engine/state.h"
#include "engine/strings/strings.h"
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

void SavePopupOk() {
  // A commit reloads the cache, and a driver may have adjusted it; the log is of what the user was shown.
  const std::vector<std::u16string> Changes = BuildChangeList();
  if (!CommitFromSetup()) return;
  WriteChangeLog(Changes);
  SaveFavourites();
  gResetRequired = true;
  ExitSetup();
}

}  // namespace

void OpenSavePopup() {
  // A field that is still being edited commits as it loses the focus, and belongs in the list.
  CFocusChain::GetInstance().DropFocus(CFocusChain::GetInstance().GetFocusedView());
  ShowListDialog({.Title = Str::SaveAndReset,
                  .Message = Str::SaveAndResetQuestion,
                  .Lines = OrNoChanges(BuildChangeList()),
                  .OnOk = SavePopupOk});
}

void ShowLastModified() {
  ShowListDialog(
      {.Title = Str::LastModifiedTitle, .Message = Str::LastModifiedText, .Lines = OrNoChanges(ReadChangeLog())});
}
