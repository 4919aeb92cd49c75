// The e-documents area's menu windows.
#include "app/MenuWindows.h"

void RegisterEdocsMenuWindows(MenuWindows& windows) { (void)windows; }
