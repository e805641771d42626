// The source of an encoded picture. The toolkit derives the stream over files.
#pragma once

#include <span>

#include "platform/uefi/base.h"

namespace Gfx {

class Stream {
 public:
  virtual ~Stream() = default;

  // Reading and skipping are all or nothing: past the end they fail and leave the position where it was.
  virtual bool Read(std::span<uint8_t> Buffer) = 0;
  virtual bool Skip(size_t Count) = 0;
  virtual bool Rewind() = 0;
  virtual size_t Length() const = 0;
};

// Does not copy the bytes.
class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(ByteSpan Data) : mData(Data) {}

  bool Read(std::span<uint8_t> Buffer) override;
  bool Skip(size_t Count) override;
  bool Rewind() override;
  size_t Length() const override { return mData.size(); }

 private:
  ByteSpan mData;
  size_t mPosition = 0;
};

}  // namespace Gfx
