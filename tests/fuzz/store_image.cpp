// The two images that hold defaults: the board's store image and the user's.
#include "engine/variables/store_image.h"

#include <cstdlib>

#include "engine/variables/defaults.h"
#include "tests/host/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  const auto Found = GetStoreVariable(InitStoreImage({Data, Size}), u"A", EFI_GUID{});
  // What is found must be a view into the input itself: it may not start before Data or end after
  // Size bytes.
  if (Found && (Found->data() < Data || Found->data() + Found->size() > Data + Size)) std::abort();

  constexpr size_t StoreSize = 2;
  gVariableList.assign(VarIndex::Passwords + 1, {.Name = u"A", .Size = StoreSize});
  gVariableCache.assign(gVariableList.size(), Bytes(StoreSize));
  gVariableCache[VarIndex::UserDefaults].assign(Data, Data + Size);
  RestoreUserDefaults();
  // Whatever the user's image holds, the restore must keep Setup at its two bytes and leave
  // Passwords as it was filled above.
  if (gVariableCache[VarIndex::Setup].size() != StoreSize || gVariableCache[VarIndex::Passwords] != Bytes(StoreSize)) {
    std::abort();
  }
  return 0;
}
