// The data-access classes in one include: datasets, fields, definitions, data sources.
#pragma once

#include "platform/vcl/BinaryFields.h"
#include "platform/vcl/DBConsts.h"
#include "platform/vcl/DBTypes.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/EDatabaseError.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TBlobField.h"
#include "platform/vcl/TBooleanField.h"
#include "platform/vcl/TDataSet.h"
#include "platform/vcl/TDataSource.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TStringField.h"
#include "platform/vcl/Variant.h"
