#include "tests/unit/net/wire.h"
#include "update/net/base/debug.h"
#include "update/net/base/text.h"
#include "update/net/base/timing.h"
#include "update/net/dns/dns_message.h"
#include "update/net/http/http_message.h"
#include "update/net/http/update_index.h"

namespace {

TEST(NetText, OnlyADottedQuadChangesTheAddress) {
  EFI_IPv4_ADDRESS Address{};
  EXPECT_EQ(StrToIpv4(u" 10.0.0.1\r\n", &Address), EFI_SUCCESS);
  for (const char16_t* Bad : {u"192.168.1.300", u"11.0.0", u"11.0.0.1x", u"11..0.1", u""})
    EXPECT_EQ(StrToIpv4(Bad, &Address), EFI_SUCCESS);
  EXPECT_EQ(Dotted(Address), "10.0.0.1");
}

TEST(NetText, ALongTraceLineIsCut) {
  NetDebugPrint("%a\n", std::string(3000, 'x'));
  EXPECT_EQ(Host::Log().Lines.back().size(), 2007u);
  EXPECT_TRUE(Host::Log().Lines.back().ends_with("x... DEBUG BUFFER OVERFLOW!!!\n"));
}

TEST(NetText, TheTimeValueMixesEveryPartOfTheClock) {
  ASSERT_EQ(Host::Clock().SetCalendar({.Year = 2019, .Month = 5, .Day = 11, .Hour = 13, .Minute = 45, .Second = 30}),
            EFI_SUCCESS);
  EXPECT_EQ(NetTimeValue(), ~0x0D0B2D1Eu ^ 2019u << 7);
}

TEST(Dns, QueriesHoldTheNameAsLabels) {
  EXPECT_EQ(BuildDnsQuery(0x1234, "a.bc"), FromHex("1234 0100 0001 0000 0000 0000 0161 026263 00 0001 0001"));
  const std::string Label(31, 'x');
  EXPECT_TRUE(BuildDnsQuery(1, Label));
  for (const std::string& Bad : {std::string{}, std::string{"a..b"}, std::string{"a."}, std::string{".a"}, Label + "x",
                                 Label + '.' + Label + '.' + Label + '.' + Label})
    EXPECT_FALSE(BuildDnsQuery(1, Bad)) << Bad;
}

TEST(Dns, OnlyAWholeAddressInAnAnswerToTheQueryCounts) {
  const auto Resolve = [](std::string Head, std::string Records, std::string Question = "0161 00 0001 0001") {
    return ParseDnsAnswer(*BuildDnsQuery(0x1234, "a"), FromHex(Head + "0000 0000" + Question + Records));
  };
  const std::string Head = "1234 8180 0001 0002", Address = "c00c 0001 0001 0000003c 0004 01020304";
  constexpr EFI_IPv4_ADDRESS Expected{1, 2, 3, 4};
  EXPECT_EQ(Resolve(Head, "c00c 0005 0001 0000003c 0004 0162 c00c" + Address), Expected);
  EXPECT_EQ(Resolve(Head, "0161 00 0001 0001 0000003c 0004 01020304"), Expected);

  for (const char* Bad : {"1235 8180 0001 0001", "1234 0180 0001 0001", "1234 8100 0001 0001", "1234 8180 0002 0001",
                          "1234 8180 0001 0000"})
    EXPECT_FALSE(Resolve(Bad, Address)) << Bad;
  for (const char* Bad : {"0162 00 0001 0001", "0161 00 001c 0001", "0161 00 0001 0003"})
    EXPECT_FALSE(Resolve(Head, Address, Bad)) << Bad;
  for (const char* Bad : {"c00c 0101 0001 0000003c 0004 01020304", "c00c 0001 0001 0000003c 0005 0102030405",
                          "c00c 0001 0001 0000003c 0004 010203"})
    EXPECT_FALSE(Resolve(Head, Bad)) << Bad;
}

TEST(Http, AResponseMayBeCutAnywhere) {
  const std::string Text = "HTTP/1.0 200 OK\r\nX-Content-Length: 9\r\ncontent-LENGTH:5 \r\n\r\nhello, and more";
  for (size_t Cut = 0; Cut < Text.size(); ++Cut) {
    HttpResponse Response{5};
    EXPECT_EQ(Response.Feed(ElementBytes(Text).first(Cut)), EFI_SUCCESS);
    EXPECT_EQ(Response.IsComplete(), Cut >= Text.find(','));
    EXPECT_EQ(Response.Feed(ElementBytes(Text).subspan(Cut)), EFI_SUCCESS);
    EXPECT_EQ(AsText(Response.TakeBody()), "hello");
  }
}

TEST(Http, AnUnusableHeaderIsRefusedAtOnce) {
  const std::string Ok = "HTTP/1.1 200 OK\r\n";
  for (const std::string& Header :
       {std::string{"HTTP/1.1 404 No\r\nContent-Length: 1"}, std::string{"SSH-2.0\r\nContent-Length: 1"},
        Ok + "Transfer-Encoding: chunked", Ok + "Content-Length: -1", Ok + "Content-Length: 101",
        Ok + "Content-Length: 18446744073709551617", Ok + "Content-Length: 1\r\n" + std::string(20000, 'x')})
    EXPECT_EQ(HttpResponse{100}.Feed(ElementBytes(Header + "\r\n\r\n")), HTTP_FAILED) << Header.substr(0, 60);
}

std::string Entry(std::string Version, std::string Path, std::string LineEnd = "\r\n") {
  return "<version>\t" + Version + LineEnd + "<release-date> 01/12/2019" + LineEnd + "<path>\t" + Path + LineEnd;
}

class ParsedIndex {
 public:
  explicit ParsedIndex(std::string_view Text) : mIndex{AnalyzeIdx(Text, mCount)} {}
  ~ParsedIndex() { FreeIdx(mIndex); }
  std::span<const IDX_DATA> Entries() const { return {mIndex, mIndex ? mCount : size_t{0}}; }

