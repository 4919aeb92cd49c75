// The reports area's menu windows.
#include "app/MenuWindows.h"

void RegisterReportsMenuWindows(MenuWindows& windows) { (void)windows; }
