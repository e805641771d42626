// Finds a section of a file in a buffer of firmware volumes, through nested volumes and compression.
#pragma once

#include <optional>

#include "platform/uefi/formats/firmware_volume.h"

// What a search returns may lie in a copy that the walker unpacked, so it is valid as long as the walker and the
// buffer.
class VolumeWalker {
 public:
  static constexpr size_t MaxDepth = 16;
  static constexpr size_t DefaultUnpackLimit = size_t{64} << 20;

  struct FfsFile {
    EFI_FV_FILETYPE Type;
    ByteSpan Data;
  };

  // The limit is for everything that this walker unpacks, together.
  explicit VolumeWalker(size_t UnpackLimit = DefaultUnpackLimit) : mUnpackBudget{UnpackLimit} {}

  std::optional<FfsFile> FindFfsFile(ByteSpan Volumes, const EFI_GUID& Name);
  // These give the section's data, without its header.
  std::optional<ByteSpan> FindFfsSection(ByteSpan Volumes, const EFI_GUID& FileName, EFI_SECTION_TYPE Type);
  std::optional<ByteSpan> FindFfsSection(ByteSpan Sections, EFI_SECTION_TYPE Type);

 private:
  class Descent;

  std::optional<FfsFile> SearchVolume(ByteSpan Volume, const EFI_GUID& Name);
  std::optional<ByteSpan> SearchCompressedSection(ByteSpan Data, EFI_SECTION_TYPE Type);
  std::optional<ByteSpan> ExtractGuidedSection(ByteSpan Section, ByteSpan Data);
  bool Spend(size_t UnpackedSize);
  std::optional<ByteSpan> Keep(PoolBuffer Unpacked);

  std::vector<PoolBuffer> mUnpacked;
  size_t mUnpackBudget;
  size_t mDepth = 0;
};
