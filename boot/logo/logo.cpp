#include "boot/logo/logo.h"

#include <algorithm>

#include "boot/logo/boot_graphics_table.h"
#include "boot/post/post_state.h"
#include "boot/variables.h"
#include "engine/state.h"
#include "engine/strings/glyphs.h"
#include "engine/strings/hii_protocols.h"
#include "engine/strings/strings.h"
#include "platform/gfx/codecs/blt_image.h"
#include "platform/protocols/boot/badge_image.h"
#include "platform/protocols/boot/oem_badging.h"
#include "platform/protocols/boot/post_files.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"
#include "tui/screen/text_layout.h"
#include "tui/screen/text_screen.h"

namespace {

constexpr uint16_t BmpSignature = 'B' | 'M' << 8;
constexpr uint16_t JpegSignature = 0xD8FF;
constexpr size_t BmpHeaderSize = 54;
constexpr uint32_t MaxBadgesPerDriver = 16;

constexpr Resolution Uhd{3840, 2160};
constexpr intptr_t HintMargin = 60;
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL HintColor{0x98, 0x98, 0x98, 0};

EFI_STATUS Decode(ByteSpan File, Gfx::BltImage& Image) {
  const auto Signature = ReadAt<uint16_t>(File);
  if (Signature == BmpSignature) return Gfx::ConvertBmpToBlt(File, Image);
  if (Signature == JpegSignature) return Gfx::ConvertJpegToBlt(File, Image);
  return EFI_UNSUPPORTED;
}

/// The badge protocol hands over a bare pointer, and the file's header may claim any size. What the memory map
/// says of the memory that holds the file is as far as it can be read. 0 when no memory holds it.
size_t BytesMappedFrom(const void* Start) {
  size_t Size = 0, Key = 0, DescriptorSize = 0;
  uint32_t Version = 0;
  if (gBS->GetMemoryMap(&Size, nullptr, &Key, &DescriptorSize, &Version) != EFI_BUFFER_TOO_SMALL) return 0;
  // Allocating the buffer may add descriptors of its own.
  Size += 4 * DescriptorSize;
  const PoolBuffer Map = PoolBuffer::Allocate(Size);
  auto* First = reinterpret_cast<EFI_MEMORY_DESCRIPTOR*>(Map.data());
  if (!Map || EFI_ERROR(gBS->GetMemoryMap(&Size, First, &Key, &DescriptorSize, &Version)) ||
      DescriptorSize < sizeof(EFI_MEMORY_DESCRIPTOR))
    return 0;

  const auto Address = reinterpret_cast<uintptr_t>(Start);
  for (size_t Offset = 0; Offset + DescriptorSize <= Size; Offset += DescriptorSize) {
    const auto& Region = *reinterpret_cast<const EFI_MEMORY_DESCRIPTOR*>(Map.data() + Offset);
    const uint64_t End = Region.PhysicalStart + Region.NumberOfPages * EFI_PAGE_SIZE;
    if (Region.Type != EfiConventionalMemory && Address >= Region.PhysicalStart && Address < End) return End - Address;
  }
  return 0;
}

PixelView ViewOf(const Gfx::BltImage& Image) { return PixelView::Of(Image.Buffer, {Image.Width, Image.Height}); }

bool ExceedsScreen(Resolution Size) {
  const Resolution Screen = GetScreenResolution();
  return Size.Width > Screen.Width || Size.Height > Screen.Height;
}

void PlaceFitted(PixelView Image, Placement Where, intptr_t X, intptr_t Y) {
  const Resolution Screen = GetScreenResolution();
  const Resolution Size = FitLogoSize(Image.Size, Screen);
  const PoolBuffer Scaled = PoolBuffer::Allocate(Size.Width * Size.Height * sizeof *Image.Pixels);
  if (Scaled) {
    ScaleImageBilinear(Image, PixelView::Of(Scaled, Size));
    Image = PixelView::Of(Scaled, Size);
  }
  if (Where == Placement::TopCentre) Y = OpticalCentreTop(Screen.Height, Image.Size.Height);
  PlaceImage(Image, Where, X, Y);
}

/// The pictures of one logo screen. Only the first may change the video mode, which would erase the others.
class LogoComposer {
 public:
  explicit LogoComposer(bool Fitted) : mSizing{Fitted ? LogoSizing::Fitted : LogoSizing::NaturalChangingMode} {
    gLogoBounds.reset();
    gLogoRecording = true;
  }
  ~LogoComposer() { gLogoRecording = false; }

