// The products area's menu windows.
#include "app/MenuWindows.h"

void RegisterProductsMenuWindows(MenuWindows& windows) { (void)windows; }
