// Moved to the error layer; kept so existing includes still build.
#pragma once

#include "dbengine/error/EngineErrorCodes.h"
