#include "update/net/dns/dns_message.h"

#include <algorithm>
#include <ranges>

#include "platform/uefi/formats/bytes.h"
#include "update/net/base/debug.h"

namespace {

constexpr size_t MaxLabelLength = 31;
constexpr size_t MaxQuerySize = 128;

constexpr uint16_t IsResponse = 0x8000;
constexpr uint16_t RecursionDesired = 0x0100;
constexpr uint16_t RecursionAvailable = 0x0080;
constexpr uint32_t TypeAClassIn = 0x0001'0001;
constexpr uint8_t PointerMark = 0xC0;

struct Header {
  uint16_t Identifier, Flags, Questions, Answers, Authorities, Additionals;

  static Header Read(ByteReader& In) {
    return {In.U16Be(), In.U16Be(), In.U16Be(), In.U16Be(), In.U16Be(), In.U16Be()};
  }
  void Write(ByteWriter& Out) const {
    Out.U16Be(Identifier).U16Be(Flags).U16Be(Questions).U16Be(Answers).U16Be(Authorities).U16Be(Additionals);
  }
};

// A name ends with an empty label, or with a pointer to the rest of it.
void SkipName(ByteReader& In) {
  while (const uint8_t Length = In.U8()) {
    if ((Length & PointerMark) == PointerMark) return In.Skip(1);
    In.Skip(Length);
  }
}

// Leaves the reader at the answer's first record.
bool IsAnswerTo(ByteSpan Query, const Header& Answer, ByteReader& In) {
  ByteReader QueryIn{Query};
  const Header Asked = Header::Read(QueryIn);
  const ByteSpan Name = QueryIn.Bytes(QueryIn.Remaining() - sizeof(TypeAClassIn));
  if (Answer.Identifier != Asked.Identifier) return Refuse("Transaction ID wrong!\n");
  if (!(Answer.Flags & IsResponse) || !(Answer.Flags & RecursionAvailable))
    return Refuse("Query error: not standard query!\n");
  if (Answer.Questions != Asked.Questions) return Refuse("question count wrong!\n");
  if (!std::ranges::equal(In.Bytes(Name.size()), Name)) return Refuse("question query wrong!\n");
  return In.U32Be() == TypeAClassIn || Refuse("Not Type A,Class IN!\n");
}

}  // namespace

std::optional<Bytes> BuildDnsQuery(uint16_t Identifier, std::string_view Host) {
  ByteWriter Out;
  Header{.Identifier = Identifier, .Flags = RecursionDesired, .Questions = 1}.Write(Out);
  for (std::string_view Rest = Host;;) {
    const std::string_view Label = Rest.substr(0, Rest.find('.'));
    if (Label.empty() || Label.size() > MaxLabelLength) return std::nullopt;
    Out.U8(static_cast<uint8_t>(Label.size())).Append(ElementBytes(Label));
    if (Label.size() == Rest.size()) break;
    Rest.remove_prefix(Label.size() + 1);  // and the dot
  }
  Out.U8(0).U32Be(TypeAClassIn);
  if (Host.empty() || Out.Size() > MaxQuerySize) return std::nullopt;
  return Out.Take();
}

std::optional<EFI_IPv4_ADDRESS> ParseDnsAnswer(ByteSpan Query, ByteSpan Answer) {
  ByteReader In{Answer};
  const Header Head = Header::Read(In);
  if (!IsAnswerTo(Query, Head, In)) return std::nullopt;
  for (size_t Record = 0; Record < Head.Answers && In.Ok(); ++Record) {
    SkipName(In);
    const uint32_t TypeAndClass = In.U32Be();
    In.Skip(sizeof(uint32_t));  // The time to live.
    const ByteSpan Data = In.Bytes(In.U16Be());
    NetDebugPrint("AnswerLen = %d\n", Data.size());
    if (TypeAndClass == TypeAClassIn && Data.size() == sizeof(EFI_IPv4_ADDRESS)) return ReadAt<EFI_IPv4_ADDRESS>(Data);
  }
  NetDebugPrint("no IP answer!\n");
  return std::nullopt;
}
