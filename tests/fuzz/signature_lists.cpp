// The contents of a secure-boot key variable.
#include "boot/security/signature_lists.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const auto Lists = ValidateSignatureLists({Data, Size});
  if (!Lists) return 0;

  // The lists tile the input, and what will be hashed lies inside its list.
  const uint8_t* Next = Data;
  for (const SignatureList& List : *Lists) {
    if (List.Whole.data() != Next || List.SignatureCount == 0) std::abort();
    Next += List.Whole.size();
    if (List.FirstSignature.size() > static_cast<size_t>(Next - List.FirstSignature.data())) std::abort();
  }
  if (Next != Data + Size) std::abort();
  return 0;
}
