// The contents of a secure-boot key variable: signature lists, one behind the other.
#pragma once

#include <optional>

#include "platform/uefi/base.h"

constexpr EFI_GUID EFI_CERT_X509_GUID = "A5C059A1-94E4-4AA7-87B5-AB155C2BF072"_guid;
constexpr EFI_GUID EFI_CERT_RSA2048_GUID = "3C5766E8-269C-4E34-AA14-ED776E85B3B6"_guid;
constexpr EFI_GUID EFI_CERT_SHA256_GUID = "C1C41626-504C-4092-ACA9-41F936934328"_guid;

constexpr size_t MaxKeyVariableSize = 0x20000;

struct SignatureList {
  EFI_GUID Type;
  ByteSpan Whole;
  ByteSpan FirstSignature;  // Without its owner's GUID.
  size_t SignatureCount;
};

// The lists, when the data is one or more sound lists of known types and nothing else.
std::optional<std::vector<SignatureList>> ValidateSignatureLists(ByteSpan Data);
