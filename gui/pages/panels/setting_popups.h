// The two small lists that drop down below a tool button: the language of setup, and the board's lighting effects.
// Each is built afresh at every opening, so it always shows the present languages and setting.
#pragma once

#include "gui/pages/model/page_node.h"

extern NodeRef gLanguagePopupTree;
extern NodeRef gLedPopupTree;

// Each shows its popup in front of the current page, and returns the box for the opener to place (PlaceBelowButton).
// A choice, Escape or a click elsewhere shows the page underneath again.
PAGE_NODE& ShowLanguagePopup();
PAGE_NODE& ShowLedPopup();

// A new language takes effect at once, everywhere, and reaches "PlatformLang" at once.
void LanguageListHandler(PAGE_NODE& List, const ControlValue& Chosen);
// The lighting waits in the cache for the save. Without the cached "Setup" and "SetupLedData" the list is empty.
void LedListHandler(PAGE_NODE& List, const ControlValue& Chosen);

// F4: the LED popup below the LED button of the main frame or of the easy page; on any other page, nothing.
void HotKeyF4();
