// Field components of the view modules: the table's own columns as
// persistent fields (taken from the table module's definition), and the
// lookup and calculated fields a view adds after them.
#pragma once

#include <string>

#include "data/TKVL3Table.h"
#include "data/TKVL3TableDef.h"

namespace vcl {
class TField;
}

// One persistent field per column of the definition, in column order.
void CreateColumnFields(TKVL3Table& view, const TKVL3TableDef& definition);
// A lookup field: keyFields of the view matched against lookupKeyFields of
// the lookup module's table; the value is its resultField. Size for texts.
vcl::TField* AddLookupField(TKVL3Table& view, const std::string& name, vcl::TFieldType type, int size,
                            TKVL3Table& lookup, const std::string& keyFields,
                            const std::string& lookupKeyFields, const std::string& resultField);
vcl::TField* AddCalculatedField(TKVL3Table& view, const std::string& name, vcl::TFieldType type,
                                int size = 0);
// DisplayFormat of a numeric field.
void SetNumberFormat(TKVL3Table& view, const std::string& field, const std::string& format);
// The view's filter of active rows: (TILA = 0).
inline constexpr const char* kActiveRowsFilter = "(TILA = 0)";
// One condition of a view's filter: "(" field operator value ")".
std::string FilterCondition(const std::string& field, const char* op, int32_t value);

namespace ui {
class TForm;
}

// Posts the row-change message (both parameters 0) to the window whenever the
// view's current row moves, unless the view's controls are disabled. The
// window is read at each move; null posts nothing.
void PostRowChanges(TKVL3Table& view, ui::TForm* const& window);
// Closes the view's table (before the lookup modules it reads go away).
void CloseView(TKVL3Table& view);
