#include "update/net/http/update_index.h"

#include <algorithm>

#include "platform/uefi/pool.h"
#include "update/net/base/debug.h"
#include "update/net/base/text.h"

namespace {

constexpr uint16_t FirstYear = 2000;
constexpr std::string_view VersionTag = "<version>";

// Moves the text on to a tag's value.
bool SeekTag(std::string_view& Text, std::string_view Tag, std::string_view Missing) {
  const size_t Position = Text.find(Tag);
  if (Position == Text.npos) return Refuse(Missing);
  Text = SkipAnyOf(Text.substr(Position + Tag.size()));
  return true;
}

void ParseReleaseDate(std::string_view Text, IDX_DATA& Entry) {
  Entry.Day = static_cast<uint8_t>(TakeDecimal(Text).value_or(0));
  if (TakePrefix(Text, "/")) Entry.Month = static_cast<uint8_t>(TakeDecimal(Text).value_or(0));
  if (TakePrefix(Text, "/")) Entry.Year = static_cast<uint8_t>(TakeDecimal(Text).value_or(FirstYear) - FirstYear);
  NetDebugPrint("Day=%d    ", Entry.Day);
  NetDebugPrint("Month=%d    ", Entry.Month);
  NetDebugPrint("Year=%d\n", Entry.Year);
}

// At the last separator, which itself belongs to neither part. A string that the pool has no room for stays null.
void SplitPath(std::string_view Path, size_t Separator, IDX_DATA& Entry) {
  Entry.ROMPath = CopyToPool(Widen(Path.substr(0, Separator)));
  Entry.Name = CopyToPool(Widen(Path.substr(Separator + 1)));
}

bool GetPath(std::string_view Line, IDX_DATA& Entry) {
  const char Separator = Line.find('\\') != Line.npos ? '\\' : '/';
  const size_t First = Line.find(Separator);
  if (First == Line.npos) return Refuse("GetPath: can't find symbol\n");
  const std::string_view Path = Line.substr(First);
  if (std::ranges::any_of(Path, IsControlCharacter)) return Refuse("GetPath: control character\n");

  const size_t Last = Path.rfind(Separator);
  SplitPath(Path, Last, Entry);
  NetDebugPrint("Rom path is %s\n", Entry.ROMPath);
  NetDebugPrint("Rom name is %s\n", Entry.Name);
  return Entry.Name && *Entry.Name;
}

void FreeTexts(IDX_DATA& Entry) {
  FreeAndNull(Entry.ROMPath);
  FreeAndNull(Entry.Name);
}

bool ParseEntry(std::string_view Text, IDX_DATA& Entry) {
  Entry.Version = TakeDecimal(Text).value_or(0);
  NetDebugPrint("Version=%04d\n", Entry.Version);
  if (!SeekTag(Text, "<release-date>", "can't find <release-date>\n")) return false;
  ParseReleaseDate(Text, Entry);
  if (SeekTag(Text, "<path>", "can't find <path>\n") && GetPath(TakeLine(Text), Entry)) return true;
  FreeTexts(Entry);
  return false;
}

}  // namespace

IDX_DATA* AnalyzeIdx(std::string_view Text, uint8_t& Count) {
  NetDebugPrint("==================================================\n");
  NetDebugPrint("AnalyzeIdx\n");
  Count = 0;
  auto* Index = static_cast<IDX_DATA*>(AllocateZeroPool(MaxIndexEntries * sizeof(IDX_DATA)));
  if (!Index) return nullptr;
  uint64_t Highest = 0;
  for (size_t Seen = 0; Seen < MaxIndexEntries && SeekTag(Text, VersionTag, "can't find <version>\n"); ++Seen) {
    // An entry ends where the next begins, so that an incomplete one cannot borrow another release's file.
    IDX_DATA& Entry = Index[Count] = {};
    if (!ParseEntry(Text.substr(0, Text.find(VersionTag)), Entry)) continue;
    if (Count++ > 0 && Entry.Version > Highest) NetDebugPrint("Now version is :%04d\n", Entry.Version);
    Highest = std::max(Highest, Entry.Version);
  }
  if (Count < MaxIndexEntries) Index[Count] = {};
  return Index;
}

void FreeIdx(IDX_DATA* Index) {
  if (!Index) return;
  for (IDX_DATA& Entry : std::span{Index, MaxIndexEntries}) FreeTexts(Entry);
  gBS->FreePool(Index);
}

const IDX_DATA* NewestRelease(std::span<const IDX_DATA> Index) {
  const IDX_DATA* Newest = nullptr;
  for (const IDX_DATA& Entry : Index) {
    if (!Newest || Entry.Version >= Newest->Version) Newest = &Entry;
  }
  return Newest;
}
