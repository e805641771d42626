#include "board/forms/system_facts.h"

#include "board/common/machine.h"
#include "board/forms/stores.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/firmware_identity.h"
#include "platform/uefi/hii/driver_health.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace Board {
namespace {

constexpr uint32_t VendorLeaf = 0;
constexpr uint32_t SignatureLeaf = 1;

std::u16string ProcessorVendor() {
  const Hardware::CpuidResult Leaf = Hardware::Cpuid(VendorLeaf);
  const std::array Letters{Leaf.Ebx, Leaf.Edx, Leaf.Ecx};
  return Widen(ByteReader{AsBytes(Letters)}.AsciiField(sizeof(Letters)));
}

std::u16string UefiVersion() {
  const uint32_t Major = gST->Hdr.Revision >> 16;
  const uint32_t MinorTimesTen = gST->Hdr.Revision & 0xFFFF;
  return Format(u"%d.%d", Major, MinorTimesTen / 10);
}

std::u16string FreeVariableStorage() {
  uint64_t Total = 0, Free = 0, Largest = 0;
  gRT->QueryVariableInfo(VariableAccess::StoredRuntime, &Total, &Free, &Largest);
  return Format(u"%d KB / %d KB", Free / 1024, Total / 1024);
}

}  // namespace

void PublishSystemFacts(const FORMS_PROTOCOL& Forms) {
  const FirmwareIdentity Firmware = RunningFirmware();
  Forms.SetText(TextId::Model, Widen(Firmware.Model).c_str());
  Forms.SetText(TextId::FirmwareVersion, Widen(Firmware.Version()).c_str());
  Forms.SetText(TextId::BuildDate, Widen(Firmware.Date).c_str());
  Forms.SetText(TextId::ProcessorName, Widen(ProcessorName()).c_str());
  Forms.SetText(TextId::MemorySize, Format(u"%d MB", MemoryMegabytes()).c_str());
  Forms.SetText(TextId::ProcessorVendor, ProcessorVendor().c_str());
  Forms.SetText(TextId::ProcessorSignature, Format(u"%08X", Hardware::Cpuid(SignatureLeaf).Eax).c_str());
  Forms.SetText(TextId::UefiVersion, UefiVersion().c_str());
  Forms.SetText(TextId::FreeStorage, FreeVariableStorage().c_str());
  HealthDriversVariable.WriteValue(static_cast<uint16_t>(LocateHandles<EFI_DRIVER_HEALTH_PROTOCOL>().size()));
}

}  // namespace Board
