#include "update/net/http/download.h"

#include <algorithm>

#include "platform/uefi/devices/file.h"
#include "platform/uefi/formats/device_path.h"
#include "update/net/base/text.h"
#include "update/net/http/zip.h"

namespace {

bool IsUsbVolume(EFI_HANDLE Volume) {
  const auto Nodes = DevicePathNodes(DevicePathOf(Volume));
  return Nodes.size() >= 3 && Nodes[0].Kind == PathKind::Acpi && Nodes[1].Kind == PathKind::Pci &&
         Nodes[2].Kind == PathKind::Usb;
}

// The copy is made before any signature is checked, so the archive must not choose where it goes.
bool IsPlainFileName(std::u16string_view Name) {
  return Name.size() < std::size(gUsbFileName) && Name.find_first_of(u"\\/:") == Name.npos &&
         Name.find_first_not_of(u". ") != Name.npos && std::ranges::none_of(Narrow(Name), IsControlCharacter);
}

void CopyFileToUSB(ByteSpan Contents) {
  NetDebugPrint("CopyFileToUSB\n");
  for (EFI_HANDLE Volume : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    if (IsUsbVolume(Volume))
      TraceFailure(File::OpenVolume(Volume).Open(gUsbFileName, File::Create).Replace(Contents),
                   "CopyFileToUSB Fail, Status = %r\n");
  }
}

}  // namespace

EFI_STATUS EFIAPI Download_File(DOWNLOAD_PROTOCOL* This, const char* Host, const char* Path, BOOLEAN Unzip,
                                BOOLEAN CopyToUsb, const uint8_t** Image, size_t* Size) {
  NetDebugPrint("Download_File\n");
  if (!Path || !This->HTTPptr) return EFI_INVALID_PARAMETER;
  HTTP_INSTANCE& Http = *This->HTTPptr;
  Http.Rom = {};

  PoolBuffer Archive;
  EFI_STATUS Status = Http.Fetch(Host, Path, MaxDownloadSize, Archive);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "HTTP_RecieveFile Fail\n");
  NetDebugPrint("HTTPptr->zipRomSize = %d\n", Archive.size());
  if (!Unzip) {
    if (CopyToUsb) CopyFileToUSB(Archive);
    return EFI_SUCCESS;
  }

  ZipMember Member;
  Status = UnzipRom(Archive, Member);
  Http.Rom = std::move(Member.Data);
  *Image = Http.Rom.data();
  *Size = Http.Rom.size();
  NetDebugPrint("*RomSize = %d\n", *Size);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "File Unzip fail, Status = %r\n");

  if (IsPlainFileName(Member.Name)) {
    CopyTerminated(gUsbFileName, Member.Name);
    if (CopyToUsb) CopyFileToUSB(Http.Rom);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetDownloadProgress(DOWNLOAD_PROTOCOL* This, size_t* Total, size_t* Received) {
  const HttpResponse* Transfer = This->HTTPptr ? This->HTTPptr->TransferUnderWay() : nullptr;
  *Total = Transfer ? Transfer->Total() : 0;
  *Received = Transfer ? Transfer->Received() : 0;
  return EFI_SUCCESS;
}
