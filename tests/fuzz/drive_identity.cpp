// What a drive answers to IDENTIFY, as the SATA port lines read it.
#include "gui/pages/board/ata_identity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (const auto Drive = ParseAtaIdentity({Data, Size})) DescribeDrive(*Drive);
  return 0;
}
