/*
 * Checks how volumes are numbered, labelled and picked as USB sticks, then how directories on them
 * are listed, walked and written. Each test attaches fake drives first, because BuildVolumeList
 * works on the drives present when it is called.
 */
#include "gui/pages/files/volumes.h"

#include <gmock/gmock.h>

#include "tests/host/machine.h"

using namespace Host;
using testing::ElementsAre;
using testing::Field;

TEST(Volumes, OnlyUsbDrivesThatOpenCountAsUsb) {
  Drive::Attach(SataDevicePath(0), false);
  // This drive still takes the number fs1, but its label carries no size and it is left out of the
  // USB list.
  Drive::AttachUsb(1).OpenResult = EFI_NO_MEDIA;
  Drive::AttachUsb(2);
  Drive::Attach(JoinDevicePaths(UsbDevicePath(3), MakeDevicePath(PathKind::CdRom, Bytes(20))), true);

  const VOLUME_LIST List = BuildVolumeList();
  ASSERT_EQ(List.Volumes.size(), 4u);
  EXPECT_EQ(List.Volumes[0].Label, u"fs0:\\ [64 MB]");
  EXPECT_EQ(List.Volumes[1].Label, u"fs1:\\");
  ASSERT_THAT(List.UsbVolumes(), ElementsAre(Field(&VOLUME::Name, u"fs2:\\")));
  // UsbLabel counts among the USB drives alone: the volume named fs2 is the first of them, hence
  // fs0.
  EXPECT_EQ(List.UsbVolumes()[0].UsbLabel, u"fs0:\\ [USB 64 MB]");
}

TEST(Volumes, ListsFiltersAndReplacesFiles) {
  Drive& Stick = Drive::AttachUsb();
  for (const char16_t* Name : {u"\\A\\D\\z", u"\\A\\x.CAP.bak", u"\\A\\y.Cap"}) Stick.Put(Name, Bytes(9));
  const VOLUME_LIST List = BuildVolumeList();
  const auto Named = [](const char16_t* Name) { return Field(&FILE_ENTRY::Name, Name); };
  EXPECT_THAT(ListDirectory(List, u"fs0:\\A\\", u".cap", u".CAP").value(),
              ElementsAre(Named(u".."), Named(u"D"), Named(u"x.CAP.bak")));
  // No such volume, no backslash, a number too large for an integer, and a file instead of a
  // directory.
  for (const char16_t* Path : {u"fs1:\\", u"fs0:", u"fs99999999999999999999:\\", u"fs0:\\A\\y.Cap"})
    EXPECT_FALSE(ListDirectory(List, Path, u"", u""));
  EXPECT_EQ(EnterDirectory(u"fs0:\\A\\", u".."), u"fs0:\\");
  EXPECT_EQ(EnterDirectory(u"fs0:\\", u".."), u"fs0:\\");

  File Longer = OpenVolumeFile(List, u"fs0:\\A\\y.Cap", File::Create);
  EXPECT_EQ(WriteWholeFile(Longer, Bytes{1, 2}), EFI_SUCCESS);
  // The file held 9 bytes before, so exactly 2 now proves that the old tail was cut off.
  EXPECT_EQ(Stick.Get(u"\\A\\y.Cap"), (Bytes{1, 2}));
  EXPECT_EQ(WriteWholeFile(Longer, Bytes(Stick.Capacity)), EFI_VOLUME_FULL);
}
