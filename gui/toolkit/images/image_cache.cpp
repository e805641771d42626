#include "gui/toolkit/images/image_cache.h"

// The tables take their memory from `new`, which does not fail.
#define uthash_malloc(Size) ::operator new(Size)
#define uthash_free(Block, Size) ::operator delete(Block)
#define uthash_fatal(Message) __builtin_trap()
#include <uthash.h>

#include "gui/toolkit/images/file_stream.h"
#include "platform/gfx/codecs/image_decoder.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/protocol.h"

// Pictures by a key of any bytes.
class CImageCache::Table {
 public:
  SharedImage Find(ByteSpan Key) const {
    const Entry* Found = FindEntry(Key);
    return Found ? Found->Image : nullptr;
  }

  void Store(ByteSpan Key, SharedImage Image) {
    Entry* Slot = FindEntry(Key);
    if (!Slot) {
      Slot = new Entry{.Key = {Key.begin(), Key.end()}};
      HASH_ADD_KEYPTR(Handle, mEntries, Slot->Key.data(), Slot->Key.size(), Slot);
    }
    Slot->Image = std::move(Image);
  }

 private:
  struct Entry {
    Bytes Key;
    SharedImage Image;
    UT_hash_handle Handle;
  };

  Entry* FindEntry(ByteSpan Key) const {
    Entry* Found = nullptr;
    HASH_FIND(Handle, mEntries, Key.data(), Key.size(), Found);
    return Found;
  }

  Entry* mEntries = nullptr;
};

namespace {

constexpr std::string_view DefaultImagePath = "file://invalid.png";

// Two series of pictures that the image protocol serves by their place in the series.
constexpr uint16_t FirstSeriesId = 2385;
constexpr uint16_t SeriesLength = 30;
constexpr uint16_t SeriesCount = 2;
constexpr uint32_t SeriesKind = 28;

// Two packages may both have a picture of some id.
struct PackageImageKey {
  EFI_GUID Package;
  uint16_t Id;
  uint16_t Unused = 0;  // So that no padding byte with an unknown value is part of the key.
};
static_assert(sizeof(PackageImageKey) == 20);

SharedImage DecodeBytes(ByteSpan Data) {
  Gfx::MemoryStream Stream(Data);
  return Data.empty() ? nullptr : Gfx::DecodeImage(Stream);
}

SharedImage LoadFile(std::string_view Path) {
  const auto Stream = OpenFileStream(Path);
  return Stream ? Gfx::DecodeImage(*Stream) : nullptr;
}

SharedImage LoadFromPackage(const ImageRef& Image) {
  const auto* Protocol = LocateProtocol<GUI_IMAGE_PROTOCOL>();
  if (!Protocol) return nullptr;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  const auto Place = static_cast<uint32_t>(Image.Id - FirstSeriesId);
  const EFI_STATUS Status =
      Place < SeriesCount * SeriesLength
          ? Protocol->GetIndexedImage(&Image.Guid, Image.Id, SeriesKind, Place % SeriesLength, &Data, &Size)
          : Protocol->GetImage(&Image.Guid, Image.Id, &Data, &Size);
  return Status == EFI_SUCCESS && Data ? DecodeBytes({Data, Size}) : nullptr;
}

}  // namespace

CImageCache::CImageCache()
    : mByPath(*new Table), mById(*new Table), mByGuid(*new Table), mDefaultImage(LoadFile(DefaultImagePath)) {}

CImageCache& CImageCache::GetInstance() {
  static auto* const Instance = new CImageCache;
  return *Instance;
}

template <typename Loader>
SharedImage CImageCache::Get(Table& Images, ByteSpan Key, Loader Load) {
  if (SharedImage Known = Images.Find(Key)) return Known;
  SharedImage Loaded = Load();
  if (!Loaded) return mDefaultImage;
  Images.Store(Key, Loaded);
  return Loaded;
}

SharedImage CImageCache::GetByPath(std::string_view Path) {
  return Get(mByPath, ElementBytes(Path), [Path] { return LoadFile(Path); });
}

SharedImage CImageCache::GetById(const ImageRef& Image) {
  if (Image.Id != 0) {
    const PackageImageKey Key{.Package = Image.Guid, .Id = Image.Id};
    return Get(mById, AsBytes(Key), [&Image] { return LoadFromPackage(Image); });
  }
  return Get(mByGuid, AsBytes(Image.Guid),
             [&Image] { return DecodeBytes(ReadRawSectionFromVolumes(Image.Guid).Span()); });
}

SharedImage CImageCache::RegisterPixels(ByteSpan Pixels, int32_t Width, int32_t Height, const EFI_GUID& Key) {
  if (Pixels.empty()) return mDefaultImage;
  const auto Image = std::make_shared<Gfx::Bitmap>();
  if (Image->Allocate(Width, Height)) Image->CopyPixelsFrom(Pixels);
  mByGuid.Store(AsBytes(Key), Image);
  return Image;
}
