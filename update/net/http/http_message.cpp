#include "update/net/http/http_message.h"

#include <algorithm>

#include "update/net/base/debug.h"
#include "update/net/base/text.h"

namespace {

constexpr size_t MaxRequestSize = 1023;
constexpr size_t MaxHeaderSize = 16 << 10;
constexpr uint64_t StatusOk = 200;

std::optional<uint64_t> GetResponseCode(std::string_view Header) {
  constexpr std::string_view Version = "HTTP/1.1 ";
  const size_t Start = Header.find("HTTP/");
  if (Start == Header.npos || Header.size() - Start < Version.size()) return std::nullopt;
  Header.remove_prefix(Start + Version.size());
  if (Header.size() >= 3) {
    NetDebugPrint("code[0] = %c\n", Header[0]);
    NetDebugPrint("code[1] = %c\n", Header[1]);
    NetDebugPrint("code[2] = %c\n", Header[2]);
  }
  const auto Code = TakeDecimal(Header);
  NetDebugPrint("GetResponseCode 2 code = %d\n", Code.value_or(0));
  return Code;
}

std::optional<uint64_t> GetContentLength(std::string_view Header) {
  constexpr std::string_view Name = "Content-Length:";  // Header names are compared without regard to case.
  const auto Lower = [](char Letter) { return Letter >= 'A' && Letter <= 'Z' ? Letter - 'A' + 'a' : Letter; };
  while (!Header.empty()) {
    const std::string_view Line = TakeLine(Header);
    if (!std::ranges::equal(Line.substr(0, Name.size()), Name, {}, Lower, Lower)) continue;
    std::string_view Value = SkipAnyOf(Line.substr(Name.size()));
    const auto Length = TakeDecimal(Value);
    return SkipAnyOf(Value).empty() ? Length : std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BuildHttpRequest(std::string_view Host, std::string_view Path) {
  if (std::ranges::any_of(Host, IsControlCharacter) || std::ranges::any_of(Path, IsControlCharacter))
    return std::nullopt;
  std::string Request = FormatAscii(
      "GET %a HTTP/1.1\r\n"
      "Accept: */*\r\n"
      "Accept-Encoding: identity\r\n"
      "Host: %a\r\n"
      "Connection: Keep-Alive\r\n"
      "\r\n",
      Path, Host);
  if (Request.size() > MaxRequestSize) return std::nullopt;
  return Request;
}

EFI_STATUS HttpResponse::Feed(ByteSpan Segment) {
  if (const EFI_STATUS Status = mHeaderRead ? EFI_SUCCESS : CollectHeader(Segment); EFI_ERROR(Status)) return Status;
  const ByteSpan Part = Segment.first(std::min(Segment.size(), mBody.size() - mReceived));
  std::ranges::copy(Part, mBody.data() + mReceived);
  mReceived += Part.size();
  return EFI_SUCCESS;
}

// Takes the header's bytes off the front of the segment.
EFI_STATUS HttpResponse::CollectHeader(ByteSpan& Segment) {
  while (!Segment.empty()) {
    if (mHeader.size() == MaxHeaderSize) return HTTP_FAILED;
    mHeader += static_cast<char>(Segment.front());
    Segment = Segment.subspan(1);
    if (mHeader.ends_with("\r\n\r\n")) return BeginBody();
  }
  return EFI_SUCCESS;
}

EFI_STATUS HttpResponse::BeginBody() {
  if (GetResponseCode(mHeader) != StatusOk) return HTTP_FAILED;
  const auto Length = GetContentLength(mHeader);
  if (!Length || *Length > mMaxBodySize) return HTTP_FAILED;
  NetDebugPrint("MediaDataSize = %d\n", *Length);
  mBody = PoolBuffer::Allocate(*Length);
  mHeaderRead = mBody.size() == *Length;
  return mHeaderRead ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}
