// The full-screen update page: a drive list, a file list, and what is known of the running and the chosen firmware.
// gui/pages/upper_layers.h declares the way in.
#pragma once

#include "platform/protocols/firmware_identity.h"

// Shows the page itself, whatever dialog lay over it, with the focus on the drive list.
void ShowFlashPage();

void ShowCapsuleFileInfo(const FirmwareIdentity& Capsule);
void ClearCapsuleFileInfo();
// The path line names the capsule the way its maker does.
void ShowCapsuleName(const FirmwareIdentity& Capsule);
void ShowInternetState(bool Online);
// Lists the shown folder again, after a download wrote its capsule to the USB drives.
void ListCapsuleFilesAgain();

// These only paint. While the flash is being written, no key or click may start anything.
void ShowFlashProcessing();
void ShowFlashProgress(uint32_t Done, uint32_t Total);
// Back to the help line, after a failed write.
void HideFlashProgress();
