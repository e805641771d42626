// The progress box. It never blocks: each call paints once and returns.
#pragma once

#include "platform/protocols/post_manager.h"

// The legend and the key are not used. An update needs a Box pointer, but nothing is kept there.
PostOperation::ProgressBox GuiProgressBox;
