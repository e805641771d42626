/*
 * Checks how file streams pick a volume and how the image cache decodes, shares and retries
 * pictures. Files sit on simulated USB drives or in the simulated firmware volume, and pictures
 * with numeric ids come from an installed GUI_IMAGE_PROTOCOL. Comparing SharedImage values shows
 * whether two lookups gave the same cached image. The last test goes one step further and looks at
 * what views paint from these images.
 */
#include "board/pictures/pictures.h"
#include "gui/toolkit/images/file_stream.h"
#include "gui/toolkit/images/image_cache.h"
#include "platform/gfx/text.h"
#include "platform/uefi/protocol.h"
#include "resources/image_ids.h"
#include "tests/host/service.h"
#include "tests/support/gui.h"

namespace {

using namespace Host;
using testing::ElementsAre;

constexpr EFI_GUID SomeGuid = "11111111-2222-3333-4444-555555555555"_guid;

ByteSpan SomePng() { return Board::FindPicture(Volume().Files[IMAGE_PACKAGE_GUID].front().Data, Img::CursorHand); }

// "(none)" marks a name that opens no stream, which keeps it apart from a file that is merely
// empty.
std::string ReadWhole(std::string_view Name) {
  const auto Stream = OpenFileStream(Name);
  if (!Stream) return "(none)";
  Bytes Data(Stream->Length());
  EXPECT_TRUE(Stream->Read(Data));
  return {Data.begin(), Data.end()};
}

TEST(FileStream, NamesChooseTheVolume) {
  // All three drives hold all.txt with their own index as contents, so the text read back tells
  // which drive was used. Only the third one has last.txt.
  Drive* Drives[] = {&Drive::AttachUsb(1), &Drive::AttachUsb(2), &Drive::AttachUsb(3)};
  for (int Index = 0; Index < 3; ++Index) Drives[Index]->Put(u"\\dir\\all.txt", ElementBytes(std::to_string(Index)));
  Drives[2]->Put(u"\\last.txt", ElementBytes(std::string("last")));
  // Makes the second drive the one the program was loaded from. A name without a volume is looked
  // up there first, hence "1", and then on the others, hence "last".
  HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle)->DeviceHandle = Drives[1]->Handle;

  const std::pair<const char*, const char*> Cases[] = {
      {"FILE://dir\\all.txt", "1"},
      {"file://last.txt", "last"},
      {"file://FS2:\\dir\\all.txt", "2"},
      {"file://fs0:\\last.txt", "(none)"},
      {"file://fs99999999999999999999999:\\last.txt", "(none)"},
      {"file://dir", "(none)"},
      {"last.txt", "(none)"},
      {"droidsans.ttf", "(none)"},
  };
  for (const auto& [Name, Contents] : Cases) EXPECT_EQ(ReadWhole(Name), Contents) << Name;
  // No file may stay open, whether the name was found or not.
  for (const Drive* Disk : Drives) EXPECT_EQ(Disk->OpenFiles, 0u);
}

TEST(FileStream, ReadsAndSeeksPastTheEndChangeNothing) {
  const ByteSpan Font = Gfx::BuiltInFontFile();
  const auto Stream = OpenFileStream(BuiltInFontName);
  std::array<uint8_t, 6> Tail;
  std::array<uint8_t, 7> TooLong;
  EXPECT_EQ(Stream->SeekFileStream(50, SeekOrigin::Start), EFI_SUCCESS);
  // 50 + (size - 56) leaves the position six bytes before the end.
  EXPECT_TRUE(Stream->Skip(Font.size() - 56));
  // Asking for seven bytes when six are left reads nothing and does not move the position. The
  // seek that would overflow must not move it either, or the last read would not return the final
  // six bytes.
  EXPECT_EQ(Stream->ReadFileStream(TooLong), 0u);
  EXPECT_EQ(Stream->SeekFileStream(UINT64_MAX, SeekOrigin::Current), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Stream->ReadFileStream(Tail), Tail.size());
  EXPECT_TRUE(std::ranges::equal(Tail, Font.last(6)));
}