 private:
  uint8_t mCount = 0;
  IDX_DATA* mIndex;
};

TEST(UpdateIndex, OffersTheFileOfTheHighestCompleteEntry) {
  const std::string Good = Entry("0409", "/pub/B.zip");
  std::string Twenty;
  for (int Count = 0; Count < 20; ++Count) Twenty += Good;
  for (const std::string& Text : {
           Entry("0302", "/A.zip") + Good + Entry("0315", "/C.zip"),
           Entry("0409", "/A.zip") + "Notes\n" + Entry("409", "/pub/B.zip", "\n"),
           "<version> 0500\n" + Good + "<version> 0600\n<release-date> 1/1/2020\n",
           Good + Entry("0500", "C.zip") + Entry("0500", "/pub/") + Entry("0500", "/C.zip HTTP/1.1\rHost: elsewhere"),
           Twenty + Entry("0500", "/C.zip"),
       }) {
    const ParsedIndex Index{Text};
    const IDX_DATA* Newest = NewestRelease(Index.Entries());
    ASSERT_TRUE(Newest) << Text;
    EXPECT_EQ(FormatAscii("%d %s %s %d-%d-%d", Newest->Version, Newest->ROMPath, Newest->Name, Newest->Year,
                          Newest->Month, Newest->Day),
              "409 /pub B.zip 19-12-1")
        << Text;
  }
  EXPECT_EQ(std::u16string_view{ParsedIndex{Entry("1", "\\a\\b\\C.zip")}.Entries()[0].ROMPath}, u"\\a\\b");
  EXPECT_FALSE(NewestRelease(ParsedIndex{"<html>"}.Entries()));
  EXPECT_FALSE(ParsedIndex{"<html>"}.Entries().data()->Name);

  Host::Pool().FailAfter = 0;
  EXPECT_TRUE(ParsedIndex{Good}.Entries().empty());
}

}  // namespace
