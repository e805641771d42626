#include "boot/security/signature_lists.h"

#include <algorithm>

#include "platform/uefi/formats/bytes.h"

namespace {

struct EFI_SIGNATURE_LIST {
  EFI_GUID SignatureType;
  uint32_t SignatureListSize;
  uint32_t SignatureHeaderSize;
  uint32_t SignatureSize;
};
static_assert(sizeof(EFI_SIGNATURE_LIST) == 28);

constexpr size_t OwnerSize = sizeof(EFI_GUID);
constexpr size_t SmallestList = sizeof(EFI_SIGNATURE_LIST) + OwnerSize + 1;

constexpr EFI_GUID KnownTypes[] = {
    EFI_CERT_X509_GUID,
    EFI_CERT_RSA2048_GUID,
    EFI_CERT_SHA256_GUID,
    "3BD2A492-96C0-4079-B420-FCF98EF103ED"_guid,  // A certificate's SHA-256...
    "7076876E-80C2-4EE6-AAD2-28B349A6865B"_guid,  // ...SHA-384...
    "446DBF63-2502-4CDA-BCFA-2465D2B0FE9D"_guid,  // ...and SHA-512.
    "E2B36190-879B-4A3D-AD8D-F2E7BBA32784"_guid,  // RSA-2048 over SHA-256...
    "67F8444F-8743-48F1-A328-1EAAB8736080"_guid,  // ...and over SHA-1.
    "452E8CED-DFFF-4B8C-AE01-5118862E682C"_guid,  // Managed externally.
};

std::optional<SignatureList> ParseFirstList(ByteSpan Data) {
  const auto Header = ReadAt<EFI_SIGNATURE_LIST>(Data);
  if (!Header || !std::ranges::count(KnownTypes, Header->SignatureType)) return std::nullopt;
  const size_t Size = Header->SignatureListSize;
  if (Size < SmallestList || Size > Data.size() || Header->SignatureHeaderSize != 0) return std::nullopt;

  const ByteSpan Signatures = Data.first(Size).subspan(sizeof *Header);
  const size_t Each = Header->SignatureSize;
  if (Each < OwnerSize || Each > Signatures.size()) return std::nullopt;
  return SignatureList{Header->SignatureType, Data.first(Size), Signatures.first(Each).subspan(OwnerSize),
                       (Signatures.size() + Each - 1) / Each};
}

}  // namespace

std::optional<std::vector<SignatureList>> ValidateSignatureLists(ByteSpan Data) {
  if (Data.empty() || Data.size() > MaxKeyVariableSize) return std::nullopt;
  std::vector<SignatureList> Lists;
  while (!Data.empty()) {
    const auto List = ParseFirstList(Data);
    if (!List) return std::nullopt;
    Lists.push_back(*List);
    Data = Data.subspan(List->Whole.size());
  }
  return Lists;
}
