/*
 * Builds the field components, filter texts and scroll handler that view modules share. A view
 * adds its column fields first, then lookup and calculated ones, and opens its table afterwards.
 * The fields are created with the view's table as owner, so callers do not delete the pointers
 * they get.
 */
#include "data/TDV3Fields.h"

#include "dbengine/components/TQDBTable.h"
#include "platform/ui/WindowMessages.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TStringField.h"

// The size is passed on for ftString alone; other types get 0 whatever the definition says.
void CreateColumnFields(TKVL3Table& view, const TKVL3TableDef& definition) {
    vcl::TFieldDefs& defs = view.KVLTable->FieldDefs();
    for (const TKVL3ColumnDef& column : definition.Columns)
        defs.Add(column.Name, column.Type, column.Type == vcl::ftString ? column.Size : 0, column.Required)
            ->CreateField(view.KVLTable.get());
}

vcl::TField* AddLookupField(TKVL3Table& view, const std::string& name, vcl::TFieldType type, int size,
                            TKVL3Table& lookup, const std::string& keyFields,
                            const std::string& lookupKeyFields, const std::string& resultField) {
    // A lookup starts as a calculated field and is then switched over. It holds a plain pointer to
    // the lookup table, so that module must live until the view is closed.
    vcl::TField* field = AddCalculatedField(view, name, type, size);
    field->SetLookup(true);
    field->LookupDataSet = lookup.KVLTable.get();
    field->KeyFields = keyFields;
    field->LookupKeyFields = lookupKeyFields;
    field->LookupResultField = resultField;
    return field;
}

vcl::TField* AddCalculatedField(TKVL3Table& view, const std::string& name, vcl::TFieldType type, int size) {
    vcl::TField* field = nullptr;
    // Types other than ftString and ftInteger become a float field, so ftSmallint would too; size
    // counts for strings only.
    switch (type) {
        case vcl::ftString:
            field = new vcl::TStringField(view.KVLTable.get());
            field->SetSize(size);
            break;
        case vcl::ftInteger:
            field = new vcl::TIntegerField(view.KVLTable.get());
            break;
        default:
            field = new vcl::TFloatField(view.KVLTable.get());
            break;
    }
    field->SetFieldName(name);
    field->SetCalculated(true);
    // Attached last, so the field joins the table with its name and kind already set.
    field->SetDataSet(view.KVLTable.get());
    return field;
}

void SetNumberFormat(TKVL3Table& view, const std::string& field, const std::string& format) {
    // Throws std::bad_cast when the field is not numeric.
    dynamic_cast<vcl::TNumericField&>(*view.KVLTable->FieldByName(field)).DisplayFormat = format;
}

// The operator brings its own spaces: "TILA", " = " and 0 give "(TILA = 0)".
std::string FilterCondition(const std::string& field, const char* op, int32_t value) {
    return "(" + field + op + std::to_string(value) + ")";
}

void PostRowChanges(TKVL3Table& view, ui::TForm* const& window) {
    // The pointer variable itself is captured by reference, so it must outlive the handler; a
    // member of the view does, a temporary would not.
    view.KVLTable->AfterScroll = [&window](vcl::TDataSet* dataSet) {
        if (window && !dataSet->ControlsDisabled()) ui::PostMessage(window, ui::kMsgRecordChanged, 0, 0);
    };
}

// Destructors call this, and an exception leaving a destructor would end the program, so a failed
// close is swallowed. A missing or closed table is left alone.
void CloseView(TKVL3Table& view) {
    if (!view.KVLTable || !view.KVLTable->Active()) return;
    try {
        view.KVLTable->Close();
    } catch (const std::exception&) {
        // Nothing is kept of a table that fails to close.
    }
}
