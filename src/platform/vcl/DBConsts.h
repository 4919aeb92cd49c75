// Messages of the data-access classes; %s stands for a name or a value.
#pragma once

namespace vcl {

// Holds the message texts that the field classes and the raising routines share. A text with
// placeholders goes through DatabaseErrorFmt, which fills each %s from an argument list in order,
// so the order of the placeholders is part of the contract with the callers. Changing a text means
// checking the argument list at each place that uses it.
constexpr const char* SDataSetClosed = "Cannot perform this operation on a closed dataset";
constexpr const char* SDataSetOpen = "Cannot perform this operation on an open dataset";
constexpr const char* SDataSetEmpty = "Cannot perform this operation on an empty dataset";
constexpr const char* SDataSetReadOnly = "Cannot modify a read-only dataset";
constexpr const char* SNotEditing = "Dataset not in edit or insert mode";
constexpr const char* SRecordNotFound = "Record not found";
constexpr const char* SProviderSQLNotSupported = "SQL not supported";
constexpr const char* SRecordChanged = "Record not found or changed by another user";
constexpr const char* SBookmarkNotFound = "Bookmark not found";
constexpr const char* SCircularDataLink = "Circular datalinks are not allowed";
constexpr const char* SDataSourceChange = "DataSource cannot be changed";

// Here the field name is the only argument; the field classes pass DisplayName() for it.
constexpr const char* SFieldNotFound = "Field '%s' not found";
constexpr const char* SFieldRequired = "Field '%s' must have a value";
constexpr const char* SFieldReadOnly = "Field '%s' cannot be modified";
constexpr const char* SDataSetMissing = "Field '%s' has no dataset";
constexpr const char* SFieldTypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";
constexpr const char* SFieldAccessError = "Cannot access field '%s' as type %s";
// The value comes before the field name, then the two bounds, matching the {value, DisplayName(),
// min, max} list of TNumericField::RangeError.
constexpr const char* SFieldRangeError =
    "%s is not a valid value for field '%s'. The allowed range is %s to %s";
constexpr const char* SFieldValueError = "Invalid value for field '%s'";
// These take the rejected text first and the field name second. Swapping them would still compile
// and run, but the message would quote the wrong thing.
constexpr const char* SInvalidIntegerValue = "'%s' is not a valid integer value for field '%s'";
// Shared by the float and BCD fields when text cannot be parsed.
constexpr const char* SInvalidFloatValue = "'%s' is not a valid floating point value for field '%s'";
constexpr const char* SInvalidBoolValue = "'%s' is not a valid boolean value for field '%s'";
constexpr const char* SInvalidVarByteArray = "Invalid variant type or size for field '%s'";
constexpr const char* SFieldIndexError = "Field index out of range";
constexpr const char* SDuplicateFieldName = "Duplicate field name '%s'";
constexpr const char* SFieldNameMissing = "Field name missing";
constexpr const char* SInvalidFieldSize = "Invalid field size";
constexpr const char* SInvalidFieldKind = "Invalid FieldKind";
constexpr const char* SUnknownFieldType = "Field '%s' is of an unknown type";
constexpr const char* SBadFieldType = "Field '%s' is of an unsupported type";
constexpr const char* SLookupInfoError = "Lookup information for field '%s' is incomplete";
constexpr const char* SNotBlobField = "Field '%s' is not a blob field";

constexpr const char* SDuplicateIndexName = "Duplicate index name '%s'";
constexpr const char* SIndexNotFound = "Index '%s' not found";
constexpr const char* SNoIndexForFields = "No index for fields '%s'";
constexpr const char* SParameterNotFound = "Parameter '%s' not found";
constexpr const char* SDuplicateName = "A component named %s already exists";
constexpr const char* SDuplicateItemName = "Duplicate name '%s' in %s";
// The index arrives as text, since the argument list holds strings only.
constexpr const char* SListIndexError = "List index out of bounds (%s)";

constexpr const char* STextTrue = "True";
constexpr const char* STextFalse = "False";

}  // namespace vcl
