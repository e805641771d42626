// From the SVG files through the flash image's package and the board's protocol to pixels.
#include <gtest/gtest.h>

#include "board/pictures/pictures.h"
#include "platform/gfx/codecs/image_decoder.h"
#include "platform/protocols/gui_image.h"
#include "platform/uefi/protocol.h"
#include "resources/image_ids.h"
#include "tests/host/machine.h"

namespace {

TEST(PicturePackage, ServesEncodedFilesUntilItIsClosed) {
  ASSERT_EQ(Host::Images().StartDriver(Board::PicturesEntry), EFI_SUCCESS);
  const GUI_IMAGE_PROTOCOL& Pictures = *LocateProtocol<GUI_IMAGE_PROTOCOL>();
  // Counted once the driver runs, so that only memory taken by serving and decoding has to be
  // given back.
  const size_t BlocksBefore = Host::Pool().Blocks();
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  // An unknown package and an unknown picture in the right package are both reported as not found.
  EXPECT_EQ(Pictures.GetImage(&GUI_IMAGE_PROTOCOL::Guid, Img::CursorArrow, &Data, &Size), EFI_NOT_FOUND);
  EXPECT_EQ(Pictures.GetImage(&IMAGE_PACKAGE_GUID, 0, &Data, &Size), EFI_NOT_FOUND);

  ASSERT_EQ(Pictures.GetImage(&IMAGE_PACKAGE_GUID, Img::CursorArrow, &Data, &Size), EFI_SUCCESS);
  Gfx::MemoryStream File({Data, Size});
  auto Arrow = Gfx::DecodeImage(File);
  ASSERT_NE(Arrow, nullptr);
  EXPECT_EQ(Arrow->Bounds(), (Gfx::IntRect{0, 0, 32, 32}));
  // One point inside the arrow and one in the empty corner show that colour and transparency both
  // survive.
  EXPECT_EQ(Arrow->At(4, 9), Gfx::White);
  EXPECT_EQ(Arrow->At(31, 0), Gfx::Transparent);

  // The decoded picture takes pool memory too, so it must go before the blocks are compared.
  Arrow.reset();
  EXPECT_EQ(Pictures.ClosePackage(&IMAGE_PACKAGE_GUID), EFI_SUCCESS);
  EXPECT_EQ(Host::Pool().Blocks(), BlocksBefore);
}

}  // namespace
