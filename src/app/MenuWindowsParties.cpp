// The customers, suppliers and contacts's menu windows.
#include "app/MenuWindows.h"

void RegisterPartiesMenuWindows(MenuWindows& windows) { (void)windows; }
