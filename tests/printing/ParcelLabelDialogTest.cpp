// The parcel-label dialog and the terminal label defaults: leaving the parcel
// count copies it to the label count, a cancelled dialog prints nothing, and the
// four terminal texts round trip or, when a write fails, all stay as they were.
#include <QApplication>
#include <QTest>

#include "WaybillTestSupport.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Kollitarra.h"
#include "printing/TUIQ3Kollitarr.h"

namespace waybilltest {
namespace {

// These tests work the parcel-label dialog and the terminal defaults dialog both directly and
// through PrintForOrder, where a scripted runner answers the modal dialog. Results are read from
// the fields, the recorded print jobs, the messages and the setup table. The save test runs as one
// sequence: a good save sets the stored texts, and both failed saves after it are measured against
// them.
class ParcelLabelDialogs : public WaybillCompany {
  protected:
    // Reads through a table object of its own, so the answer comes from the database and not from
    // a dialog's fields.
    std::string Stored(int32_t key) {
        TDB3Setupasc table(&company_.Database(), 1);
        return table.ReadText(key);
    }
};

// Focus changes reach the fields only in an active window, so this runs before a test types or
// moves the focus.
void ActivateDialog(ui::TForm& dialog) {
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
}

TEST_F(ParcelLabelDialogs, LeavingTheParcelCountSetsTheLabelCountWhichMayThenChange) {
    TUIP3Kollitarra dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Kollitarrat");
    for (ui::TEntryField* field : {dialog.NumKolleja, dialog.NumTarroja, dialog.NumEnsitarra})
        EXPECT_EQ(field->AsInteger(), 1);
    ActivateDialog(dialog);
    testsupport::Type(dialog.NumKolleja, "4");
    // Leaving the parcel count is the step that copies 4 into the label count.
    dialog.NumTarroja->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.NumTarroja->AsInteger(), 4);
    testsupport::Type(dialog.NumTarroja, "2");
    // Leaving the label count copies nothing: 2 labels stay beside 4 parcels.
    dialog.NumEnsitarra->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.NumTarroja->AsInteger(), 2);
    EXPECT_EQ(dialog.NumKolleja->AsInteger(), 4);
    dialog.LblNimi->SetCaption("Varasto Ab");
    dialog.LblOsasto->SetCaption("Lähettämö");
    testsupport::SaveScreenshot(dialog, "TUIP3Kollitarra.png");
}

TEST_F(ParcelLabelDialogs, ACancelledDialogOrNoParcelsPrintsNothing) {
    StoreWaybill(1234, 900);
    auto order = Order(1234);
    ParcelLabelWidth = 90;
    ParcelLabelHeight = 60;
    // Answers are used in the order they are queued. The first PrintForOrder call meets the
    // cancel, the second meets OK with zero parcels.
    ui::ScriptedDialogRunner runner;
    runner.Then([](ui::TForm& form) { dynamic_cast<TUIP3Kollitarra&>(form).ButtonPer->click(); });
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Kollitarra&>(form);
        dialog.NumKolleja->SetAsFloat(0);
        dialog.ButtonOk->click();
    });
    EXPECT_FALSE(TUIQ3Kollitarr::PrintForOrder(nullptr, *order, false));
    EXPECT_FALSE(TUIQ3Kollitarr::PrintForOrder(nullptr, *order, false));
    EXPECT_TRUE(Printed().Jobs().empty());
    EXPECT_TRUE(Messages().empty());
}

// One label a page takes the label's size as its page: with no size set the
// run is refused before its dialog, by a message saying what to set.
TEST_F(ParcelLabelDialogs, OneLabelAPageWithoutALabelSizeIsRefusedBeforeTheDialog) {
    StoreWaybill(1234, 900);
    auto order = Order(1234);
    // One label across and one down is the layout in which the label's size becomes the page size.
    ParcelLabelsAcross = ParcelLabelsDown = 1;
    // Each pair leaves one measure at zero, so either one missing must be enough for the refusal.
    for (const auto& [width, height] : {std::pair{0.0, 60.0}, std::pair{90.0, 0.0}}) {
        ParcelLabelWidth = width;
        ParcelLabelHeight = height;
        // No answer is queued: the runner is here to show, by its empty list, that no dialog was
        // opened.
        ui::ScriptedDialogRunner runner;
        // Cleared each round, so the count of one below belongs to this pair alone.
        company_.Messages().Reset();
        EXPECT_FALSE(TUIQ3Kollitarr::PrintForOrder(nullptr, *order, false));
        EXPECT_TRUE(runner.Shown().empty());
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], kParcelLabelSizeMissingText);
    }
    EXPECT_TRUE(Printed().Jobs().empty());
}

