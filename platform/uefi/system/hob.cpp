#include "platform/uefi/system/hob.h"

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/services.h"

std::vector<ByteSpan> FindHobs(HobType Type) {
  std::vector<ByteSpan> Found;
  for (const auto* At = static_cast<const uint8_t*>(FindConfigurationTable(EFI_HOB_LIST_GUID)); At;) {
    const auto& Header = *reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(At);
    if (Header.Type == HobType::End || Header.Length < sizeof(Header)) break;
    if (Header.Type == Type) Found.emplace_back(At, Header.Length);
    At += Header.Length;
  }
  return Found;
}

EFI_BOOT_MODE GetBootMode() {
  const auto Blocks = FindHobs(HobType::Handoff);
  const auto Handoff = Blocks.empty() ? std::nullopt : ReadAt<EFI_HOB_HANDOFF_INFO_TABLE>(Blocks.front());
  return Handoff ? Handoff->BootMode : BOOT_WITH_FULL_CONFIGURATION;
}
