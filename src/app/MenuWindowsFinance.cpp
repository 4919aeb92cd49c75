// The finance area's menu windows.
#include "app/MenuWindows.h"

void RegisterFinanceMenuWindows(MenuWindows& windows) { (void)windows; }
