// The code tables against the fields that keep their codes: every code a code
// table takes fits whole in each order, purchase and product field that
// stores it, in a new company and in an older one whose fields are narrower.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/CompanyMaker.h"
#include "data/TDB3Maksehto.h"
#include "data/TDB3Toimehto.h"
#include "data/TDB3Toimtapa.h"
#include "data/TDB3Valuutta.h"
#include "data/TKVL3TableDef.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1AFRTable.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/TForm.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "settings/CodeHolders.h"
#include "settings/CodeTableWindows.h"
#include "support/NewCompany.h"

namespace code_widths_test {

struct CodeTable {
    // Not owned: points at the object that the table class's Definition() returns by reference.
    const TKVL3TableDef* Definition;
    std::string CodeColumn;
    // The editor's code field, in a fresh editor.
    std::function<int()> EditorCodeLength;
};

template <class Editor>
int CodeLengthOf() {
    // Builds a new editor on each call, so the length reflects the company's tables as they stand
    // at that moment. The test with the narrower order fields relies on this.
    std::unique_ptr<Editor> editor(ui::CreateForm<Editor>(nullptr, uint8_t(1)));
    return editor->EditKoodi->MaxLength();
}

std::vector<CodeTable> CodeTables() {
    return {{&TDB3Maksehto::Definition(), "MAKSEHTOTUNNUS", CodeLengthOf<TUIE4Maksehto>},
            {&TDB3Toimehto::Definition(), "TOIMEHTOTUNNUS", CodeLengthOf<TUIE4Toimehto>},
            {&TDB3Toimtapa::Definition(), "TOIMTAPATUNNUS", CodeLengthOf<TUIE4Toimtapa>},
            {&TDB3Valuutta::Definition(), "VALUUTTATUNNUS", CodeLengthOf<TUIE4Valuutta>}};
}

int ColumnSize(const TKVL3TableDef& definition, const std::string& column) {
    for (const TKVL3ColumnDef& c : definition.Columns)
        if (c.Name == column) return c.Size;
    // Not a valid size, so a column name missing from the definition stops at the caller's
    // ASSERT_GT instead of passing as a width.
    return -1;
}

// Google Test builds the fixture anew for each test, so a table narrowed in one test does not
// reach the others.
class CodeWidths : public ::testing::Test {
  protected:
    testsupport::NewCompany company_;
};

// Compares three widths for each code table: the defined column, the limit of the editor's field
// and the width of each holder.
TEST_F(CodeWidths, EveryCodeATableTakesFitsWholeInEachFieldThatKeepsIt) {
    for (const CodeTable& table : CodeTables()) {
        SCOPED_TRACE(table.CodeColumn);
        const int column = ColumnSize(*table.Definition, table.CodeColumn);
        ASSERT_GT(column, 0);
        const int taken = table.EditorCodeLength();
        // A new company keeps the column's whole width everywhere.
        EXPECT_EQ(taken, column);
        // Counts the matching holders, since a code column without a holder would otherwise pass
        // with no width compared.
        int holders = 0;
        for (const CodeHolder& holder : CodeHolders()) {
            if (holder.CodeColumn != table.CodeColumn) continue;
            ++holders;
            SCOPED_TRACE(holder.Field);
            EXPECT_LE(taken, HolderWidth(holder));
        }
        EXPECT_GT(holders, 0);
    }
}

// Any text field of a company table named as a code field must be listed, so a
// table added later cannot cut codes unseen.
TEST_F(CodeWidths, EveryFieldOfTheCompanyThatKeepsACodeIsListed) {
    std::set<std::string> codeFields;
    for (const CodeHolder& holder : CodeHolders()) codeFields.insert(holder.Field);
    for (const LegacyCompanyTable& entry : LegacyCompanyTables()) {
        std::unique_ptr<TKVL1AFRTable> table = entry.Make(&company_.LegacyModule());
        vcl::TFieldDefs& fields = table->KVLTable->FieldDefs();
        for (int i = 0; i < fields.Count(); ++i) {
            const vcl::TFieldDef* field = fields.Items(i);
            if (field->DataType() != vcl::ftString || codeFields.count(field->Name()) == 0) continue;
            bool listed = false;
            for (const CodeHolder& holder : CodeHolders()) {
                if (holder.Field != field->Name()) continue;
                std::unique_ptr<TKVL1AFRTable> listedTable = holder.Make(&company_.LegacyModule());
                // A holder counts only when its field name and its table's base name both match,
                // so the same field name in a second table needs a holder of its own.
                listed = listed || listedTable->TableBaseName() == table->TableBaseName();
            }
            EXPECT_TRUE(listed) << entry.Name << "." << field->Name();
        }
    }
}

TEST_F(CodeWidths, AnOrderKeepsATwoCharacterPaymentTermAndThreeCharacterDeliveryCodesWhole) {
    TDB1AMyyntila orders(&company_.LegacyModule(), true);
    COB1Myyntila order;
    order.Myyntilista = 501;
    order.Maksuehto = "14";
    order.Toimehtokod = "EXW";
    order.Toimtapakod = "NOU";
    ASSERT_EQ(orders.AppendFromObject(&order), 0);
    ASSERT_TRUE(orders.Locate("Myyntilista", 501));
    // Reads the located row into a new object, so the checks see what the table kept and not the
    // values set above.
    std::unique_ptr<DA3QuorvObj> read(orders.ReadToObject());
    auto& stored = dynamic_cast<COB1Myyntila&>(*read);
    EXPECT_EQ(stored.Maksuehto, "14");
    EXPECT_EQ(stored.Toimehtokod, "EXW");
    EXPECT_EQ(stored.Toimtapakod, "NOU");
}

TEST_F(CodeWidths, AnOlderCompanysNarrowerOrderFieldLimitsTheCodesTaken) {
    {
        TDB1AMyyntila orders(&company_.LegacyModule(), false);
        ASSERT_TRUE(orders.Exists());
        // The old table is dropped first, and the sizes are changed before CreateTable, which
        // builds the new table from these definitions.
        orders.KVLTable->DeleteTable();
        orders.KVLTable->FieldDefs().Find("Maksuehto")->SetSize(1);
        orders.KVLTable->FieldDefs().Find("Toimtapakod")->SetSize(2);
        orders.KVLTable->CreateTable();
    }
    // The narrow holder decides: Maksuehto with size 1 limits the editor to 1, so "14" no longer
    // fits, and Toimtapakod with size 2 gives 2. The delivery term field was not touched and keeps
    // 3.
    EXPECT_EQ(CodeLengthOf<TUIE4Maksehto>(), 1);
    EXPECT_EQ(CodeLengthOf<TUIE4Toimtapa>(), 2);
    EXPECT_EQ(CodeLengthOf<TUIE4Toimehto>(), 3);
}

}  // namespace code_widths_test
