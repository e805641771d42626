// Holding 1, it has the next start open the update page.
#pragma once

#include "platform/uefi/variable.h"

inline constexpr NvramVariable UpdatePageRequest{u"EnterPlioUpdate", "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid,
                                                 VariableAccess::Stored};
