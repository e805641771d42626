#include "update/net/http/download.h"

#include <algorithm>

#include "platform/uefi/devices/file.h"
#include "platform/uefi/formats/device_path.h"
#include "update/net/base/text.h"
#include "update/net/http/zip.h"

namespace {

bool gCapsuleNamed;  // The last archive gave its capsule a name that may be used on the drives.

bool IsUsbVolume(EFI_HANDLE Volume) {
  const auto Nodes = DevicePathNodes(DevicePathOf(Volume));
  return Nodes.size() >= 3 && Nodes[0].Kind == PathKind::Acpi && Nodes[1].Kind == PathKind::Pci &&
         Nodes[2].Kind == PathKind::Usb;
}

// The archive must not choose where its copy goes.
bool IsPlainFileName(std::u16string_view Name) {
  return Name.size() < std::size(gUsbFileName) && Name.find_first_of(u"\\/:") == Name.npos &&
         Name.find_first_not_of(u". ") != Name.npos && std::ranges::none_of(Narrow(Name), IsControlCharacter);
}

void CopyToUsbVolumes(ByteSpan Contents) {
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
  FreeAndNull(Http.Rom);
  FreeAndNull(Http.ZipData);
  Http.RomSize = Http.zipRomSize = 0;
  gCapsuleNamed = false;

  // Long enough for a capsule over a slow line; the user can give up sooner.
  constexpr FetchLimit ArchiveLimit{.Size = MaxDownloadSize, .Time = TimerSeconds(300)};
  PoolBuffer Archive;
  EFI_STATUS Status = HttpFetch(Http, Host, Path, "HTTP_GET File cmd Fail\n", ArchiveLimit, Archive);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "HTTP_RecieveFile Fail\n");
  Http.zipRomSize = Archive.size();
  Http.ZipData = Archive.Release();
  NetDebugPrint("HTTPptr->zipRomSize = %d\n", Http.zipRomSize);
  const ByteSpan Downloaded{Http.ZipData, Http.zipRomSize};
  if (!Unzip) {
    if (CopyToUsb) CopyToUsbVolumes(Downloaded);
    return EFI_SUCCESS;
  }

  ZipMember Member;
  Status = UnzipRom(Downloaded, Member);
  Http.RomSize = Member.Data.size();
  Http.Rom = Member.Data.Release();
  *Image = Http.Rom;
  *Size = Http.RomSize;
  NetDebugPrint("*Rom = %x\n", Http.Rom);
  NetDebugPrint("*RomSize = %d\n", *Size);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "File Unzip fail, Status = %r\n");

  CopyTerminated(Http.outFileName, Member.Name);
  NetDebugPrint("HTTPptr->outFileName = %s, outFileName = %s\n", Http.outFileName, Member.Name);
  gCapsuleNamed = IsPlainFileName(Member.Name);
  if (gCapsuleNamed) {
    CopyTerminated(gUsbFileName, Member.Name);
    NetDebugPrint("gStg2BackupFileNames1[0].FileName = %s, outFileName = %s\n", gUsbFileName, Http.outFileName);
  }
  if (CopyToUsb) CopyFileToUSB(Http);
  return EFI_SUCCESS;
}

void CopyFileToUSB(const HTTP_INSTANCE& Http) {
  if (Http.Rom && gCapsuleNamed) CopyToUsbVolumes({Http.Rom, Http.RomSize});
}

EFI_STATUS EFIAPI GetDownloadProgress(DOWNLOAD_PROTOCOL*, size_t* Total, size_t* Received) {
  const HttpResponse* Transfer = TransferUnderWay();
  *Total = Transfer ? Transfer->Total() : 0;
  *Received = Transfer ? Transfer->Received() : 0;
  return EFI_SUCCESS;
}
