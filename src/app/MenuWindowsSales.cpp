// The sales area's menu windows.
#include "app/MenuWindows.h"

void RegisterSalesMenuWindows(MenuWindows& windows) { (void)windows; }
