// The offers area's menu windows.
#include "app/MenuWindows.h"

void RegisterOffersMenuWindows(MenuWindows& windows) { (void)windows; }
