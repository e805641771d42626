// Works FreeType, libpng, zlib and liblzma hard while timer interrupts arrive, and reports checksums of the results.
#include <lzma.h>
#include <zlib.h>

#include "platform/gfx/canvas.h"
#include "platform/gfx/codecs/image_decoder.h"
#include "platform/gfx/text.h"
#include "platform/protocols/font_files.h"
#include "platform/protocols/post_manager.h"
#include "platform/runtime/library_guard.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace {

// The test puts its inputs into one firmware file, as raw sections in this order.
constexpr EFI_GUID InputsGuid = "0B5E9D27-64A1-4C83-8F7A-D2963E41B0C5"_guid;
enum Input { SoundPng, CorruptPng, Deflated, Xz, CorruptFont };

constexpr unsigned MinRounds = 20;
constexpr unsigned MinTicks = 50;
constexpr size_t UnpackedCapacity = 1 << 20;
constexpr size_t SliceBytes = 64 << 10;

volatile unsigned gTicks;

PoolBuffer Read(Input Which) { return ReadRawSectionFromVolumes(InputsGuid, EFI_SECTION_RAW, Which); }

uint32_t Checksum(ByteSpan Data) {
  uint32_t Crc = 0;
  gBS->CalculateCrc32(Data.data(), Data.size(), &Crc);
  return Crc;
}

std::unique_ptr<Gfx::Bitmap> DecodePng(Input Which) {
  const PoolBuffer File = Read(Which);
  Gfx::MemoryStream Source(File.Span());
  return Gfx::DecodeImage(Source);
}

uint32_t PngRound() {
  const bool Refused = DecodePng(CorruptPng) == nullptr;
  const auto Picture = DecodePng(SoundPng);
  return Refused && Picture ? Checksum(ElementBytes(Picture->Pixels())) : 0;
}

uint32_t FontRound() {
  if (Gfx::Typeface::FromMemory(Read(CorruptFont))) return 0;
  // A new typeface finds nothing in the glyph cache.
  Gfx::Paint Brush{.Color = Gfx::White, .Typeface = Gfx::Typeface::FromMemory(ReadRawSectionFromVolumes(TextFontGuid))};
  Gfx::Bitmap Page;
  if (!Brush.Typeface || !Page.Allocate(1024, 128)) return 0;
  Gfx::Canvas Canvas(Page);
  Canvas.Fill({});
  for (const float Size : {14, 32}) {
    Brush.TextSize = Size;
    Canvas.DrawText(u"Vorlan Setup 45°C ↑↓ Русский 简体中文 日本語 한국어", {16, 3 * Size}, Brush);
  }
  auto* const Screen = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  Screen->Blt(Screen, reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(Page.Row(0)), EfiBltBufferToVideo, 0, 0, 0, 0,
              Page.Width(), Page.Height(), 0);
  return Checksum(ElementBytes(Page.Pixels()));
}

template <typename Function>
auto Guarded(Function Call) {
  const LibraryGuard Guard;
  return Call();
}

// Both libraries' streams have the same field names. Step returns 0 while it has more to do.
template <typename Stream, typename Function>
uint32_t Unpack(Input Which, Stream& State, Function Step, int EndOfStream) {
  const PoolBuffer Packed = Read(Which);
  const PoolBuffer Output = PoolBuffer::Allocate(UnpackedCapacity);
  State.next_in = Packed.data();
  State.avail_in = Packed.size();
  State.next_out = Output.data();
  int Result = 0;
  while (Result == 0 && State.total_out + SliceBytes <= Output.size()) {
    State.avail_out = SliceBytes;
    Result = Guarded(Step);
  }
  return Result == EndOfStream ? Checksum(Output.Span().first(State.total_out)) : 0;
}

uint32_t ZlibRound() {
  z_stream State{};
  if (Guarded([&] { return inflateInit(&State); }) != Z_OK) return 0;
  const uint32_t Sum = Unpack(
      Deflated, State, [&] { return inflate(&State, Z_NO_FLUSH); }, Z_STREAM_END);
  Guarded([&] { return inflateEnd(&State); });
  return Sum;
}

uint32_t LzmaRound() {
  lzma_stream State{};
  if (Guarded([&] { return lzma_stream_decoder(&State, UINT64_MAX, 0); }) != LZMA_OK) return 0;
  const uint32_t Sum = Unpack(
      Xz, State, [&] { return lzma_code(&State, LZMA_RUN); }, LZMA_STREAM_END);
  Guarded([&] { lzma_end(&State); });
  return Sum;
}

void Soak(const char* Library, uint32_t (*Round)()) {
  const unsigned FirstTick = gTicks;
  const uint32_t Sum = Round();
  unsigned Rounds = 1;
  unsigned Differing = 0;
  for (; Rounds < MinRounds || gTicks - FirstTick < MinTicks; ++Rounds) Differing += Round() != Sum;
  Trace("soak: %s gave %08x in %u rounds over %u ticks, %u differing", Library, Sum, Rounds, gTicks - FirstTick,
        Differing);
}

void EFIAPI CountTick(EFI_EVENT, void*) { gTicks = gTicks + 1; }

EFI_STATUS EFIAPI SoakAll() {
  const Event Timer = Event::CreateTimerEvent(TimerPeriodic, 0, CountTick, nullptr, TPL_NOTIFY);
  Soak("libpng", PngRound);
  Soak("zlib", ZlibRound);
  Soak("liblzma", LzmaRound);
  Soak("FreeType", FontRound);
  for (;;) gBS->Stall(1000);  // leaves the text on the screen
}

// The board writes its summary of the machine as POST messages.
EFI_STATUS EFIAPI IgnoreMessage(const char16_t*) { return EFI_SUCCESS; }

POST_MANAGER_PROTOCOL gPostManager{.RunPostBootFlow = SoakAll, .DisplayPostMessage = IgnoreMessage};

}  // namespace

// Stands in for the setup driver, which the board calls once its devices are connected.
EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return InstallOnNewHandle(gPostManager); }
