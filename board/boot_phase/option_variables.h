// The numbered option variables and their order, for boot options and driver options alike.
#pragma once

#include "platform/uefi/formats/load_option.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"

namespace Board {

struct OptionVariables {
  std::u16string_view Prefix;
  NvramVariable Order;

  std::vector<uint16_t> ReadOrder() const { return ReadArray<uint16_t>(Order.Read().value_or(Bytes{})); }

  bool Exists(uint16_t Number) const { return ReadBytes(Number).has_value(); }

  std::optional<LoadOption> Read(uint16_t Number) const { return ParseLoadOption(ReadBytes(Number).value_or(Bytes{})); }

  EFI_STATUS Write(uint16_t Number, const LoadOption& Option) const {
    return NvramVariable{Name(Number).c_str(), EFI_GLOBAL_VARIABLE}.Write(EncodeLoadOption(Option));
  }

  EFI_STATUS Delete(uint16_t Number) const { return NvramVariable{Name(Number).c_str(), EFI_GLOBAL_VARIABLE}.Delete(); }

  std::u16string Name(uint16_t Number) const { return Format(u"%s%04X", Prefix, Number); }

  std::optional<Bytes> ReadBytes(uint16_t Number) const {
    return NvramVariable{Name(Number).c_str(), EFI_GLOBAL_VARIABLE}.Read();
  }
};

inline constexpr OptionVariables BootVariables{u"Boot", {u"BootOrder", EFI_GLOBAL_VARIABLE}};
inline constexpr OptionVariables DriverVariables{u"Driver", {u"DriverOrder", EFI_GLOBAL_VARIABLE}};

}  // namespace Board
