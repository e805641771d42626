// The operations of DOWNLOAD_PROTOCOL: fetches an archive, unpacks it, and leaves a copy on the USB drives.
#pragma once

#include "update/net/http/http_client.h"

// What HTTP_PROTOCOL's FileName points to.
inline char16_t gUsbFileName[128] = u"\\Download.zip";

EFI_STATUS EFIAPI Download_File(DOWNLOAD_PROTOCOL* This, const char* Host, const char* Path, BOOLEAN Unzip,
                                BOOLEAN CopyToUsb, const uint8_t** Image, size_t* Size);
EFI_STATUS EFIAPI GetDownloadProgress(DOWNLOAD_PROTOCOL* This, size_t* Total, size_t* Received);

// Leaves a copy of the unpacked capsule on every USB drive, under the archive's name for it. The update page makes it
// only once the capsule has passed its checks, so that a bad one never replaces a good copy.
void CopyFileToUSB(const HTTP_INSTANCE& Http);