  /// False when the picture was refused; then it drew nothing.
  bool Add(ByteSpan File, Placement Where, intptr_t X = 0, intptr_t Y = 0) {
    const EFI_STATUS Status = DrawLogoImage(File, Where, X, Y, mSizing);
    if (EFI_ERROR(Status)) {
      Trace("post: a logo picture was refused: %r", Status);
      mComplete = false;
    }
    if (mSizing == LogoSizing::NaturalChangingMode) mSizing = LogoSizing::Natural;
    return !EFI_ERROR(Status);
  }

  void AddBadges(EFI_OEM_BADGING_PROTOCOL* Badging) {
    // A driver that never runs out of pictures, or does not count them, would keep POST here for ever.
    for (uint32_t Instance = 0, Drawn = 0; Drawn < MaxBadgesPerDriver; ++Drawn) {
      uint32_t Format = 0;
      uint8_t* File = nullptr;
      size_t Size = 0;
      Placement Where{};
      intptr_t X = 0, Y = 0;
      if (EFI_ERROR(Badging->GetImage(Badging, &Instance, &Format, &File, &Size, &Where, &X, &Y))) return;
      Add(PoolBuffer::Adopt(File, Size).Span(), Where, X, Y);
    }
  }

  bool IsComplete() const { return mComplete; }

 private:
  LogoSizing mSizing;
  bool mComplete = true;
};

enum class LogoScreen { Complete, LogoRefused, BadgeRefused };

LogoScreen DrawLogoAndBadges(const PoolBuffer& Logo, bool Fitted) {
  LogoComposer Composer{Fitted};
  if (Logo && !Composer.Add(Logo.Span(), Fitted ? Placement::TopCentre : Placement::Centre))
    return LogoScreen::LogoRefused;
  for (const EFI_HANDLE Handle : LocateHandles<EFI_OEM_BADGING_PROTOCOL>())
    Composer.AddBadges(HandleProtocol<EFI_OEM_BADGING_PROTOCOL>(Handle));
  return Composer.IsComplete() ? LogoScreen::Complete : LogoScreen::BadgeRefused;
}

void PublishLogo(const ScreenRect& Bounds) {
  if (PoolBuffer Image = CaptureLogoAsBmp(Bounds)) InstallBootGraphicsTable(std::move(Image), Bounds.X, Bounds.Y, true);
}

bool IsUhdScreen() {
  const Resolution Screen = GetScreenResolution();
  return Screen.Width >= Uhd.Width || Screen.Height >= Uhd.Height;
}

bool BoardHidesHint() {
  const auto Features = ReadStore<BoardFeatureStore>();
  return Features && !Features->KeepSetupHint;
}

void DrawHintText(const char16_t* Text) {
  if (!IsUhdScreen()) DrawPostGraphicsText(Text, 0, HintMargin, Placement::BottomCentre, HintColor, {});
}

void DrawHintImage(const PoolBuffer& File) {
  if (File) DrawLogoImage(File.Span(), Placement::BottomCentre, 0, 0, LogoSizing::NaturalChangingMode);
}

}  // namespace

