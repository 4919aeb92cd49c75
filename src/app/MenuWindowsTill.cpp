// The till area's menu windows.
#include "app/MenuWindows.h"

void RegisterTillMenuWindows(MenuWindows& windows) { (void)windows; }
