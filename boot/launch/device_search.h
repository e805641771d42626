// Finds the device for a boot option that names it loosely, so that the option survives moving the drive.
#pragma once

#include "platform/uefi/base.h"

/// For a path that starts at a partition: the same behind the path of its disk. Empty for any other path, and when no
/// disk has that partition.
Bytes ExpandHardDrivePath(ByteSpan ShortPath);

/// For a path that starts with a USB class or serial number: a file system on such a device, with a default loader
/// that loads. Else null.
EFI_HANDLE FindUsbBootFileSystem(ByteSpan Path);

/// The file system whose default loader the path means, if it means one; else null. A path that ends at a disk means
/// the first file system on it, its own or a partition's, that holds the default loader.
EFI_HANDLE FindRemovableMediaFileSystem(ByteSpan Path);
