// The waybill data dialog: its 40 stored defaults round trip, a save that cannot
// run or fails half way changes nothing and says why, the order's data replace
// the defaults, and a typed date gets its separators.
#include "WaybillTestSupport.h"
#include "app/MenuWindows.h"
#include "data/DO3Asiakas.h"
#include "data/TKVL3Database.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Rahtikirja.h"
#include "settings/TUIA4Tulostus.h"

namespace waybilltest {
namespace {

// Opens the waybill data dialog straight from the tests and compares its fields with the SETUPASC
// rows behind them. A dialog loads the stored defaults when it is made, and SaveDefaults writes
// them back, so a round trip needs one dialog to save and a second to read. Field i of
// DefaultFields belongs to key 70 + i, and Text(i) names that key, so a text stored under the
// wrong key shows at once. The last test reaches the dialogs through the printing settings'
// buttons instead.
class WaybillDialog : public WaybillCompany {
  protected:
    // Opens the table anew for each call, so the text comes from the stored row and not from the
    // state of a dialog.
    std::string Stored(int32_t key) {
        TDB3Setupasc table(&company_.Database(), 1);
        return table.ReadText(key);
    }
    // Counts rows, not texts: a default stored as an empty text still counts. Keys 70 to 109, both
    // included, make 40.
    int32_t StoredDefaults() {
        return company_.Value("SELECT COUNT(*) FROM SETUPASC WHERE KENTTAID BETWEEN 70 AND 109");
    }
    // Distinct texts that fit every field (the kind of package holds 6 characters).
    static std::string Text(size_t i) { return "T" + std::to_string(kRahtikirjaFirstDefaultKey + int(i)); }
};

TEST_F(WaybillDialog, TheFortyDefaultsRoundTripAndAnEmptyFieldIsStoredEmpty) {
    {
        TUIP3Rahtikirja first(nullptr);
        for (ui::TEntryField* field : first.DefaultFields()) EXPECT_EQ(field->AsString(), "");
        const auto fields = first.DefaultFields();
        for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsString(Text(i));
        // This field is number 27 in the order, so its key is 70 + 27 = 97, the one expected to be
        // empty below.
        first.EditVaraumat2->SetAsString("");
        // The sender is not one of the default fields; its text must be gone in the second dialog.
        first.EditLahettaja->SetAsString("Ei tallenneta");
        ASSERT_EQ(first.SaveDefaults(), 0);
    }
    EXPECT_EQ(StoredDefaults(), 40);
    EXPECT_EQ(Stored(97), "");
    EXPECT_EQ(Stored(100), "T100");
    EXPECT_EQ(company_.Value("SELECT COUNT(*) FROM SETUPINT WHERE KENTTAID = 131"), 0)
        << "the settings change stamp is not this dialog's";
    // Nothing is loaded by hand here: the constructor alone has to bring the texts back.
    TUIP3Rahtikirja second(nullptr);
    const auto fields = second.DefaultFields();
    for (size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->AsString(), fields[i] == second.EditVaraumat2 ? "" : Text(i)) << i;
    EXPECT_EQ(second.EditLahettaja->AsString(), "");
    EXPECT_EQ(second.EditLahettajaviite, second.ActiveControl());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WaybillDialog, ASaveInsideAnOpenTransactionOrAFailingWriteChangesNothingAndSaysSo) {
    {
        TUIP3Rahtikirja dialog(nullptr);
        const auto fields = dialog.DefaultFields();
        for (size_t i = 0; i < fields.size(); ++i) fields[i]->SetAsString(Text(i));
        ASSERT_EQ(dialog.SaveDefaults(), 0);
    }
    TUIP3Rahtikirja dialog(nullptr);
    // Every field gets a new text, so one that slips through the failed saves shows at any of the
    // 40 keys.
    for (ui::TEntryField* field : dialog.DefaultFields()) field->SetAsString("uusi");

    TKVL3Database& database = company_.Database();
    // The test owns this transaction. SaveDefaults must refuse with 1 and leave it open, and the
    // test then ends it itself.
    ASSERT_TRUE(database.StartTransaction());
    EXPECT_EQ(dialog.SaveDefaults(), 1);
    EXPECT_TRUE(database.InTransaction()) << "the open transaction is its owner's";
    database.EndTransaction(0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], kDefaultsTransactionOpenText);
    EXPECT_EQ(Stored(70), "T70");

