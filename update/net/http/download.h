// The operations of DOWNLOAD_PROTOCOL: fetches an archive, unpacks it, and leaves a copy on the USB drives.
#pragma once

#include "update/net/http/http_client.h"

// What HTTP_PROTOCOL's FileName points to.
inline char16_t gUsbFileName[128] = u"\\Download.zip";

EFI_STATUS EFIAPI Download_File(DOWNLOAD_PROTOCOL* This, const char* Host, const char* Path, BOOLEAN Unzip,
                                BOOLEAN CopyToUsb, const uint8_t** Image, size_t* Size);
EFI_STATUS EFIAPI GetDownloadProgress(DOWNLOAD_PROTOCOL* This, size_t* Total, size_t* Received);
