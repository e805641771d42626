// Files of the code flash kept out of the compressed volume that every boot unpacks whole.
#pragma once

namespace Board {

// Lets the firmware find them: the data files, which it unpacks when they are first read if they are compressed, and
// the drivers that start after the setup driver, unpacked here.
void PublishOnDemandFiles();

}  // namespace Board
