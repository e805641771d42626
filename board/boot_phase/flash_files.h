// Files of the code flash that only setup reads, kept out of what every boot unpacks.
#pragma once

namespace Board {

// Lets the firmware find them, and unpack each one when it is first read.
void PublishOnDemandFiles();

}  // namespace Board
