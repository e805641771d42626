// What the libraries link against but firmware does not have: files, an environment, a clock. Each fails the way its
// callers expect; none lies on a path that works from memory.
#include <cstddef>

extern "C" {

void* stderr;

int* __errno_location() {
  static int Error;
  return &Error;
}

int open(const char*, int, ...) { return -1; }
int close(int) { return -1; }
int fcntl(int, int, ...) { return -1; }
int fstat(int, void*) { return -1; }
long read(int, void*, size_t) { return -1; }
void* mmap(void*, size_t, int, int, int, long) { return reinterpret_cast<void*>(-1); }
int munmap(void*, size_t) { return -1; }

void* fopen(const char*, const char*) { return nullptr; }
int fclose(void*) { return -1; }
size_t fread(void*, size_t, size_t, void*) { return 0; }
size_t fwrite(const void*, size_t, size_t, void*) { return 0; }
int fflush(void*) { return -1; }
int ferror(void*) { return 1; }
int remove(const char*) { return -1; }
const char* strerror(int) { return "no files"; }
int fputc(int, void*) { return -1; }
int __fprintf_chk(void*, int, const char*, ...) { return -1; }

char* getenv(const char*) { return nullptr; }
long time(long*) { return -1; }
void* gmtime(const long*) { return nullptr; }

// Only the libraries' parsers of environment settings and of PNG scale chunks convert text; we use neither.
long strtol(const char* Text, char** End, int) {
  if (End) *End = const_cast<char*>(Text);
  return 0;
}
double strtod(const char* Text, char** End) { return static_cast<double>(strtol(Text, End, 0)); }

int __sprintf_chk(char* Buffer, int, size_t Capacity, const char*, ...) {
  if (Capacity > 0) *Buffer = 0;
  return 0;
}

// FreeType's reader of compressed web fonts; 0 is the decoder's error result.
int BrotliDecoderDecompress(size_t, const void*, size_t*, void*) { return 0; }

// The PNG library's shared parts name three functions of its writer, which would bring all of it and zlib's compressor
// into the image. Nothing here writes a PNG file, and only a write structure leads to the first two.
void png_destroy_write_struct(void**, void**) {}
void png_free_buffer_list(void*, void**) {}
void png_save_uint_32(unsigned char* Buffer, unsigned Value) {
  for (int Byte = 0; Byte < 4; ++Byte) Buffer[Byte] = static_cast<unsigned char>(Value >> (24 - 8 * Byte));
}

}  // extern "C"