EFI_STATUS DrawLogoImage(ByteSpan File, Placement Where, intptr_t X, intptr_t Y, LogoSizing Sizing, Resolution* Size) {
  if (Size) *Size = {};
  LocateGraphicsOutput();
  if (!gGraphicsOutput) return EFI_UNSUPPORTED;

  Gfx::BltImage Decoded;
  if (const EFI_STATUS Status = Decode(File, Decoded); EFI_ERROR(Status)) return Status;
  const PixelView Image = ViewOf(Decoded);
  if (Size) *Size = Image.Size;

  if (Sizing == LogoSizing::NaturalChangingMode && ExceedsScreen(Image.Size)) SetGraphicsModeClosestTo(Image.Size);
  gPostScreenResolution = GetScreenResolution();

  if (Sizing == LogoSizing::Fitted) {
    PlaceFitted(Image, Where, X, Y);
  } else if (!ExceedsScreen(Image.Size)) {
    PlaceImage(Image, Where, X, Y);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI DrawPostGraphicsText(const char16_t* Text, intptr_t X, intptr_t Y, Placement Where,
                                       EFI_GRAPHICS_OUTPUT_BLT_PIXEL Foreground,
                                       EFI_GRAPHICS_OUTPUT_BLT_PIXEL Background) {
  if (!gST->ConOut) return EFI_NOT_READY;
  LocateGraphicsOutput();
  if (EFI_ERROR(LocateHiiProtocols()) || !gGraphicsOutput || !gQuietBootActive) return EFI_UNSUPPORTED;
  if (!Text || !*Text) return EFI_SUCCESS;

  StringImage Line;
  const EFI_STATUS Status = RenderStringImage(Text, Foreground, Background, Line);
  if (!EFI_ERROR(Status))
    PlaceImage({Line.Pixels.data(), {Line.Width, std::min(Line.Height, ConsoleGlyphHeight)}}, Where, X, Y);
  return Status;
}

void DrawPostLogo() {
  const PoolBuffer Logo = ReadRawSectionFromVolumes(PostFile::Logo);
  // On a board without a logo, the badges are fitted in its place.
  bool Fitted = !Logo || IsFittedLogoSelected();
  if (Logo && Fitted) SelectNativeGraphicsMode();

  LogoScreen Drawn = DrawLogoAndBadges(Logo, Fitted);
  // A logo that cannot be decoded drew nothing, so the screen is made as on a board without one.
  if (Drawn == LogoScreen::LogoRefused) {
    Fitted = true;
    Drawn = DrawLogoAndBadges({}, Fitted);
  }
  if (Drawn == LogoScreen::Complete) {
    if (Fitted && gLogoBounds) PublishLogo(*gLogoBounds);
    DrawHintText(GetHiiString(Str::SetupHint).c_str());
  }
  if (gGraphicsOutput) gPostScreenResolution = GetScreenResolution();
}

void RedrawFittedLogo() {
  ClearGraphicsScreen();
  const PoolBuffer Logo = ReadRawSectionFromVolumes(PostFile::Logo);
  if (DrawLogoAndBadges(Logo, true) == LogoScreen::Complete && gLogoBounds) {
    PublishLogo(*gLogoBounds);
  } else {
    MarkBootGraphicsNotDisplayed();
  }
}

void BlankSetupHint() {
  if (!BoardHidesHint()) return;
  // Blanks as wide as the hint in the language of the moment, whose characters may take two cells each.
  const auto Columns = static_cast<size_t>(GetTextColumns(GetHiiString(Str::SetupHint)));
  DrawHintText(std::u16string(Columns, u' ').c_str());
}

void DrawUhdHintImage() {
  if (IsUhdScreen()) DrawHintImage(ReadRawSectionFromVolumes(PostFile::UhdHint));
}

void BlankUhdHintImage() {
  if (!IsUhdScreen() || !BoardHidesHint()) return;
  const PoolBuffer File = ReadRawSectionFromVolumes(PostFile::UhdHint);
  if (File.size() > BmpHeaderSize) std::ranges::fill(File.Span().subspan(BmpHeaderSize), 0);
  DrawHintImage(File);
}

EFI_STATUS DrawBadgeImage() {
  auto* Badge = LocateProtocol<BADGE_IMAGE_PROTOCOL>();
  if (!Badge) return EFI_NOT_FOUND;
  intptr_t X = 0, Y = 0;
  const uint8_t* File = nullptr;
  if (const EFI_STATUS Status = Badge->GetImage(Badge, &X, &Y, &File); EFI_ERROR(Status)) return Status;

  const size_t Held = File ? BytesMappedFrom(File) : 0;
  if (Held >= BmpHeaderSize && ReadAt<uint16_t>({File, Held}) == BmpSignature) {
    const uint32_t FileSize = *ReadAt<uint32_t>({File, Held}, sizeof BmpSignature);
    Gfx::BltImage Image;
    if (!EFI_ERROR(Gfx::ConvertBmpToBlt({File, std::min<size_t>(FileSize, Held)}, Image)))
      PlaceImage(ViewOf(Image), Placement::Absolute, X, Y);
  }
  return Badge->Release(Badge);
}
