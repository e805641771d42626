// References that may lead out of their own form set, and so can be followed only once all pages are in the table.
#pragma once

void ResolveRefTargets();
