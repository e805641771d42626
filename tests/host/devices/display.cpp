/*
 * Models a screen in memory behind the graphics output protocol, one 32-bit word per pixel. The
 * protocol functions set in the constructor cast back to the Display and pass on to Select and
 * Transfer. Choosing a mode replaces Pixels, so whatever was drawn before is gone. Screen hands
 * out the one instance and installs it on first use, and Save writes the current picture as a PNG.
 */
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "tests/host/core/services.h"
#include "tests/host/machine.h"

namespace Host {

Display::Display() {
  Mode = &mMode;
  // The record comes from the pool anew on each call and belongs to the caller.
  QueryMode = Service<[](Self* This, uint32_t Number, size_t* Size, EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** Info) {
    const auto& Modes = static_cast<Display*>(This)->mModes;
    if (Number >= Modes.size()) return EFI_INVALID_PARAMETER;
    *Size = sizeof(**Info);
    *Info = static_cast<EFI_GRAPHICS_OUTPUT_MODE_INFORMATION*>(AllocateZeroPool(*Size));
    if (!*Info) return EFI_OUT_OF_RESOURCES;
    **Info = {0,  Modes[Number].Width, Modes[Number].Height, PixelBlueGreenRedReserved8BitPerColor,
              {}, Modes[Number].Width};
    return EFI_SUCCESS;
  }>;
  SetMode = Service<[](Self* This, uint32_t Number) { return static_cast<Display*>(This)->Select(Number); }>;
  Blt = Service<[](Self* This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation,
                   size_t SourceX, size_t SourceY, size_t TargetX, size_t TargetY, size_t Columns, size_t Rows,
                   size_t Delta) {
    return static_cast<Display*>(This)->Transfer(reinterpret_cast<uint32_t*>(Buffer), Operation, SourceX, SourceY,
                                                 TargetX, TargetY, Columns, Rows, Delta);
  }>;
  OfferModes({{1024, 768}, {640, 480}, {800, 600}, {1024, 600}, {1920, 1080}});
}

// Selecting mode 0 again makes the current mode and Pixels match the new list.
void Display::OfferModes(std::vector<Resolution> Modes) {
  mModes = std::move(Modes);
  mMode.MaxMode = static_cast<uint32_t>(mModes.size());
  Select(0);
}

EFI_STATUS Display::Select(uint32_t Number) {
  if (Number >= mModes.size()) return EFI_UNSUPPORTED;
  const auto [Columns, Rows] = mModes[Number];
  mMode.Mode = Number;
  mInfo = {0, Columns, Rows, PixelBlueGreenRedReserved8BitPerColor, {}, Columns};
  Pixels = std::vector<uint32_t>(size_t{Columns} * Rows);
  return EFI_SUCCESS;
}

EFI_STATUS Display::Transfer(uint32_t* Buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, size_t SourceX,
                             size_t SourceY, size_t TargetX, size_t TargetY, size_t Columns, size_t Rows,
                             size_t Delta) {
  const bool FromVideo = Operation == EfiBltVideoToBltBuffer || Operation == EfiBltVideoToVideo;
  const bool ToVideo = Operation != EfiBltVideoToBltBuffer;
  // Testing X first keeps Width() - X from wrapping below zero. With width 1024 and X 1000, 24
  // columns fit and 25 do not.
  const auto Fits = [&](size_t X, size_t Y) {
    return X < Width() && Y < Height() && Columns <= Width() - X && Rows <= Height() - Y;
  };
  if (Columns == 0 || Rows == 0 || (FromVideo && !Fits(SourceX, SourceY)) || (ToVideo && !Fits(TargetX, TargetY)))
    return EFI_INVALID_PARAMETER;

  // Delta is the length of a buffer row in bytes, and zero means rows without gaps: 4096 gives
  // 1024 pixels.
  const size_t BufferStride = Delta ? Delta / sizeof(uint32_t) : Columns;
  const auto Place = [&](bool Video, size_t X, size_t Y) {
    return Video ? &Pixels[Y * Width() + X] : Buffer + Y * BufferStride + X;
  };
  for (size_t Step = 0; Step < Rows; ++Step) {
    // A move down the screen runs from the last row up. Moving rows 0 to 9 down by one from the
    // top would overwrite row 1 before it is read. Overlap within a row is left to memmove.
    const size_t Row = TargetY > SourceY ? Rows - 1 - Step : Step;
    uint32_t* Target = Place(ToVideo, TargetX, TargetY + Row);
    if (Operation == EfiBltVideoFill) {
      std::fill_n(Target, Columns, *ReadAt<uint32_t>({reinterpret_cast<uint8_t*>(Buffer), sizeof(uint32_t)}));
    } else {
      std::memmove(Target, Place(FromVideo, SourceX, SourceY + Row), Columns * sizeof(uint32_t));
    }
  }
  if (ToVideo) PixelsWritten += Columns * Rows;
  return EFI_SUCCESS;
}

void Display::Save(const std::string& Name) const {
  std::vector<uint32_t> Opaque = Pixels;
  // The top byte is reserved on screen but is alpha in the PNG, where zero would make the pixel
  // transparent.
  for (uint32_t& Pixel : Opaque) Pixel |= 0xFF000000;
  png_image Image{.version = PNG_IMAGE_VERSION, .width = Width(), .height = Height(), .format = PNG_FORMAT_BGRA};
  std::filesystem::create_directories(BuildPath("screenshots"));
  png_image_write_to_file(&Image, BuildPath("screenshots/" + Name + ".png").c_str(), 0, Opaque.data(), 0, nullptr);
}

Display& Screen() {
  constexpr uint8_t GraphicsSlot = 1;
  static Bytes Path = PciDevicePath(GraphicsSlot);
  Display& Device = Instance<Display>();
  // Handle also marks whether the protocols are installed, so later calls just return the device.
  if (!Device.Handle) {
    InstallProtocol(Device.Handle, Path.front(), EFI_DEVICE_PATH_PROTOCOL::Guid);
    InstallProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Device.Handle, Device);
  }
  return Device;
}

}  // namespace Host
