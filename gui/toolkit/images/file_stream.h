// Read-only files for fonts and pictures: the built-in font, and "file://" paths on the attached file systems.
#pragma once

#include <memory>
#include <string_view>

#include "platform/gfx/stream.h"

enum class SeekOrigin { Start, Current, End };

class FILE_STREAM : public Gfx::Stream {
 public:
  // All or nothing: the number of bytes read is the buffer's size, or 0.
  size_t ReadFileStream(std::span<uint8_t> Buffer);
  bool Read(std::span<uint8_t> Buffer) final { return ReadFileStream(Buffer) == Buffer.size(); }
  // A position beyond the end is refused.
  EFI_STATUS SeekFileStream(uint64_t Offset, SeekOrigin Origin);
  bool Skip(size_t Count) final { return SeekFileStream(Count, SeekOrigin::Current) == EFI_SUCCESS; }
  bool Rewind() final { return SeekFileStream(0, SeekOrigin::Start) == EFI_SUCCESS; }
  size_t Length() const final { return mSize; }

 protected:
  explicit FILE_STREAM(size_t Size) : mSize(Size) {}

 private:
  // The range lies inside the file.
  virtual bool ReadAt(size_t Position, std::span<uint8_t> Buffer) = 0;

  const size_t mSize;
  size_t mPosition = 0;
};

inline constexpr std::string_view BuiltInFontName = "DroidSans.ttf";

// "file://PATH" is looked for on the driver's own volume, then on all the others; "file://fs2:\PATH" on the third file
// system. Null when there is no such file.
std::unique_ptr<FILE_STREAM> OpenFileStream(std::string_view Name);
