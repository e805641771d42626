#include <zlib.h>

#include "platform/uefi/formats/bytes.h"
#include "tests/support/web_server.h"
#include "tests/unit/net/wire.h"
#include "update/net/base/text.h"

namespace {

using namespace Host;
using testing::ElementsAre;

constexpr size_t CrcField = 14, PackedSizeField = 18, UnpackedSizeField = 22, NameLengthField = 26;

// With one stored block, which is deflate at its simplest.
std::string Archive(std::string_view Name, std::string_view Content) {
  const auto Size = static_cast<uint16_t>(Content.size());
  ByteWriter Out;
  Out.Zeros(CrcField).U32(crc32(0, ElementBytes(Content).data(), Size)).U32(Size + 5).U32(Size).U16(Name.size()).U16(3);
  Out.Append(ElementBytes(Name)).Zeros(3).U8(1).U16(Size).U16(~Size).Append(ElementBytes(Content));
  return std::string{AsText(Out.Span())};
}

struct Download : testing::Test {
  EFI_STATUS Fetch(bool Unzip = true) {
    return Files->Download_File(Files, "host", "/a.zip", Unzip, true, &Image, &Size);
  }
  EFI_STATUS Fetch(const std::string& Body, bool Unzip = true) {
    Server.Replies.push_back({HttpOk(Body)});
    return Fetch(Unzip);
  }
  std::pair<size_t, size_t> Progress() {
    std::pair<size_t, size_t> Now;
    Files->GetDownloadProgress(Files, &Now.first, &Now.second);
    return Now;
  }

  Drive& Usb = Drive::AttachUsb();
  WebServer Server;
  HTTP_INSTANCE& Http = Server.ConnectClient();
  DOWNLOAD_PROTOCOL* Files = LocateProtocol<DOWNLOAD_PROTOCOL>();
  const uint8_t* Image = nullptr;
  size_t Size = 0;
};

TEST_F(Download, CopiesOnlyAPlainNameAndOnlyToUsbDrives) {
  const Drive& Disk = Drive::Attach(SataDevicePath(0), false);
  EXPECT_EQ(Fetch(std::string{"as it is"}, false), EFI_SUCCESS);
  for (const std::string& Name : std::vector<std::string>{
           "EFI\\BOOTX64.EFI", "\\A", "a/b", "..", "fs0:A", {'A', '\0', 'B'}, std::string(128, 'A'), "NEW.CAP"}) {
    EXPECT_EQ(Fetch(Archive(Name, "firmware")), EFI_SUCCESS);
    EXPECT_EQ(AsText({Image, Size}), "firmware");
  }
  EXPECT_THAT(Usb.FileNames(), ElementsAre(u"\\Download.zip", u"\\NEW.CAP"));
  EXPECT_TRUE(Disk.FileNames().empty());
  EXPECT_EQ(Server.Connections, 1);
  EXPECT_EQ(Server.Requests[0],
            "GET /a.zip HTTP/1.1\r\nAccept: */*\r\nAccept-Encoding: identity\r\nHost: host\r\nConnection: "
            "Keep-Alive\r\n\r\n");
}

TEST_F(Download, ADamagedArchiveGivesNothing) {
  const std::string Good = Archive("A.CAP", "firmware");
  for (const size_t Field : {CrcField, PackedSizeField, UnpackedSizeField + 3, NameLengthField + 1, Good.size() - 1}) {
    std::string Damaged = Good;
    Damaged[Field] ^= 0x40;
    EXPECT_EQ(Fetch(Damaged), EFI_CRC_ERROR) << Field;
  }
  const std::string WithDescriptor = std::string{Good}.replace(CrcField, 12, 12, '\0');
  for (const std::string& Bad :
       {Good.substr(0, Good.size() - 1), std::string{}, WithDescriptor, Archive("", "firmware")})
    EXPECT_EQ(Fetch(Bad), EFI_CRC_ERROR);
  EXPECT_EQ(Size, 0u);
  EXPECT_TRUE(Usb.FileNames().empty());
}

TEST_F(Download, ReportsProgressAndAllocatesTheBodyOnce) {
  constexpr size_t Total = 1'000'000;
  std::vector<size_t> Received;
  Http.Session->OnSegment = [&] {
    EXPECT_EQ(Progress().first, Total);
    Received.push_back(Progress().second);
  };
  Usb.Detach();
  Pool().ResetPeak();
  EXPECT_EQ(Fetch(std::string(Total, 'x'), false), EFI_SUCCESS);
  EXPECT_LT(Pool().PeakBytes() - Pool().BytesInUse(), Total + 4096);
  EXPECT_TRUE(Received.size() > 100 && std::ranges::is_sorted(Received) && Received.back() == Total);
  EXPECT_EQ(Progress(), std::pair(size_t{0}, size_t{0}));
}

TEST_F(Download, ReconnectsOnceAndOnlyBeforeTheResponseHasBegun) {
  Server.Replies = {{HttpOk("1"), true},
                    {HttpOk("2"), true},
                    {"", true},
                    {HttpOk("cut short").substr(0, 40), true},
                    {HttpOk("unasked")}};
  for (const auto& [Status, Connections] :
       {std::pair{EFI_SUCCESS, 1}, {EFI_SUCCESS, 2}, {EFI_CONNECTION_FIN, 3}, {EFI_CONNECTION_FIN, 4}}) {
    EXPECT_EQ(Fetch(false), Status);
    EXPECT_EQ(Server.Connections, Connections);
  }
}

TEST_F(Download, AServerThatFallsSilentTimesOut) {
  Server.Replies = {{HttpOk("stalled").substr(0, 40)}};
  const Duration Start = Clock().Now();
  EXPECT_EQ(Fetch(false), EFI_TIMEOUT);
  EXPECT_EQ(std::chrono::round<std::chrono::seconds>(Clock().Now() - Start), 10s);
}

}  // namespace
