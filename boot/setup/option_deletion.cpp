#include "boot/setup/option_deletion.h"

#include <algorithm>

#include "boot/options/boot_now.h"
#include "boot/options/option_order.h"
#include "boot/setup/option_lists.h"
#include "engine/boot_manager.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/variable.h"
#include "resources/string_ids.h"

namespace {

struct DeletedOption {
  OptionKind Kind;
  size_t Position;
  BOOT_OPTION Option;
};

std::vector<DeletedOption> gDeletedOptions;

std::vector<BOOT_OPTION>& OptionsOf(OptionKind Kind) {
  return Kind == OptionKind::Boot ? gBootOptions : gDriverOptions;
}

// A disabled option is in the cached order only as one of the placeholders.
void RemoveFromOrder(OptionKind Kind, Bytes& Cached, uint16_t Number) {
  OptionOrder Order = ReadArray<uint16_t>(Cached);
  auto Entry = std::ranges::find(Order, Number);
  if (Entry == Order.end()) Entry = std::ranges::find(Order, UnusedOptionNumber(Kind));
  if (Entry != Order.end()) Order.erase(Entry);
  MoveHiddenOptionsBack(Kind == OptionKind::Driver, Order);
  const ByteSpan Result = ElementBytes(Order);
  Cached.assign(Result.begin(), Result.end());
}

bool RemoveOption(OptionKind Kind, uint16_t Number) {
  const size_t OrderIndex = Kind == OptionKind::Boot ? VarIndex::BootOrder : VarIndex::DriverOrder;
  auto& Options = OptionsOf(Kind);
  const auto Option = std::ranges::find(Options, Number, &BOOT_OPTION::OptionNumber);
  if (Option == Options.end() || Option->IsLegacyGroup() || GetCachedVariable(OrderIndex).empty()) return false;

  const KeptLegacyGroup Kept;
  gDeletedOptions.push_back({Kind, static_cast<size_t>(Option - Options.begin()), std::move(*Option)});
  Options.erase(Option);
  RemoveFromOrder(Kind, gVariableCache[OrderIndex], Number);
  return true;
}

bool PublishCount(uint32_t VariableIndex, size_t Count) {
  return !EFI_ERROR(SetCachedValue(VariableIndex, 0, static_cast<uint16_t>(Count)));
}

void ReportSuccess(EFI_STRING_ID Message) {
  uint8_t Choice = 0;
  gPostManager.ShowPostMessageBox(GetHiiString(Str::SuccessTitle).c_str(), GetHiiString(Message).c_str(),
                                  MessageBoxType::Ok, &Choice);
}

}  // namespace

void DeleteBootOption(uint16_t Number) {
  if (RemoveOption(OptionKind::Boot, Number) && PublishCount(VarIndex::BootOptionCount, gBootOptions.size()) &&
      PublishCount(VarIndex::BootNowCount, CountBootNowEntries())) {
    ReportSuccess(Str::BootOptionDeleted);
  }
}

void DeleteDriverOption(uint16_t Number) {
  if (RemoveOption(OptionKind::Driver, Number) && PublishCount(VarIndex::DriverOptionCount, gDriverOptions.size())) {
    ReportSuccess(Str::DriverOptionDeleted);
  }
}

// An option whose variable stays is tried again by the next save.
EFI_STATUS CommitOptionDeletions() {
  EFI_STATUS Result = EFI_SUCCESS;
  std::erase_if(gDeletedOptions, [&Result](const DeletedOption& Deleted) {
    const uint16_t Number = Deleted.Option.OptionNumber;
    const auto Name =
        Deleted.Kind == OptionKind::Boot ? BootOptionVariableName(Number) : DriverOptionVariableName(Number);
    const EFI_STATUS Status = NvramVariable{Name.c_str(), EFI_GLOBAL_VARIABLE}.Delete();
    const bool Gone = !EFI_ERROR(Status) || Status == EFI_NOT_FOUND;
    if (!Gone) Result = Status;
    return Gone;
  });
  return Result;
}

void UndoOptionDeletions() {
  const KeptLegacyGroup Kept;
  for (; !gDeletedOptions.empty(); gDeletedOptions.pop_back()) {
    auto& [Kind, Position, Option] = gDeletedOptions.back();
    auto& Options = OptionsOf(Kind);
    Options.insert(Options.begin() + std::min(Position, Options.size()), std::move(Option));
  }
}
