// Asks whether to update from a drive or over the internet.
#pragma once

#include "gui/pages/model/page_node.h"

// Built anew at every opening.
PAGE_NODE& BuildUpdateMethodPage();
