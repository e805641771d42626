#include "update/capsule/capsule.h"

#include <gmock/gmock.h>
#include <lzma.h>

#include "platform/uefi/protocol.h"
#include "platform/uefi/system/decompress.h"
#include "platform/uefi/system/hob.h"
#include "tests/host/machine.h"
#include "tests/host/service.h"
#include "tests/support/unpackers.h"
#include "update/capsule/flash_driver.h"
#include "update/capsule/volume_walker.h"

using namespace Host;

namespace {

constexpr EFI_GUID OtherGuid = "11111111-2222-3333-4444-555555555555"_guid;
constexpr EFI_GUID CapsuleGuid = "4A3CA68B-7723-48FB-803D-578CC1FEC44D"_guid;
constexpr EFI_GUID OuterGuid = "A691221B-760A-534C-BC26-9FEC7D54B16E"_guid;
const Bytes Payload{'c', 'o', 'd', 'e', '!'};

Bytes Join(std::initializer_list<Bytes> Pieces, size_t Alignment = 1) {
  ByteWriter Out;
  for (const Bytes& Piece : Pieces) Out.Zeros(-Out.Size() % Alignment).Append(Piece);
  return Out.Take();
}

Bytes Section(uint8_t Type, const Bytes& Data) {
  return ByteWriter{}.U32((Data.size() + 4) | Type << 24).Append(Data).Take();
}
Bytes LargeSection(uint8_t Type, const Bytes& Data) {
  return ByteWriter{}.U32(0xFFFFFF | Type << 24).U32(Data.size() + 8).Append(Data).Take();
}
Bytes Compressed(uint8_t Method, const Bytes& Data) {
  return Section(EFI_SECTION_COMPRESSION, ByteWriter{}.U32(0).U8(Method).Append(Data).Take());
}
Bytes Guided(const EFI_GUID& Format, const Bytes& Data) {
  return Section(EFI_SECTION_GUID_DEFINED, ByteWriter{}.Guid(Format).U16(24).U16(1).Append(Data).Take());
}

Bytes Lzma(const Bytes& Data) {
  lzma_options_lzma Options;
  lzma_lzma_preset(&Options, 0);
  Bytes Packed(Data.size() + 256);
  lzma_stream Stream{
      .next_in = Data.data(), .avail_in = Data.size(), .next_out = Packed.data(), .avail_out = Packed.size()};
  EXPECT_EQ(lzma_alone_encoder(&Stream, &Options), LZMA_OK);
  EXPECT_EQ(lzma_code(&Stream, LZMA_FINISH), LZMA_STREAM_END);
  Packed.resize(Stream.total_out);
  lzma_end(&Stream);
  WriteAt(Packed, 5, uint64_t{Data.size()});
  return Packed;
}

Bytes FfsFile(const EFI_GUID& Name, uint8_t Type, const Bytes& Data) {
  return ByteWriter{}.Guid(Name).U16(0).U8(Type).U8(0).U32((Data.size() + 24) | 0xF8u << 24).Append(Data).Take();
}
Bytes LargeFile(const EFI_GUID& Name, const Bytes& Data) {
  return ByteWriter{}
      .Guid(Name)
      .U16(0)
      .U8(EFI_FV_FILETYPE_DRIVER)
      .U8(1)
      .U32(0xF8u << 24)
      .U64(Data.size() + 32)
      .Append(Data)
      .Take();
}
Bytes DriverFile(const Bytes& Sections) { return FfsFile(FLASH_DRIVER_FILE_GUID, EFI_FV_FILETYPE_DRIVER, Sections); }

Bytes VolumeOf(std::initializer_list<Bytes> Files) {
  const Bytes Body = Join(Files, 8);
  return ByteWriter{}
      .Zeros(32)
      .U64(0x48 + Body.size())
      .Append(Bytes{'_', 'F', 'V', 'H'})
      .U32(0)
      .U16(0x48)
      .Zeros(22)
      .Append(Body)
      .Take();
}

Bytes Nested(const Bytes& Inner, int Levels) {
  const Bytes Outer = VolumeOf({FfsFile(OtherGuid, EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE,
                                        Compressed(2, Lzma(Section(EFI_SECTION_FIRMWARE_VOLUME_IMAGE, Inner))))});
  return Levels == 1 ? Outer : Nested(Outer, Levels - 1);
}

Bytes WithValue(Bytes Data, size_t Offset, auto Value) {
  WriteAt(Data, Offset, Value);
  return Data;
}

Bytes ImageWithDriver(const Bytes& Code) {
  Bytes Image = Join({Bytes(4096), VolumeOf({DriverFile(Section(EFI_SECTION_PE32, Code))})});
  return WithValue(Image, 0, FLASH_IMAGE_HEADER{FLASH_IMAGE_HEADER::Expected, static_cast<uint32_t>(Image.size())});
}

Bytes Wrapped(const EFI_GUID& Guid, const Bytes& Inner) {
  return ByteWriter{}.Guid(Guid).U32(32).U32(0).U32(Inner.size() + 32).U32(32).Append(Inner).Take();
}

}  // namespace