    // Another workstation holds the sender's reference (key 100): the 30 texts
    // written before it go back with it.
    RowHolder holder("setupasc", 100, company_.Directory());
    // Without this check a holder that never got the row would let the save succeed, and the test
    // would fail for the wrong reason.
    ASSERT_TRUE(holder.Holding());
    qdb::TQDBSession& session = *database.KVLSession;
    const uint8_t retries = session.LockRetryCount();
    // One retry makes the save give up on the held row soon. The count belongs to the session, so
    // it is put back after the save.
    session.SetLockRetryCount(1);
    EXPECT_EQ(dialog.SaveDefaults(), 1);
    session.SetLockRetryCount(retries);
    EXPECT_EQ(holder.Release(), 0);
    // The frame names the held row first; the dialog then says nothing was stored.
    ASSERT_GE(Messages().size(), 2u);
    EXPECT_EQ(Messages().back(), kDefaultsWriteFailedText);
    // Keys 70 to 99 were overwritten and must have been taken back; 100 was held, and the rest
    // come after it. All show the texts of the first save.
    for (int key = 70; key <= 109; ++key) EXPECT_EQ(Stored(key), "T" + std::to_string(key)) << key;
}

TEST_F(WaybillDialog, TheOrdersDataReplaceTheDefaultsAndADateTypedWithoutSeparatorsReads) {
    {
        TUIP3Rahtikirja defaults(nullptr);
        // Three defaults the order may replace: the first depends on the layout option, the two
        // station lines are replaced in both cases.
        defaults.EditMuuttiedot1->SetAsString("Oletus");
        defaults.EditMaaraasema1->SetAsString("Oletusasema");
        defaults.EditMaaraasema2->SetAsString("Oletusmaa");
        ASSERT_EQ(defaults.SaveDefaults(), 0);
    }
    auto order = Order(1234);
    // With this sales type and an address that has a country, the second station line is expected
    // to show NORWAY in place of the stored Oletusmaa.
    order->DeliveryCustomer->MYYNTYYPPI = 2;
    order->DeliveryCustomer->Osoite = std::make_unique<DO3Sidososoite>();
    order->DeliveryCustomer->Osoite->MAA = "NORWAY";
    struct Case {
        bool optionOn;
        const char* other;
    };
    for (const Case c : {Case{true, "LÄHETENRO : 000042"}, Case{false, "Oletus"}}) {
        // Set before the dialog is made, so the option is in force both for its constructor and
        // for SetDeliveryNote. With the option off the stored Oletus stays.
        PrintLayouts[plWaybill].Options = c.optionOn ? kPrintWaybillDeliveryNo : 0;
        TUIP3Rahtikirja dialog(nullptr);
        dialog.SetDeliveryNote(*order);
        dialog.SetParties(*order->DeliveryCustomer);
        EXPECT_EQ(dialog.EditMuuttiedot1->AsString(), c.other);
        EXPECT_EQ(dialog.NumMyynlista->AsInteger(), 1234);
        EXPECT_EQ(dialog.EditLahettaja->AsString(), "Testiyhtiö Oy");
        EXPECT_EQ(dialog.EditVastotnimi->AsString(), "Varasto Ab");
        EXPECT_EQ(dialog.EditVastotos->AsString(), "Lähettämö");
        EXPECT_EQ(dialog.EditMaaraasema1->AsString(), "20100 TURKU");
        EXPECT_EQ(dialog.EditMaaraasema2->AsString(), "NORWAY");
        EXPECT_EQ(dialog.EditVastotviite1->AsString(), "T-4711");
        EXPECT_EQ(dialog.EditVastotviite2->AsString(), "Kevät");
        EXPECT_EQ(dialog.EditVastotpuh->AsString(), "02 765 4321");
        // An order's waybill has no customer lookup.
        EXPECT_FALSE(dialog.LookupEnabled());
        // The receiver's name is where F5 opens the lookup on a blank waybill, so a null lookup
        // here comes from the order and not from the focus.
        dialog.SetActiveControl(dialog.EditVastotnimi);
        dialog.MenuF5->Click();
        EXPECT_EQ(dialog.CustomerLookup(), nullptr);
    }

    TUIP3Rahtikirja dialog(nullptr);
    dialog.show();
    testsupport::Type(dialog.EditTilauspv, "03022027");
    ASSERT_TRUE(dialog.EditTilauspv->Commit());
    int year = 0, month = 0, day = 0;
    vcl::DecodeDate(dialog.EditTilauspv->AsDateTime(), year, month, day);
    // One number compares all three parts: 2027 x 10000 + 2 x 100 + 3 = 20270203. Day and month
    // read the wrong way round would give 20270302.
    EXPECT_EQ(year * 10000 + month * 100 + day, 20270203);
}

TEST_F(WaybillDialog, ThePrintingSettingsDefaultsButtonsEditAndSaveBothSets) {
    RegisterMenuWindows();
    ui::ScriptedDialogRunner runner;
    // Scripts are used in the order they are queued, one for each dialog opened, so they must
    // stand ready before the clicks. The cast to a reference throws if another dialog comes up.
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Rahtikirja&>(form);
        dialog.EditLahasnro->SetAsString("ASN-9");
        dialog.ButtonOk->click();
    });
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Inexoletus&>(form);
        dialog.EditToimitno->SetAsString("TOIM-9");
        dialog.ButtonOk->click();
    });
    // A cancelled dialog saves nothing.
    runner.Then([](ui::TForm& form) {
        auto& dialog = dynamic_cast<TUIP3Rahtikirja&>(form);
        dialog.EditLahasnro->SetAsString("peruttu");
        dialog.ButtonPer->click();
    });
    TUIA4Tulostus settings(nullptr);
    settings.Control<ui::TButton>("BtnRahOletus")->Click();
    settings.Control<ui::TButton>("BtnKolOletus")->Click();
    settings.Control<ui::TButton>("BtnRahOletus")->Click();
    // No script left over means that each of the three clicks did open its dialog.
    EXPECT_EQ(runner.PendingScripts(), 0u);
    // Still the text of the first dialog, though the third had "peruttu" in the same field when it
    // was cancelled.
    EXPECT_EQ(Stored(kRahtikirjaFirstDefaultKey), "ASN-9");
    EXPECT_EQ(Stored(kInexSupplierNumberKey), "TOIM-9");
}

}  // namespace
}  // namespace waybilltest
