// Boot options 0, 1, 2... in that order, each for a program on a drive that notes its start and returns.
#pragma once

#include "boot/options/boot_options.h"
#include "boot/options/option_order.h"
#include "platform/uefi/text/print.h"
#include "tests/host/machine.h"

namespace Host {

struct SampleOptions {
  struct Option {
    const char16_t* Description;
    uint32_t Attributes = LOAD_OPTION_ACTIVE;
  };

  SampleOptions(std::initializer_list<Option> Options) { Write(Options); }
  // "Option 0", "Option 1"... as many as Count.
  explicit SampleOptions(size_t Count) {
    std::vector<std::u16string> Names;
    for (size_t Number = 0; Number < Count; ++Number) Names.push_back(Format(u"Option %d", Number));
    std::vector<Option> Options;
    for (const auto& Name : Names) Options.push_back({Name.c_str()});
    Write(Options);
  }

  std::vector<uint16_t> Started;

 private:
  void Write(std::span<const Option> Options) {
    Drive& Disk = Drive::Attach(PciDevicePath(9), /*Removable=*/false);  // No known bus, so no size joins the names.
    OptionOrder Order;
    for (const auto& [Description, Attributes] : Options) {
      const uint16_t Number = Order.emplace_back(Order.size());
      const auto File = Format(u"\\%d.EFI", Number);
      Disk.Put(File, Images().Define([this, Number](EFI_HANDLE, EFI_SYSTEM_TABLE*) {
        Started.push_back(Number);
        return EFI_SUCCESS;
      }));
      const Bytes Path = MakeFileDevicePath(Disk.Handle, File);
      const auto Name = BootOptionVariableName(Number);
      NvramVariable{Name.c_str(), EFI_GLOBAL_VARIABLE}.Write(
          ByteWriter{}.U32(Attributes).U16(Path.size()).Utf16Z(Description).Append(Path).Span());
    }
    WriteBootOrder(Order);
  }
};

}  // namespace Host
