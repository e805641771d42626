// Stand-ins for what the boot manager calls and nobody defines yet.
#include "boot/front_end.h"
