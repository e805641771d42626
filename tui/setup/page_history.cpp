#include "tui/setup/page_history.h"

#include <algorithm>

std::optional<uint16_t> PAGE_HISTORY_ENTRY::FindPage() const {
  const auto Page = std::ranges::find(gPageTable, *this, Of);
  return Page == gPageTable.end() ? std::nullopt : std::optional{Page->PageIndex};
}

void PageHistory::PushPageHistory(const PAGE_RECORD& Page) {
  const auto Entry = PAGE_HISTORY_ENTRY::Of(Page);
  mEntries.erase(std::ranges::find(mEntries, Entry), mEntries.end());
  mEntries.push_back(Entry);
}

std::optional<uint16_t> PageHistory::GetPreviousPage() const {
  for (size_t Count = mEntries.size(); Count > 1; --Count) {
    if (const auto Page = mEntries[Count - 2].FindPage()) return Page;
  }
  return std::nullopt;
}
