// As much of HTTP/1.1 as fetching a file needs: a GET, and a "200" whose body has a stated length.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/pool.h"

// For a request that could not be made, and a response that cannot be used.
inline constexpr EFI_STATUS HTTP_FAILED = ~EFI_STATUS{0};

// Nothing when the host or the path is too long, or would break the request's lines.
std::optional<std::string> BuildHttpRequest(std::string_view Host, std::string_view Path);

// Puts a response together from segments that may be cut anywhere.
class HttpResponse {
 public:
  explicit HttpResponse(size_t MaxBodySize) : mMaxBodySize{MaxBodySize} {}

  // After an error the response is of no use. Bytes beyond the body's length are dropped.
  EFI_STATUS Feed(ByteSpan Segment);

  bool HasBegun() const { return !mHeader.empty(); }
  bool IsComplete() const { return mHeaderRead && mReceived == mBody.size(); }
  size_t Total() const { return mBody.size(); }
  size_t Received() const { return mReceived; }
  PoolBuffer TakeBody() { return std::move(mBody); }

 private:
  EFI_STATUS CollectHeader(ByteSpan& Segment);
  EFI_STATUS BeginBody();

  size_t mMaxBodySize;
  std::string mHeader;
  bool mHeaderRead = false;
  PoolBuffer mBody;
  size_t mReceived = 0;
};
