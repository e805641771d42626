// A download's time grows in step with its size, and its body is allocated once.
#include <malloc.h>

#include <chrono>

#include "tests/host/machine.h"
#include "tests/support/web_server.h"

namespace {

constexpr size_t Small = 4 << 20;
constexpr size_t Large = 16 << 20;
constexpr int Rounds = 15;

double SecondsToDownload(Host::WebServer& Server, size_t Size) {
  Server.Replies.push_back({Host::HttpOk(std::string(Size, 'x'))});
  Server.ConnectClient();
  DOWNLOAD_PROTOCOL* Download = InstallNetworkClientProtocols().Download;
  const auto Start = std::chrono::steady_clock::now();
  if (EFI_ERROR(Download->Download_File(Download, "host", "/file", false, false, nullptr, nullptr))) std::abort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

}  // namespace

int main() {
  // Like the firmware's pool, keep what is freed; else one size would pay for fresh pages and the other not.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  Host::PowerOn();
  Host::Log().Recording = false;
  Host::WebServer Server;
  Host::Pool().ResetPeak();
  const size_t Before = Host::Pool().BytesInUse();

  // The best of interleaved rounds, which other load on the machine disturbs least.
  double SmallTime = 1e9, LargeTime = 1e9;
  for (int Round = 0; Round < Rounds; ++Round) {
    SmallTime = std::min(SmallTime, SecondsToDownload(Server, Small));
    LargeTime = std::min(LargeTime, SecondsToDownload(Server, Large));
  }
  Host::ReportFigure("Download of 16 MiB, against one of 4 MiB", LargeTime / SmallTime, 5, "times");
  Host::ReportFigure("Copies of the body in memory at once",
                     static_cast<double>(Host::Pool().PeakBytes() - Before) / Large, 1.01, "copies");
}
