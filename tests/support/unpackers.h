// Stand-ins for the platform's section unpackers.
#pragma once

namespace Host {

// The "standard compression" here is the unpacked size in 32 bits, then the bytes, which are padded with zeros.
// The CRC32 extractor returns the section's data. Later calls do nothing.
void InstallUnpackers();

}  // namespace Host
