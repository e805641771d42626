#include "platform/gfx/codecs/png.h"

#include <png.h>

#include "platform/runtime/library_guard.h"

namespace Gfx {
namespace {

// Interrupts are off while libpng runs, so it gets about this much work at a time.
constexpr size_t SliceBytes = 64 << 10;
constexpr int AllAncillaryChunks = -1;  // but tRNS

class PngReader {
 public:
  explicit PngReader(ByteSpan File) : mFile(File) {
    const LibraryGuard Guard;
    mPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    mInfo = png_create_info_struct(mPng);
  }
  ~PngReader() {
    const LibraryGuard Guard;
    png_destroy_read_struct(&mPng, &mInfo, nullptr);
  }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // Also has libpng deliver blue, green, red and straight alpha, whatever the file holds.
  bool ReadHeader() {
    return mInfo && Try([this] {
             png_set_read_fn(mPng, &mFile, OnRead);
             png_set_user_limits(mPng, Bitmap::MaxSide, Bitmap::MaxSide);
             // Texts and colour profiles are of no use here, and may inflate to any size.
             png_set_keep_unknown_chunks(mPng, PNG_HANDLE_CHUNK_NEVER, nullptr, AllAncillaryChunks);
             png_read_info(mPng, mInfo);
             png_set_expand(mPng);
             png_set_strip_16(mPng);
             png_set_gray_to_rgb(mPng);
             png_set_add_alpha(mPng, OpaqueAlpha, PNG_FILLER_AFTER);
             png_set_bgr(mPng);
             mPasses = png_set_interlace_handling(mPng);
             png_read_update_info(mPng, mInfo);
             mWidth = png_get_image_width(mPng, mInfo);
             mHeight = png_get_image_height(mPng, mInfo);
           });
  }

  uint32_t Width() const { return mWidth; }
  uint32_t Height() const { return mHeight; }

  bool ReadPixels(Bitmap& Picture) {
    // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): the picture is allocated, so it has at least one pixel.
    const int RowsPerSlice = static_cast<int>(SliceBytes / Picture.RowBytes()) + 1;
    for (int Pass = 0; Pass < mPasses; ++Pass) {
      for (int Top = 0; Top < Picture.Height(); Top += RowsPerSlice) {
        if (!ReadRows(Picture, Top, std::min(Top + RowsPerSlice, Picture.Height()))) return false;
      }
    }
    return true;
  }

 private:
  bool ReadRows(Bitmap& Picture, int Top, int Bottom) {
    return Try([&] {
      for (int Y = Top; Y < Bottom; ++Y) png_read_row(mPng, reinterpret_cast<png_bytep>(Picture.Row(Y)), nullptr);
    });
  }

  // libpng reports an error by jumping back here, so the steps must own nothing that needs destroying.
  template <typename Function>
  [[gnu::noinline]] bool Try(Function Steps) {
    const LibraryGuard Guard;
    if (setjmp(png_jmpbuf(mPng))) return false;
    Steps();
    return true;
  }

  static void OnRead(png_structp Png, png_bytep Buffer, size_t Size) {
    if (!static_cast<MemoryStream*>(png_get_io_ptr(Png))->Read({Buffer, Size})) png_error(Png, "cut short");
  }
  static void OnError(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }
  static void OnWarning(png_structp, png_const_charp) {}

  MemoryStream mFile;
  png_structp mPng = nullptr;
  png_infop mInfo = nullptr;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  int mPasses = 0;
};

void PremultiplyAndClassify(Bitmap& Picture) {
  bool IsOpaque = true;
  for (Pixel& Value : Picture.Pixels()) {
    if (AlphaOf(Value) == OpaqueAlpha) continue;
    Value = Premultiply(Value);
    IsOpaque = false;
  }
  Picture.SetOpaque(IsOpaque);
}

}  // namespace

bool PngDecoder::onDecode(ByteSpan File, Bitmap& Picture) const {
  PngReader Reader(File);
  if (!Reader.ReadHeader() || !AllocatePicture(Picture, Reader.Width(), Reader.Height())) return false;
  if (!Reader.ReadPixels(Picture)) return false;
  PremultiplyAndClassify(Picture);
  return true;
}

}  // namespace Gfx
