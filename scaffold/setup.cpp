// Stand-ins for what the pages call and others define. Delete each with the real definition.
#include "gui/pages/tools/favourites.h"
#include "gui/pages/upper_layers.h"

// The tool buttons.
[[gnu::weak]] void BuildDefaultFavourites(bool) {}

// Update.
