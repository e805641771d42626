#include "boot/post/hot_keys.h"
#include "boot/setup/setup_entry.h"
#include "engine/questions/callbacks.h"
#include "engine/services/upper_layers.h"
#include "engine/state.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/event.h"

EFI_STATUS RunSetupForDriver() {
  const LoweredTpl AtApplicationLevel;
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);

  // A user who asked for setup before the driver's form came up still gets it afterwards.
  const ScopedValue KeepRequest{gEnterSetupRequest, gEnterSetupRequest};
  StopPostHotKeyTimer();
  return EnterSetup();
}
