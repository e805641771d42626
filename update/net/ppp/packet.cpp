#include "update/net/ppp/packet.h"

namespace {

constexpr size_t OptionHeaderSize = 2;

}  // namespace

std::optional<LCP_PACKET> ParsePppPacket(ByteSpan Information) {
  ByteReader In{Information};
  LCP_PACKET Packet{.Code = In.U8(), .Identifier = In.U8()};
  const size_t Length = In.U16Be();
  if (Length < PppHeaderSize || Length > Information.size()) return std::nullopt;
  Packet.Whole = Information.first(Length);
  Packet.Data = Packet.Whole.subspan(PppHeaderSize);
  return Packet;
}

std::optional<PppOptions> ParsePppOptions(ByteSpan Data) {
  PppOptions Options;
  ByteReader In{Data};
  while (!In.AtEnd()) {
    const uint8_t Type = In.U8();
    const size_t Length = In.U8();
    if (Length < OptionHeaderSize) return std::nullopt;
    Options.push_back({Type, In.Bytes(Length - OptionHeaderSize)});
  }
  return In.Ok() ? std::optional{std::move(Options)} : std::nullopt;
}

void AppendOption(ByteWriter& Options, const PppOption& Option) {
  const size_t Length = OptionHeaderSize + Option.Value.size();
  if (Options.Size() + Length <= MaxPppDataSize)
    Options.U8(Option.Type).U8(static_cast<uint8_t>(Length)).Append(Option.Value);
}