TEST(ImageCache, DecodesOnceAndRetriesFailuresBehindTheDefaultImage) {
  Drive& Disk = Drive::AttachUsb();
  Disk.Put(u"\\invalid.png", SomePng());
  CImageCache& Cache = CImageCache::GetInstance();
  // late.png does not exist yet, so this is the default image. An unknown id and a registration
  // without pixels give the very same one.
  const SharedImage Default = Cache.GetByPath("file://late.png");
  ASSERT_TRUE(Default);
  EXPECT_EQ(Cache.GetById(SomeGuid), Default);
  EXPECT_EQ(Cache.RegisterPixels({}, 1, 1, SomeGuid), Default);

  Disk.Put(u"\\late.png", SomePng());
  Volume().Files[SomeGuid] = {{EFI_SECTION_RAW, {SomePng().begin(), SomePng().end()}}};
  // The failed lookups were not remembered, so both names are tried again now that their data
  // exists.
  const SharedImage Late = Cache.GetByPath("file://late.png");
  EXPECT_NE(Late, Default);
  EXPECT_NE(Cache.GetById(SomeGuid), Default);
  Disk.Detach();
  // The drive is gone, so an equal image can only come from the cache.
  EXPECT_EQ(Cache.GetByPath("file://late.png"), Late);
}

TEST(ImageCache, IdsNameAPictureOfTheirPackageAndTwoSeriesGoByIndex) {
  // Static, because the lambdas given to Service are template arguments and cannot capture
  // anything.
  static std::vector<std::pair<int, int>> Requests;
  static std::vector<EFI_GUID> Packages;
  // Records the request and hands out the same picture for any id. GetImage passes -1 as index,
  // which tells its calls apart from those of GetIndexedImage.
  static constexpr auto Serve = [](const EFI_GUID* Package, int Id, int Index, const uint8_t** Data, size_t* Size) {
    Packages.push_back(*Package);
    Requests.emplace_back(Id, Index);
    *Data = SomePng().data();
    *Size = SomePng().size();
    return EFI_SUCCESS;
  };
  static GUI_IMAGE_PROTOCOL Protocol{
      .GetImage = Service<[](const EFI_GUID* Package, uint16_t Id, const uint8_t** Data, size_t* Size) {
        return Serve(Package, Id, -1, Data, Size);
      }>,
      .GetIndexedImage =
          Service<[](const EFI_GUID* Package, uint16_t Id, uint32_t, uint32_t Index, const uint8_t** Data,
                     size_t* Size) { return Serve(Package, Id, Index, Data, Size); }>};
  CImageCache& Cache = CImageCache::GetInstance();
  // Nothing provides the picture yet, and this failure must not stop the later lookup of the same
  // id.
  EXPECT_FALSE(Cache.GetById(2384));
  InstallOnNewHandle(Protocol);

  // Ids around the edges of the two series: 2385 has index 0, 2414 has index 2414 - 2385 = 29, and
  // 2415 starts again at 0. 2384 and 2445 lie outside and are asked for singly.
  for (const uint16_t Id : {2384, 2385, 2414, 2415, 2445}) EXPECT_TRUE(Cache.GetById(Id));
  const SharedImage OwnPicture = Cache.GetById(2384);
  // The package is part of the cache key, so the same number in another package causes a sixth
  // request. The repeated lookups of 2384 cause none.
  EXPECT_NE(Cache.GetById({SomeGuid, 2384}), OwnPicture);
  EXPECT_EQ(Cache.GetById(2384), OwnPicture);
  using Request = std::pair<int, int>;
  EXPECT_THAT(Requests, ElementsAre(Request{2384, -1}, Request{2385, 0}, Request{2414, 29}, Request{2415, 0},
                                    Request{2445, -1}, Request{2384, -1}));
  EXPECT_EQ(Packages.back(), SomeGuid);
}

using Pictures = ToolkitTest;

TEST_F(Pictures, DamagedOnesDrawNothingAndReplacedPixelsStayValid) {
  // Half of a valid picture, so the file is found but cannot be decoded.
  Drive::AttachUsb().Put(u"\\cut.png", SomePng().first(SomePng().size() / 2));
  CView* Views[3];
  for (int X = 0; CView * &View : Views) (View = AddView(Content(), X++, 0, 1, 1))->SetDrawImage(true);
  const uint32_t Red = 0xFFFF0000;
  const uint32_t Green = 0xFF00FF00;
  Views[0]->SetImagePath("file://cut.png");
  Views[1]->SetImageFromPixels(AsBytes(Red), SomeGuid);
  // Registers other pixels under an id that is in use. The cache then holds the green image, while
  // the second view keeps the red one it was given.
  Views[2]->SetImageFromPixels(AsBytes(Green), SomeGuid);
  Settle();
  EXPECT_EQ(Views[0]->GetImageWidth(), 0);
  EXPECT_EQ(Screen().At(0, 0), Screen().At(100, 100));
  EXPECT_EQ(Screen().At(1, 0), 0xFF0000u);
  EXPECT_EQ(CImageCache::GetInstance().GetById(SomeGuid)->At(0, 0), Green);
}

}  // namespace
