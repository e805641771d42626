#include "update/capsule/capsule.h"

#include "platform/protocols/flash_update.h"
#include "platform/uefi/system/hob.h"
#include "platform/uefi/variable.h"

namespace {

constexpr EFI_GUID UpdateCapsuleGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;
constexpr EFI_GUID DefaultOuterCapsuleGuid = "A691221B-760A-534C-BC26-9FEC7D54B16E"_guid;
constexpr NvramVariable OuterCapsuleGuid{u"FwUpdCapGuid", "8E99C26B-2C18-44CE-9F89-1D934857CEA2"_guid};

struct EFI_CAPSULE_HEADER {
  EFI_GUID CapsuleGuid;
  uint32_t HeaderSize;
  uint32_t Flags;
  uint32_t CapsuleImageSize;
};
static_assert(sizeof(EFI_CAPSULE_HEADER) == 28);

// An update capsule's: the offset of the firmware image follows.
struct [[gnu::packed]] UPDATE_CAPSULE_HEADER {
  EFI_GUID CapsuleGuid;
  uint32_t HeaderSize;
  uint32_t Flags;
  uint32_t CapsuleImageSize;
  uint16_t ImageOffset;
};
static_assert(sizeof(UPDATE_CAPSULE_HEADER) == 30);

ByteSpan From(ByteSpan Data, size_t Offset) { return Offset <= Data.size() ? Data.subspan(Offset) : ByteSpan{}; }

ByteSpan WithoutUpdateHeader(ByteSpan Capsule) {
  const auto Header = ReadAt<UPDATE_CAPSULE_HEADER>(Capsule);
  const bool HasHeader =
      Header && Header->CapsuleGuid == UpdateCapsuleGuid && Header->CapsuleImageSize == Capsule.size();
  return HasHeader ? From(Capsule, Header->ImageOffset) : Capsule;
}

}  // namespace

ByteSpan FirmwareImageOf(ByteSpan Capsule) {
  const ByteSpan Image = WithoutUpdateHeader(Capsule);
  const auto Header = ReadAt<FLASH_IMAGE_HEADER>(Image);
  return Header && Header->Signature == FLASH_IMAGE_HEADER::Expected && Header->ImageSize == Image.size() ? Image
                                                                                                          : ByteSpan{};
}

ByteSpan FindUpdateCapsuleInHobs() {
  const EFI_GUID OuterGuid = OuterCapsuleGuid.ReadValue<EFI_GUID>().value_or(DefaultOuterCapsuleGuid);
  for (const ByteSpan Block : FindHobs(HobType::Capsule)) {
    const auto Hob = ReadAt<EFI_HOB_UEFI_CAPSULE>(Block);
    if (!Hob) continue;
    ByteSpan Data{reinterpret_cast<const uint8_t*>(Hob->BaseAddress), Hob->Length};
    auto Header = ReadAt<EFI_CAPSULE_HEADER>(Data);
    if (Header && Header->CapsuleGuid == OuterGuid) {
      Data = From(Data, Header->HeaderSize);
      Header = ReadAt<EFI_CAPSULE_HEADER>(Data);
    }
    // The block may be longer than its capsule, by the padding to a page.
    if (Header && Header->CapsuleGuid == UpdateCapsuleGuid && Header->CapsuleImageSize <= Data.size())
      return Data.first(Header->CapsuleImageSize);
  }
  return {};
}
