#include "platform/uefi/formats/load_option.h"

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"

std::optional<LoadOption> ParseLoadOption(ByteSpan Variable) {
  ByteReader In{Variable};
  const uint32_t Attributes = In.U32();
  const uint16_t PathSize = In.U16();
  std::u16string Description = In.Utf16Z();
  const ByteSpan Path = In.Bytes(PathSize);
  const ByteSpan Data = In.Rest();
  if (!In.Ok() || !IsWellFormedDevicePath(Path)) return std::nullopt;
  return LoadOption{Attributes, std::move(Description), {Path.begin(), Path.end()}, {Data.begin(), Data.end()}};
}

Bytes EncodeLoadOption(const LoadOption& Option) {
  return ByteWriter{}
      .U32(Option.Attributes)
      .U16(static_cast<uint16_t>(Option.DevicePath.size()))
      .Utf16Z(Option.Description)
      .Append(Option.DevicePath)
      .Append(Option.OptionalData)
      .Take();
}
