// Puts a text made at run time into an HII string, so that no choice of language shows a stale one. A text that only
// one node shows needs no string: see PAGE_NODE::SetText.
#pragma once

#include "platform/uefi/text/print.h"

// In each language that the package lists, cut to 1023 characters. The first failure ends it.
EFI_STATUS SetHiiTextAllLanguages(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::u16string Text);

template <typename... Types>
EFI_STATUS SetHiiStringAllLanguages(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::u16string_view Pattern,
                                    const Types&... Arguments) {
  return SetHiiTextAllLanguages(Handle, Id, Format(Pattern, Arguments...));
}
