// The logo screen: video modes, placing and scaling, and the boot graphics table.
#include "boot/logo/logo.h"

#include <numeric>

#include "boot/launch/launch.h"
#include "boot/logo/boot_graphics_table.h"
#include "boot/post/boot_flow.h"
#include "engine/hooks.h"
#include "platform/protocols/boot/badge_image.h"
#include "platform/protocols/boot/oem_badging.h"
#include "platform/protocols/boot/post_files.h"
#include "platform/protocols/logo_table.h"
#include "tests/support/board.h"
#include "tests/unit/boot/fixture.h"

namespace {

constexpr uint32_t White = 0xFFFFFF;

Bytes WhiteBitmap(uint32_t Width, uint32_t Height) {
  const size_t Size = size_t{Width} * Height * 4;
  ByteWriter Out;
  Out.U8('B').U8('M').U32(54 + Size).U32(0).U32(54).U32(40).U32(Width).U32(Height).U16(1).U16(32).Zeros(24);
  return Out.Append(Bytes(Size, 0xFF)).Take();
}

void SetLogo(Bytes File) { Host::Volume().Files[PostFile::Logo] = {{EFI_SECTION_RAW, std::move(File)}}; }

// Around everything on the screen that has this colour.
ScreenRect AreaOf(uint32_t Color) {
  size_t Left = SIZE_MAX, Top = SIZE_MAX, Right = 0, Bottom = 0;
  const uint32_t* Pixel = Screen().Pixels.data();
  for (size_t Y = 0, Width = Screen().Width(); Y < Screen().Height(); ++Y) {
    for (size_t X = 0; X < Width; ++X) {
      if ((*Pixel++ & White) != Color) continue;
      Left = std::min(Left, X), Top = std::min(Top, Y), Right = std::max(Right, X + 1), Bottom = Y + 1;
    }
  }
  return Right ? ScreenRect{Left, Top, Right - Left, Bottom - Top} : ScreenRect{};
}

bool HintIsShown() { return AreaOf(0x989898).Width != 0; }

std::optional<BGRT> gPublished;

void InstallAcpi() {
  static EFI_ACPI_TABLE_PROTOCOL Acpi{Service<[](EFI_ACPI_TABLE_PROTOCOL*, const void* Table, size_t, size_t* Key) {
                                        EXPECT_FALSE(gPublished);
                                        gPublished = *static_cast<const BGRT*>(Table);
                                        const ByteSpan Data = AsBytes(*gPublished);
                                        EXPECT_EQ(std::accumulate(Data.begin(), Data.end(), 0) % 256, 0);
                                        *Key = 7;
                                        return EFI_SUCCESS;
                                      }>,
                                      Service<[](EFI_ACPI_TABLE_PROTOCOL*, size_t Key) {
                                        if (Key == 7) gPublished.reset();
                                        return EFI_SUCCESS;
                                      }>};
  InstallOnNewHandle(Acpi);
}

TEST(Logo, PicturesArePlacedClippedAndFitted) {
  Screen().OfferModes({{200, 100}});
  using enum Placement;
  using enum LogoSizing;
  const struct {
    uint32_t Width, Height;
    Placement Where;
    intptr_t X, Y;
    LogoSizing Sizing;
    ScreenRect Drawn;
  } Cases[] = {
      {20, 10, TopRight, 3, 4, Natural, {177, 4, 20, 10}},
      {20, 10, BottomLeft, 3, 4, Natural, {3, 86, 20, 10}},
      {20, 10, CentreRight, 3, 4, Natural, {177, 45, 20, 10}},
      {80, 40, Centre, 0, 0, Natural, {60, 18, 80, 40}},
      {81, 40, Centre, 0, 0, Natural, {59, 30, 81, 40}},
      {20, 10, TopLeft, -15, 95, Natural, {0, 95, 5, 5}},
      {20, 10, TopLeft, 200, 0, Natural, {}},
      {20, 10, BottomRight, INTPTR_MIN, INTPTR_MAX, Natural, {}},
      {201, 10, Centre, 0, 0, Natural, {}},
      {400, 100, TopCentre, 0, 0, Fitted, {60, 28, 80, 20}},
      {1, 5000, TopCentre, 0, 0, Fitted, {99, 18, 1, 40}},
      {0, 10, TopCentre, 0, 0, Fitted, {}},
  };
  for (const auto& Case : Cases) {
    std::ranges::fill(Screen().Pixels, 0);
    DrawLogoImage(WhiteBitmap(Case.Width, Case.Height), Case.Where, Case.X, Case.Y, Case.Sizing);
    EXPECT_EQ(AreaOf(White), Case.Drawn) << &Case - Cases;
  }
}

TEST(Logo, ScalingBlendsNeighboursAndRepeatsTheEdge) {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Source[] = {{0}, {100}, {200}, {40}}, Scaled[16];
  ScaleImageBilinear({Source, {2, 2}}, {Scaled, {4, 4}});
  std::vector<int> Blue;
  for (const auto& Pixel : Scaled) Blue.push_back(Pixel.Blue);
  EXPECT_THAT(Blue, ElementsAre(0, 50, 100, 100, 100, 85, 70, 70, 200, 120, 40, 40, 200, 120, 40, 40));
}

TEST(GraphicsModes, TheDisplaysOwnResolutionWinsThenItsShapeThenTheFallback) {
  StartDriver(LogoMode::Fitted);
  static std::array<uint8_t, 128> Block{};
  static EFI_EDID_ACTIVE_PROTOCOL Edid{Block.size(), Block.data()};
  InstallProtocol(Screen().Handle, Edid);
  Screen().OfferModes({{640, 480}, {1024, 768}, {1280, 720}, {1600, 900}});
  const auto ModeFor = [](uint32_t Width, uint32_t Height) {
    Block[24] = 0x02, Block[56] = Width, Block[58] = Width >> 8 << 4, Block[59] = Height, Block[61] = Height >> 8 << 4;
    SelectNativeGraphicsMode();
    return Screen().Width();
  };
  EXPECT_EQ(ModeFor(1280, 720), 1280u);
  EXPECT_EQ(ModeFor(1920, 1080), 1600u);
  EXPECT_EQ(ModeFor(1920, 1200), 1024u);
  // A loader gets the display's own mode whichever logo POST showed.
  EditStore<PasswordStore>([](PasswordStore& Store) { Store.QuietBoot = LogoMode::Centred; });
  EXPECT_EQ(ModeFor(1280, 720), 1280u);

  SetGraphicsModeClosestTo({1440, 810});  // Halfway between the last two.
  EXPECT_EQ(Screen().Width(), 1600u);
}

TEST(LogoScreen, ACentredLogoMayChangeTheModeAndIsNotPublished) {
  InstallAcpi();
  SetLogo(WhiteBitmap(1700, 1000));
  StartPost(LogoMode::Centred);
  EXPECT_EQ(AreaOf(White), (ScreenRect{110, 40, 1700, 1000}));
  EXPECT_TRUE(HintIsShown());
  EXPECT_FALSE(gPublished);
}

TEST(LogoScreen, TheTableCoversLogoAndBadgesUntilItIsWithdrawn) {
  static EFI_OEM_BADGING_PROTOCOL Badging{
      Service<[](EFI_OEM_BADGING_PROTOCOL*, uint32_t* Instance, uint32_t*, uint8_t** Image, size_t* Size,
                 Placement* Where, intptr_t* X, intptr_t* Y) {
        if ((*Instance)++ != 0) return EFI_NOT_FOUND;
        PoolBuffer File = PoolBuffer::Copy(WhiteBitmap(10, 10));
        *Size = File.size(), *Image = File.Release(), *Where = Placement::TopLeft, *X = 8, *Y = 16;
        return EFI_SUCCESS;
      }>};
  InstallOnNewHandle(Badging);
  InstallAcpi();
  SetLogo(WhiteBitmap(100, 50));
  StartPost(LogoMode::Fitted);

  ASSERT_TRUE(gPublished && gPublished->Status == BGRT::Displayed);
  const ByteSpan Bitmap{reinterpret_cast<const uint8_t*>(gPublished->ImageAddress), 54};
  const ScreenRect Published{gPublished->ImageOffsetX, gPublished->ImageOffsetY, *ReadAt<uint32_t>(Bitmap, 18),
                             *ReadAt<uint32_t>(Bitmap, 22)};
  EXPECT_EQ(Published, AreaOf(White));
  EXPECT_EQ(Published.X, 8u);

  for (int Time = 0; Time < 2; ++Time) LocateProtocol<LOGO_TABLE_PROTOCOL>()->MarkNotDisplayed();
  EXPECT_TRUE(gPublished && gPublished->Status == 0);
  RemoveBootGraphicsTable();
  EXPECT_FALSE(gPublished);
}

TEST(LogoScreen, ALoaderFindsTheTableSayingWhetherTheLogoIsStillShown) {
  static std::optional<bool> TableSaysShown, LogoIsShown;
  UsbDrive().Put(u"\\os.efi", Host::Images().Define([](EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    TableSaysShown = gPublished && gPublished->Status == BGRT::Displayed;
    LogoIsShown = AreaOf(White).Width != 0;
    return EFI_SUCCESS;
  }));
  InstallAcpi();
  SetLogo(WhiteBitmap(100, 50));
  StartPost(LogoMode::Fitted);
  ASSERT_TRUE(gPublished && gPublished->Status == BGRT::Displayed);
  ASSERT_NE(AreaOf(White).Width, 0u);

  EXPECT_EQ(LaunchDevicePath(MakeFileDevicePath(UsbDrive().Handle, u"\\os.efi"), {}, LaunchWay::BootOption),
            EFI_SUCCESS);
  ASSERT_TRUE(TableSaysShown);
  EXPECT_EQ(*TableSaysShown, *LogoIsShown);
  EXPECT_TRUE(*LogoIsShown) << "the logo stays for the loader, which may keep showing it";
}

TEST(LogoScreen, TheTablesBitmapHoldsThePaddedRowsAndNothingMore) {
  StartPost();
  for (size_t Index = 0; Index < Screen().Pixels.size(); ++Index) Screen().Pixels[Index] = uint32_t(Index) & 0xFFFFFF;
  const size_t Width = Screen().Width();
  for (const size_t LogoWidth : {size_t{5}, size_t{8}}) {
    const PoolBuffer File = CaptureLogoAsBmp({3, 1, LogoWidth, 2});
    const size_t Stride = LogoWidth == 5 ? 16 : 24;
    ASSERT_TRUE(File);
    EXPECT_EQ(ReadAt<uint32_t>(File.Span(), 2), 54 + 2 * Stride) << LogoWidth;
    EXPECT_EQ(ReadAt<uint32_t>(File.Span(), 34), 2 * Stride) << LogoWidth;
    // Bottom row first, each row starting on a word.
    const auto PixelAt = [&](size_t Row, size_t Column) {
      const uint8_t* Bgr = File.data() + 54 + Row * Stride + Column * 3;
      return uint32_t{Bgr[0]} | Bgr[1] << 8 | Bgr[2] << 16;
    };
    EXPECT_EQ(PixelAt(0, 0), (2 * Width + 3) & 0xFFFFFF);
    EXPECT_EQ(PixelAt(1, LogoWidth - 1), (Width + 3 + LogoWidth - 1) & 0xFFFFFF);
  }
}

TEST(LogoScreen, ABadgingDriverThatNeverRunsOutIsCutShort) {
  static int Calls = 0;
  static EFI_OEM_BADGING_PROTOCOL Badging{Service<[](EFI_OEM_BADGING_PROTOCOL*, uint32_t*, uint32_t*, uint8_t** Image,
                                                     size_t* Size, Placement* Where, intptr_t* X, intptr_t* Y) {
    if (1000 < ++Calls) return EFI_NOT_FOUND;
    PoolBuffer File = PoolBuffer::Copy(WhiteBitmap(10, 10));
    *Size = File.size(), *Image = File.Release(), *Where = Placement::TopLeft, *X = 0, *Y = 0;
    return EFI_SUCCESS;
  }>};
  InstallOnNewHandle(Badging);
  StartPost(LogoMode::Centred);
  EXPECT_LE(Calls, 16);
  EXPECT_NE(AreaOf(White).Width, 0u);
}

TEST(LogoScreen, TheHintIsAPictureOnWideScreensAndTheBoardMayBlankEither) {
  StartPost(LogoMode::Centred);
  const auto HintWidth = [](uint32_t ScreenWidth, bool Keep) {
    EditStore<BoardFeatureStore>([Keep](BoardFeatureStore& Store) { Store.KeepSetupHint = Keep; });
    Screen().OfferModes({{ScreenWidth, 600}});
    CallHook(HOOK_DRAW_POST_LOGO);
    return AreaOf(0x989898).Width;
  };
  EXPECT_THAT(HintWidth(800, true), testing::AllOf(testing::Gt(300), testing::Lt(400)));
  EXPECT_EQ(HintWidth(800, false), 0u);
  EXPECT_GT(HintWidth(3840, true), 1000u);
  EXPECT_EQ(HintWidth(3840, false), 0u);
}

TEST(LogoScreen, AProgressBarStartedEarlyAppearsWithTheLogo) {
  constexpr uint32_t BarColor = 0xC0C0C0;
  SetLogo(WhiteBitmap(8, 8));
  StartDriver(LogoMode::Centred);
  EXPECT_EQ(gPostManager.StepPostProgressBar(), EFI_UNSUPPORTED);
  EXPECT_EQ(gPostManager.StartPostProgressBar(100, 600, 405, 10, 0), EFI_INVALID_PARAMETER);
  gPostManager.StartPostProgressBar(100, 600, 405, 10, 10);
  gPostManager.StepPostProgressBar();
  EXPECT_EQ(AreaOf(BarColor), ScreenRect{});

  Host::AnnounceConsoles();
  gPostManager.StepPostProgressBar();
  EXPECT_EQ(AreaOf(BarColor), (ScreenRect{100, 600, 400, 10}));
  EXPECT_TRUE(Screen().At(219, 605) == BarColor && Screen().At(220, 605) == 0);
}

// The badge's file lies at the end of one page of memory, which is all that the memory map shows.
struct BadgeMemory {
  alignas(EFI_PAGE_SIZE) uint8_t Page[EFI_PAGE_SIZE];
  const uint8_t* Badge = nullptr;
  bool Released = false;
};
BadgeMemory gBadge;

void OfferBadge(Bytes File, size_t HeldBytes) {
  HeldBytes = std::min(HeldBytes, File.size());
  gBadge.Badge = std::copy_n(File.begin(), HeldBytes, gBadge.Page + EFI_PAGE_SIZE - HeldBytes) - HeldBytes;
  gBadge.Released = false;
  gBS->GetMemoryMap = Service<[](size_t* Size, EFI_MEMORY_DESCRIPTOR* Map, size_t*, size_t* DescriptorSize, uint32_t*) {
    *DescriptorSize = sizeof *Map;
    if (std::exchange(*Size, sizeof *Map) < sizeof *Map) return EFI_BUFFER_TOO_SMALL;
    *Map = {EfiBootServicesData, reinterpret_cast<uintptr_t>(gBadge.Page), 0, 1, 0};
    return EFI_SUCCESS;
  }>;
}

TEST(LogoScreen, TheBadgeFlowDrawsTheBoardsPictureAsFarAsItsMemoryHoldsIt) {
  static BADGE_IMAGE_PROTOCOL Badge{Service<[](BADGE_IMAGE_PROTOCOL*, intptr_t* X, intptr_t* Y, const uint8_t** Image) {
                                      *X = 30, *Y = 40, *Image = gBadge.Badge;
                                      return EFI_SUCCESS;
                                    }>,
                                    Service<[](BADGE_IMAGE_PROTOCOL*) { return gBadge.Released = true, EFI_SUCCESS; }>};
  InstallOnNewHandle(Badge);
  StartDriver();
  StoreBootFlow(BootFlow::Badge);
  const Bytes File = WhiteBitmap(6, 4);
  for (const size_t Held : {File.size(), File.size() - 8, size_t{20}}) {
    std::ranges::fill(Screen().Pixels, 0);
    OfferBadge(File, Held);
    EXPECT_EQ(ProcessBootFlow(), EFI_SUCCESS);
    const ScreenRect Drawn = Held == File.size() ? ScreenRect{30, 40, 6, 4} : ScreenRect{};
    EXPECT_EQ(AreaOf(White), Drawn) << Held;
    EXPECT_TRUE(gBadge.Released);
  }
}

}  // namespace