TEST_F(ParcelLabelDialogs, TheTerminalDefaultsRoundTripAndAFailedWriteChangesNone) {
    {
        // The block ends this dialog before the next is made, so the texts read afterwards must
        // have come from storage.
        TUIP3Inexoletus dialog(nullptr);
        EXPECT_EQ(dialog.Caption(), "Inextarra oletustiedot");
        EXPECT_EQ(dialog.EditToimitno->AsString(), "");
        dialog.EditToimitno->SetAsString("TOIM-1");
        dialog.EditTerninalnimi->SetAsString("Terminaali");
        dialog.EditTerninalosoite->SetAsString("Rahtitie 9");
        dialog.EditHankintayht->SetAsString("Hankinta Oy");
        // Zero means all four texts were written; the failures below return 1.
        ASSERT_EQ(dialog.SaveDefaults(), 0);
    }
    TUIP3Inexoletus dialog(nullptr);
    EXPECT_EQ(dialog.EditToimitno->AsString(), "TOIM-1");
    EXPECT_EQ(dialog.EditTerninalnimi->AsString(), "Terminaali");
    EXPECT_EQ(dialog.EditTerninalosoite->AsString(), "Rahtitie 9");
    EXPECT_EQ(dialog.EditHankintayht->AsString(), "Hankinta Oy");
    EXPECT_EQ(dialog.EditTerninalnimi->MaxLength(), 40);
    EXPECT_EQ(dialog.EditToimitno->MaxLength(), 10);
    ActivateDialog(dialog);
    testsupport::SaveScreenshot(dialog, "TUIP3Inexoletus.png");

    // The terminal name's row is held: the supplier number written before it goes back too.
    for (ui::TEntryField* field :
         {dialog.EditToimitno, dialog.EditTerninalnimi, dialog.EditTerninalosoite, dialog.EditHankintayht})
        field->SetAsString("muutettu");
    // Holds the row until Release. Without the check that it is really held, the save could
    // succeed and the rollback would go untested.
    RowHolder holder("setupasc", kInexTerminalNameKey, company_.Directory());
    ASSERT_TRUE(holder.Holding());
    qdb::TQDBSession& session = *company_.Database().KVLSession;
    const uint8_t retries = session.LockRetryCount();
    // Fewer lock retries let the blocked write give up soon. The old count is put back right after
    // the save.
    session.SetLockRetryCount(1);
    EXPECT_EQ(dialog.SaveDefaults(), 1);
    session.SetLockRetryCount(retries);
    EXPECT_EQ(holder.Release(), 0);
    ASSERT_FALSE(Messages().empty());
    // Messages gather over the whole test, so the newest one is compared.
    EXPECT_EQ(Messages().back(), kDefaultsWriteFailedText);
    // All four are checked, because the rows before and after the held one must both keep the
    // first save's texts.
    EXPECT_EQ(Stored(kInexSupplierNumberKey), "TOIM-1");
    EXPECT_EQ(Stored(kInexTerminalNameKey), "Terminaali");
    EXPECT_EQ(Stored(kInexTerminalAddressKey), "Rahtitie 9");
    EXPECT_EQ(Stored(kInexProcurementKey), "Hankinta Oy");

    // Inside an open transaction nothing is written and that transaction is left alone.
    TKVL3Database& database = company_.Database();
    ASSERT_TRUE(database.StartTransaction());
    EXPECT_EQ(dialog.SaveDefaults(), 1);
    // SaveDefaults must not end a transaction it did not start, so the test still finds it open
    // and ends it itself.
    EXPECT_TRUE(database.InTransaction());
    database.EndTransaction(0);
    EXPECT_EQ(Messages().back(), kDefaultsTransactionOpenText);
    EXPECT_EQ(Stored(kInexSupplierNumberKey), "TOIM-1");
}

}  // namespace
}  // namespace waybilltest