TEST(VolumeWalker, FindsTheDriverWhereverItLiesAndRefusesWhatDoesNotAddUp) {
  InstallUnpackers();
  static EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL Unrelated{
      Service<[](const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL*, const void*, void**, size_t*, uint32_t*) {
        ADD_FAILURE() << "a file chose the protocol to call";
        return EFI_UNSUPPORTED;
      }>};
  EFI_HANDLE Handle = nullptr;
  InstallProtocol(Handle, Unrelated, OtherGuid);

  const Bytes Code = Section(EFI_SECTION_PE32, Payload);
  const Bytes Plain = VolumeOf({DriverFile(Code)});
  const auto InDriver = [](std::initializer_list<Bytes> Sections) { return VolumeOf({DriverFile(Join(Sections, 4))}); };
  const struct {
    const char* What;
    Bytes Buffer;
    bool Found;
  } Cases[] = {
      {"8 KiB in", Join({Bytes(8192), Plain}), true},
      {"in the second volume", Join({VolumeOf({FfsFile(OtherGuid, EFI_FV_FILETYPE_DRIVER, Bytes(8))}), Plain}), true},
      {"in nested LZMA volumes", Nested(Plain, 3), true},
      {"large, behind a large file",
       VolumeOf({LargeFile(OtherGuid, Bytes(9)), LargeFile(FLASH_DRIVER_FILE_GUID, Code)}), true},
      {"large, behind a large section",
       InDriver({LargeSection(EFI_SECTION_RAW, Bytes(5)), LargeSection(EFI_SECTION_PE32, Payload)}), true},
      {"stored, in standard compression",
       InDriver({Compressed(1, ByteWriter{}.U32(40).Append(Compressed(0, Code)).Take())}), true},
      {"in a checked section", InDriver({Guided(CRC32_SECTION_GUID, Code)}), true},
      {"behind sections that cannot be unpacked",
       InDriver({Guided(OtherGuid, Code), Guided(LZMA_SECTION_GUID, Lzma(Code)), Compressed(2, Bytes(20, 1)), Code}),
       true},
      {"in a raw file", VolumeOf({FfsFile(FLASH_DRIVER_FILE_GUID, EFI_FV_FILETYPE_RAW, Code)}), false},
      {"nested too deeply", Nested(Plain, VolumeWalker::MaxDepth), false},
      {"unpacking beyond the limit", InDriver({Compressed(2, Lzma(Join({Code, Bytes(2 << 20)})))}), false},
      {"a volume of no length", WithValue(Plain, 32, uint64_t{0}), false},
      {"a volume longer than the buffer", WithValue(Plain, 32, UINT64_MAX), false},
      {"a file smaller than its header", WithValue(Plain, 0x48 + 20, uint16_t{0}), false},
      {"a section smaller than its header", WithValue(Plain, 0x48 + 24, uint16_t{0}), false},
      {"a section longer than its file", WithValue(Plain, 0x48 + 24, uint16_t{64}), false},
  };
  for (const auto& [What, Buffer, Found] : Cases) {
    VolumeWalker Walker{1 << 20};
    const auto Result = Walker.FindFfsSection(Buffer, FLASH_DRIVER_FILE_GUID, EFI_SECTION_PE32);
    EXPECT_EQ(Result ? std::optional{Bytes(Result->begin(), Result->end())} : std::nullopt,
              Found ? std::optional{Payload} : std::nullopt)
        << What;
  }
}

