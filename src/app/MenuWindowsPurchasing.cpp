// The purchasing area's menu windows.
#include "app/MenuWindows.h"

void RegisterPurchasingMenuWindows(MenuWindows& windows) { (void)windows; }
