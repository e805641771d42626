// A downloaded archive.
#include "update/net/http/zip.h"
#include "tests/host/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Host::Log().Recording = false;
  ZipMember Member;
  // A refusal is fine, but an archive reported as unpacked must yield some data.
  if (!EFI_ERROR(UnzipRom({Data, Size}, Member)) && Member.Data.empty()) __builtin_trap();
  return 0;
}
