// Stand-ins for what the engine calls and others define. Delete each with the real definition.
#include "engine/boot_manager.h"
#include "engine/front_end.h"
#include "engine/hooks.h"
#include "engine/services/form_browser.h"
#include "platform/protocols/logo_table.h"
#include "platform/protocols/post_manager.h"
