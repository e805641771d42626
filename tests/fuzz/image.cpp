// The toolkit's entry to the PNG, BMP and JPEG decoders, and the POST screen's to the last two.
#include "platform/gfx/codecs/blt_image.h"
#include "platform/gfx/codecs/image_decoder.h"
#include "tests/host/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Gfx::MemoryStream Source({Data, Size});
  Gfx::DecodeImage(Source);
  for (const auto Convert : {Gfx::ConvertBmpToBlt, Gfx::ConvertJpegToBlt}) {
    Gfx::BltImage Image;
    Convert({Data, Size}, Image);
  }
  return 0;
}
