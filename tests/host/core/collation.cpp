// The English collation, as far as the driver uses it.
#include "platform/uefi/text/collation.h"

#include <fnmatch.h>

#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "tests/host/core/services.h"

namespace Host {

void InstallCollation() {
  static EFI_UNICODE_COLLATION_PROTOCOL Collation{
      .MetaiMatch =
          Service<[](EFI_UNICODE_COLLATION_PROTOCOL*, const char16_t* Text, const char16_t* Pattern) -> BOOLEAN {
            return fnmatch(ToUtf8(Pattern).c_str(), ToUtf8(Text).c_str(), FNM_CASEFOLD | FNM_NOESCAPE) == 0;
          }>,
      .SupportedLanguages = "en"};
  // Under the older GUID, so that a test's own collation takes precedence.
  EFI_HANDLE Handle = nullptr;
  InstallProtocol(Handle, Collation, EFI_UNICODE_COLLATION_PROTOCOL::FirstRevisionGuid);
}

}  // namespace Host
