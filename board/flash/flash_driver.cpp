/*
 * Offers a protocol that checks a signed firmware image and writes its code to flash block by
 * block. Verify and Flash both go through Admit, which checks the signature, the model and the
 * code size, then publishes the image's identity and the number of blocks to write. Callers follow
 * the work through gInfo, whose pointers lead to the globals here: the identity, the error text
 * and the blocks left.
 */
#include "board/flash/flash_driver.h"

#include "board/flash/code_flash.h"
#include "board/flash/signed_image.h"
#include "platform/protocols/flash_update.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

constexpr int Succeeded = 0, Failed = 1;

FirmwareIdentity gDescribed;
std::string gError;
uint32_t gOptions;
// The progress callback takes no arguments, so a caller learns how far the work is by reading this
// through gInfo.
volatile uint32_t gBlocksLeft;
FLASH_UPDATE_INFO gInfo{.Options = &gOptions, .Remaining = &gBlocksLeft};

// The new strings are moved in before their pointers are taken, because the move may free or
// replace the text that the old pointers led to.
void Describe(FirmwareIdentity Identity) {
  gDescribed = std::move(Identity);
  gInfo.Model = gDescribed.Model.c_str();
  gInfo.MajorVersion = gDescribed.MajorVersion.c_str();
  gInfo.MinorVersion = gDescribed.MinorVersion.c_str();
  gInfo.Date = gDescribed.Date.c_str();
}

// Keeps the text in a global so that the pointer in gInfo outlives the call, and returns Failed so
// that a caller can fail in one statement.
int Fail(std::string Reason) {
  gError = std::move(Reason);
  gInfo.ErrorText = gError.c_str();
  Trace("flash: %s", gError);
  return Failed;
}

// The code of an image that is signed and made for this board; empty, with the error text set, for any other.
ByteSpan Admit(const void* Image) {
  const auto* Start = static_cast<const uint8_t*>(Image);
  const auto Opened =
      OpenSignedImage({Start, ReadAt<FLASH_IMAGE_HEADER>({Start, sizeof(FLASH_IMAGE_HEADER)})->ImageSize});
  if (!Opened) {
    Fail("The image does not have a valid signature.");
  } else if (Opened->Identity.Model != RunningFirmware().Model || Opened->Code.size() != CodeFlash::Size) {
    Fail("The image is for another board.");
  } else {
    Describe(Opened->Identity);
    // 0x37C000 bytes in blocks of 4096 make 892.
    gBlocksLeft = CodeFlash::Size / CodeFlash::BlockSize;
    return Opened->Code;
  }
  return {};
}

const char* FailedStep(CodeFlash::Result Outcome) {
  switch (Outcome) {
    case CodeFlash::Result::EraseFailed: return "Erasing";
    case CodeFlash::Result::WriteFailed: return "Writing";
    default: return "Reading back";
  }
}

int EFIAPI Verify(const void* Image, FLASH_UPDATE_PROTOCOL::Callback, uint32_t) {
  return Admit(Image).empty() ? Failed : Succeeded;
}

// Admits the image itself and does not rely on an earlier Verify. It stops at the first block that
// fails; the blocks before it keep their new contents.
int EFIAPI Flash(const void* Image, FLASH_UPDATE_PROTOCOL::Callback OnProgress, uint32_t) {
  const ByteSpan Code = Admit(Image);
  if (Code.empty()) return Failed;
  for (size_t Offset = 0; Offset < Code.size(); Offset += CodeFlash::BlockSize) {
    const CodeFlash::Result Outcome = CodeFlash::ProgramBlock(Offset, Code.subspan(Offset, CodeFlash::BlockSize));
    if (Outcome != CodeFlash::Result::Done)
      return Fail(FormatAscii("%s the flash failed at offset 0x%06X.", FailedStep(Outcome), Offset));
    // Lowered before the callback, which thus sees this block as finished. Blocks that already
    // matched count as well.
    gBlocksLeft = gBlocksLeft - 1;
    OnProgress();
  }
  Trace("flash: version %s is written", gDescribed.Version());
  return Succeeded;
}

FLASH_UPDATE_PROTOCOL gProtocol{.Revision = 1, .Info = &gInfo, .Flash = Flash, .Verify = Verify};

}  // namespace

EFI_STATUS FlashDriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE*) {
  // Until an image is admitted, gInfo describes the running firmware; this comes before the
  // installation so that nobody finds the fields empty.
  Describe(RunningFirmware());
  return InstallProtocol(ImageHandle, gProtocol);
}

}  // namespace Board
