/*
 * Weak defaults that report nothing pending and do nothing, used at link time only where no strong
 * definition exists.
 */
#include "engine/forms/form_sets.h"
#include "engine/questions/refresh_events.h"

[[gnu::weak]] bool AreFormSetNotificationsPending() { return false; }
[[gnu::weak]] void ApplyFormSetNotifications() {}
[[gnu::weak]] bool ProcessRefreshEvents() { return false; }
