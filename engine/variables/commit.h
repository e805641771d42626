// Saving: the variable cache goes back to the stores.
#pragma once

#include <string_view>

#include "platform/uefi/base.h"

// Writes every variable, changed or not. EFI_ABORTED when a no-submit rule holds and nothing was written; otherwise the
// first failure that lost an edit. Either way the user has been told, the edits are still cached, and the caller
// should stay in setup.
EFI_STATUS CommitSetupChanges();

// Gathers what the saves during its life could not write, and tells the user of all of it in one message, naming it
// as setup shows it (the pages of the settings, the forms of other drivers), when the outermost one ends. The commit
// makes one; a caller that writes more around the commit makes an outer one, so that the user still reads one message.
class SaveReport {
 public:
  SaveReport();
  ~SaveReport();
  SaveReport(const SaveReport&) = delete;
  SaveReport& operator=(const SaveReport&) = delete;

  // What is named keeps what it held before. Outside any report, the user is told at once.
  static void NoteUnsaved(std::u16string_view Store, EFI_STATUS Status);
};
