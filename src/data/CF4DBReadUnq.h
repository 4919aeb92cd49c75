// The code readers by code live with those by record id.
#pragma once

#include "data/CF4DBReadKey.h"
