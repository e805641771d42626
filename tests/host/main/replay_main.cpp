// Runs a fuzz target once over each file named on the command line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

int main(int Count, char** Arguments) {
  for (const char* Path : std::span{Arguments + 1, Arguments + Count}) {
    std::ifstream File{Path, std::ios::binary};
    if (!File) {
      std::perror(Path);
      return 1;
    }
    const std::vector<uint8_t> Input{std::istreambuf_iterator<char>{File}, {}};
    LLVMFuzzerTestOneInput(Input.data(), Input.size());
  }
  std::printf("%s: replayed %d inputs\n", Arguments[0], Count - 1);
  return 0;
}