TEST(Capsule, GivesAnImageOnlyWhenItStatesItsOwnSize) {
  const Bytes Image = ImageWithDriver(Payload);
  const Bytes Capsule = Wrapped(CapsuleGuid, Image);
  EXPECT_EQ(FirmwareImageOf(Capsule).data(), &Capsule[32]);
  EXPECT_EQ(FirmwareImageOf(Image).size(), Image.size());
  const Bytes Refused[] = {{},
                           Bytes(Capsule.begin(), Capsule.begin() + 29),
                           Bytes(Image.begin(), Image.end() - 1),
                           Wrapped(CapsuleGuid, Join({Image, Payload})),
                           WithValue(Capsule, 28, uint16_t{0xFFFF})};
  for (const Bytes& File : Refused) EXPECT_TRUE(FirmwareImageOf(File).empty());
}

TEST(Capsule, IsFoundInTheFirstHobThatHoldsAWholeOne) {
  const Bytes Capsule = Wrapped(CapsuleGuid, Payload);
  const Bytes Blocks[] = {WithValue(Wrapped(OuterGuid, Capsule), 16, UINT32_MAX),
                          Bytes(Capsule.begin(), Capsule.end() - 1), Wrapped(OuterGuid, Join({Capsule, Bytes(7)}))};
  ByteWriter List;
  for (const Bytes& Block : Blocks)
    List.Write(EFI_HOB_UEFI_CAPSULE{
        {HobType::Capsule, sizeof(EFI_HOB_UEFI_CAPSULE)}, reinterpret_cast<uintptr_t>(Block.data()), Block.size()});
  gBS->InstallConfigurationTable(&EFI_HOB_LIST_GUID, List.Write(EFI_HOB_GENERIC_HEADER{HobType::End}).Span().data());
  EXPECT_THAT(FindUpdateCapsuleInHobs(),
              testing::Truly([&](ByteSpan Found) { return std::ranges::equal(Found, Capsule); }));
}

TEST(CapsuleDriver, RunsOnlyWhatTheBoardsOwnDriverAccepts) {
  static uint32_t Options;
  static int BoardVerdict;
  static FLASH_UPDATE_INFO Info{.Options = &Options};
  static FLASH_UPDATE_PROTOCOL Own{
      .Info = &Info,
      .Verify = Service<[](const void*, FLASH_UPDATE_PROTOCOL::Callback, uint32_t) { return BoardVerdict; }>};
  static FLASH_UPDATE_PROTOCOL Lenient{
      .Info = &Info, .Verify = Service<[](const void*, FLASH_UPDATE_PROTOCOL::Callback, uint32_t) { return 0; }>};
  int Starts = 0;
  const auto Install = [&](EFI_HANDLE Image, EFI_SYSTEM_TABLE*) { return ++Starts, InstallProtocol(Image, Lenient); };
  const Bytes Image = ImageWithDriver(Images().Define(Install));
  EXPECT_EQ(LoadCapsuleFlashDriver(Image), EFI_ACCESS_DENIED);

  InstallOnNewHandle(Own);
  EXPECT_EQ(LoadCapsuleFlashDriver(ImageWithDriver(Images().Define(Install, EFI_SECURITY_VIOLATION))), EFI_LOAD_ERROR);
  EXPECT_EQ(LocateProtocol<FLASH_UPDATE_PROTOCOL>(), &Own);
  EXPECT_EQ(Starts, 0);

  const auto OfferNothing = [&](EFI_HANDLE, EFI_SYSTEM_TABLE*) { return ++Starts, EFI_SUCCESS; };
  EXPECT_EQ(LoadCapsuleFlashDriver(ImageWithDriver(Images().Define(OfferNothing))), EFI_UNSUPPORTED);
  EXPECT_EQ(LocateProtocol<FLASH_UPDATE_PROTOCOL>(), &Own);
  Starts = 0;

  EXPECT_EQ(LoadCapsuleFlashDriver(Image), EFI_SUCCESS);
  EXPECT_EQ(LocateProtocol<FLASH_UPDATE_PROTOCOL>(), &Lenient);
  BoardVerdict = 1;
  EXPECT_EQ(LoadCapsuleFlashDriver(Image), EFI_ACCESS_DENIED);
  EXPECT_EQ(Starts, 1);
}
