// The printing settings dialog with the settings windows' hooks installed: its form
// buttons open the print-form list of the page's print type on the page's form number,
// and the form accepted there becomes the page's default form.
#include <QTest>
#include <memory>

#include "SettingsWindowSupport.h"
#include "common/Ckvl4struc.h"
#include "data/TDB3Setupasc.h"
#include "data/TDB3Setupint.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/ui/Controls.h"
#include "settings/PrintFormWindows.h"
#include "settings/SettingsWindowHooks.h"
#include "settings/TUIA4Tulostus.h"
#include "support/TempDir.h"

namespace settingstest {
namespace {

class PrintFormChoice : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string data = SalesDataDir, work = WorkDir;
        InitSettingsDefaults();
        SalesDataDir = data;
        WorkDir = work;
        // The list needs the code tables and the dialog needs the two settings tables, so one
        // company is created with both sets.
        std::vector<const TKVL3TableDef*> definitions = datatest::CodeTableDefinitions();
        definitions.push_back(&TDB3Setupasc::Definition());
        definitions.push_back(&TDB3Setupint::Definition());
        ASSERT_TRUE(datatest::CreateFromDefinitions(company_, definitions, datatest::SetupseqTable(100, 1)));
        company_.Open();
        SetWindowStatePath(state_.Path() + "/QrvIkkuna");
        // The row starts with id, print type and form number. Number 5 occurs under type 2 and
        // type 8, so the list has to filter by type and not just by number.
        for (const char* row : {"(10, 2, 3, 'Lasku A4', 0, 0, 0)", "(11, 2, 5, 'Lasku englanti', 0, 0, 0)",
                                "(12, 8, 5, 'Käteislasku', 0, 0, 0)"})
            company_.Exec(std::string("INSERT INTO LOMAKE VALUES ") + row);
        InstallSettingsWindowHooks();
    }
    void TearDown() override {
        // The hooks are static members of the dialog class and would carry over into later tests;
        // an empty pair removes them.
        TUIA4Tulostus::SetFormChoiceWindows({});
        ProcessEvents();
        SetWindowStatePath("");
        InitSettingsDefaults();
    }

    datatest::TestCompanyDatabase company_;
    testsupport::TempDir state_{"quorv-state"};
};

TEST_F(PrintFormChoice, TheInvoicePageChoosesAnInvoiceFormFromTheList) {
    TUIA4Tulostus dialog(nullptr);
    dialog.PageControl->SetActivePage(dialog.TabSivu3);
    ui::TEntryField* number = dialog.Field("NumLasLomake");
    ASSERT_NE(number, nullptr);
    // The number on the page decides the row the list opens on, checked below as LOMAKENO 3.
    number->SetAsFloat(3);

    dialog.Control<ui::TButton>("SBLasku")->Click();
    auto* list = dynamic_cast<TUIL4Lomake*>(dialog.FormChoice());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->Caption(), "Laskulomakkeet");
    EXPECT_EQ(list->FormType(), 2);
    // Two of the three inserted forms have print type 2; the cash-invoice form of type 8 is left
    // out.
    EXPECT_EQ(list->Table().KVLTable->RecordCount(), 2);
    EXPECT_EQ(list->Table().KVLTable->FieldByName("LOMAKENO")->AsInteger(), 3);

    // Moves to form 11, number 5, which the accept below hands to the active page in place of 3.
    list->FindNumber("5");
    list->MenuHyvaksyClick(nullptr);
    ProcessEvents();
    EXPECT_EQ(number->AsInteger(), 5);
    EXPECT_EQ(dialog.FormChoice(), nullptr) << "the list goes once its form is taken";
}

}  // namespace
}  // namespace settingstest
