// The way that the user came, which ESC walks back. Pages are remembered by their form, because their indexes change
// when a driver replaces its forms.
#pragma once

#include <optional>
#include <vector>

#include "engine/forms/tables.h"

struct PAGE_HISTORY_ENTRY {
  EFI_HII_HANDLE HiiHandle;
  uint16_t FormId;

  static PAGE_HISTORY_ENTRY Of(const PAGE_RECORD& Page) { return {Page.HiiHandle, Page.FormId}; }
  bool operator==(const PAGE_HISTORY_ENTRY&) const = default;

  // Nothing when the form is gone.
  std::optional<uint16_t> FindPage() const;
};

class PageHistory {
 public:
  // Coming to a page again forgets the detour since it was left.
  void PushPageHistory(const PAGE_RECORD& Page);
  void Clear() { mEntries.clear(); }

  // The latest page before the last one pushed that still exists.
  std::optional<uint16_t> GetPreviousPage() const;

 private:
  std::vector<PAGE_HISTORY_ENTRY> mEntries;
};
