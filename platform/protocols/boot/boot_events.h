// The moments of POST and boot that other drivers can wait for. Unless it says otherwise, each is announced by
// installing and at once removing an empty protocol of that GUID.
#pragma once

#include "platform/uefi/base.h"

namespace BootEvent {
constexpr EFI_GUID BeforePostNotice = "FEF8E123-4A35-404C-9495-DCCE763711EF"_guid;
constexpr EFI_GUID BeforeHotKeyWait = "1CBFC9B6-7F1E-4E9E-801F-FBCE4D92A76D"_guid;
constexpr EFI_GUID AfterHotKeyWait = "CAD40D6E-C871-4398-910D-2D74EE94711A"_guid;
/// Twice: before the setup password is asked for, and after.
constexpr EFI_GUID EnteringSetup = "71202EEE-5F53-40D9-AB3D-9E0C26D96657"_guid;
constexpr EFI_GUID SetupLeft = "03CCB061-CDA8-4C45-9609-ECDBCFD9E239"_guid;
constexpr EFI_GUID BeforeImageStart = "3677770F-EFB2-43B2-B8AE-B302E9604882"_guid;
constexpr EFI_GUID LaunchReturned = "8C12A959-70BC-4362-B437-B80514A1916E"_guid;
constexpr EFI_GUID FirstBootOptionTried = "C48D651C-9D0E-4CE7-AD39-EDD1AB836B30"_guid;
constexpr EFI_GUID BeforeShellFallback = "06449BC5-4494-4F8C-8773-1D2464C0E7EC"_guid;
/// Stays installed for as long as a one-time choice from a boot menu is being launched.
constexpr EFI_GUID BootNowMarker = "C8AC3A9A-3AEA-4526-A2A3-B57E7F68C37E"_guid;
/// An event group: the POST screen is up and the keyboard works.
constexpr EFI_GUID ConsoleInReady = "1BB13967-8B24-411B-9828-18D285A9CC4D"_guid;
}  // namespace BootEvent
