// USB takes longer to start than anything else that the board connects: the bus resets each device on its ports and
// waits for it to settle. A boot that waits for no key and loads nothing from USB does without it; USB is connected
// later when setup or a boot menu opens, or when a launch may need it. A boot from a device of the platform's boot
// order does without the other devices too, until then.
#pragma once

namespace Board {

// Asked before the consoles are announced: the POST waits for keys, the only keyboard is on USB, the boot password is
// asked for, this boot is to do more than boot, or a Driver#### option may come from a USB drive.
bool IsUsbNeededAtPost();

// Once the consoles are connected: the devices of the platform's boot order, then the other devices unless the first
// boot option is on one of those.
void ConnectBootDevices();

// Then: connects USB, and the other devices if they wait, when a hot key has asked for something, or when the first
// boot option is not on a drive outside USB that is there. Otherwise leaves it to setup entry and to the launch.
void ConnectUsbForBoot();

}  // namespace Board
