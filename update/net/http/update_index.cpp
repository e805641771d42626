#include "update/net/http/update_index.h"

#include <algorithm>

#include "update/net/base/debug.h"
#include "update/net/base/text.h"

namespace {

constexpr size_t MaxEntries = 20;
constexpr uint16_t FirstYear = 2000;
constexpr std::string_view VersionTag = "<version>";

// Moves the text on to a tag's value.
bool SeekTag(std::string_view& Text, std::string_view Tag) {
  const size_t Position = Text.find(Tag);
  if (Position == Text.npos) return Refuse("can't find %a\n", Tag);
  Text = SkipAnyOf(Text.substr(Position + Tag.size()));
  return true;
}

void ParseReleaseDate(std::string_view Text, IDX_DATA& Entry) {
  Entry.Day = static_cast<uint8_t>(TakeDecimal(Text).value_or(0));
  if (TakePrefix(Text, "/")) Entry.Month = static_cast<uint8_t>(TakeDecimal(Text).value_or(0));
  if (TakePrefix(Text, "/")) Entry.Year = static_cast<uint8_t>(TakeDecimal(Text).value_or(FirstYear) - FirstYear);
  NetDebugPrint("Day=%d    Month=%d    Year=%d\n", Entry.Day, Entry.Month, Entry.Year);
}

bool GetPath(std::string_view Line, IDX_DATA& Entry) {
  const char Separator = Line.find('\\') != Line.npos ? '\\' : '/';
  const size_t First = Line.find(Separator);
  if (First == Line.npos) return Refuse("GetPath: can't find symbol\n");
  const std::string_view Path = Line.substr(First);
  if (std::ranges::any_of(Path, IsControlCharacter)) return Refuse("GetPath: control character\n");

  const size_t Last = Path.rfind(Separator);
  Entry.ROMPath = Widen(Path.substr(0, Last));
  Entry.Name = Widen(Path.substr(Last + 1));
  NetDebugPrint("Rom path is %s\nRom name is %s\n", Entry.ROMPath, Entry.Name);
  return !Entry.Name.empty();
}

std::optional<IDX_DATA> ParseEntry(std::string_view Text) {
  IDX_DATA Entry{.Version = TakeDecimal(Text).value_or(0)};
  NetDebugPrint("Version=%04d\n", Entry.Version);
  if (!SeekTag(Text, "<release-date>")) return std::nullopt;
  ParseReleaseDate(Text, Entry);
  if (!SeekTag(Text, "<path>") || !GetPath(TakeLine(Text), Entry)) return std::nullopt;
  return Entry;
}

}  // namespace

std::vector<IDX_DATA> AnalyzeIdx(std::string_view Text) {
  NetDebugPrint("AnalyzeIdx\n");
  std::vector<IDX_DATA> Index;
  for (size_t Seen = 0; Seen < MaxEntries && SeekTag(Text, VersionTag); ++Seen) {
    // An entry ends where the next begins, so that an incomplete one cannot borrow another release's file.
    if (auto Entry = ParseEntry(Text.substr(0, Text.find(VersionTag)))) Index.push_back(std::move(*Entry));
  }
  return Index;
}

const IDX_DATA* NewestRelease(std::span<const IDX_DATA> Index) {
  const IDX_DATA* Newest = nullptr;
  for (const IDX_DATA& Entry : Index) {
    if (!Newest || Entry.Version >= Newest->Version) Newest = &Entry;
  }
  return Newest;
}
