// The editor's print commands: the chosen document decides the phase the
// order is saved into and its output mode; an interest invoice leaves only as
// an invoice. The output itself is kept out of these saves (batch save).
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "OrderEditorFixture.h"
#include "data/CDAO3Numesarj.h"
#include "platform/ui/FindChildren.h"
#include "printing/TUIP3Tulval.h"

namespace {

// Runs print commands in an editor window and reads the outcome from the recorded messages, the
// stored phase rows and the editor's own fields. Number series are peeked before the command, so
// the peeked values serve afterwards as the expected order and delivery-note numbers. The print
// dialog is modal, so its button press is queued ahead of the command that opens it. A second test
// checks which commands stay open in editors created for two different phases.
class OrderPrintChoice : public ordertest::OrderEditorCase {};

TEST_F(OrderPrintChoice, TheChosenDocumentSavesIntoItsPhase) {
    struct Case {
        const char* name;
        const char* button;
        bool electronic;
        bool readOnly;
        const char* question;  // the last message
        int32_t phase;         // 0: nothing stored
        int32_t mode;
    } cases[] = {
        {"delivery note", "BtnLahete", false, false, "Tulostetaan lähete ?", 30, 0},
        {"order confirmation", "BtnTilvah", false, false, "Tulostetaan tilausvahvistus ?", 10, 0},
        {"work order, electronic", "BtnTyomaar", true, false, "Tulostetaan työmääräin ?", 10, 2},
        {"invoice, electronic", "BtnLasku", true, false, "Tulostetaan lasku ?", 200, 2},
        {"interest invoice as a delivery note", "BtnLahete", false, true, "Toiminta ei ole mahdollinen !!!",
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = NewOrder(1001, 1);
        // The address comparison holds for the first case only, because c is a reference into the
        // array; the same test picks F8 as that case's way in.
        if (&c == cases) testsupport::SaveScreenshot(*window, "OrderEditorWithPrintCommands.png");
        // Keeps the order in the editor after the save, so that OutputMode and Lahnumero can still
        // be read below.
        window->ClearAfterSave = 0;
        window->BatchSave = 1;
        window->Order->ReadOnly = c.readOnly ? 1 : 0;
        const int32_t list = CDAO3Numesarj::PeekValue(4);
        const int32_t deliveryNote = CDAO3Numesarj::PeekValue(1);
        bool modeShown = false;
        // Must be queued before the command: opening the dialog blocks this function, and the
        // lambda runs inside the dialog's event loop. A failed ASSERT in here returns from the
        // lambda only, not from the test.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TUIP3TulvalTi*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            modeShown = !dialog->ButtonOk->isHidden();
            if (c.electronic) testsupport::SaveScreenshot(*dialog, "OrderPrintChoiceElectronic.png");
            auto* button = ui::FindChild<ui::TButton>(dialog, c.button);
            ASSERT_NE(button, nullptr);
            button->click();
        });
        company_.Messages().Reset();
        if (!c.readOnly) company_.Messages().Answer(ui::Button::Yes);
        if (c.electronic)
            window->MenuTSahkoinen->Click();
        else if (&c == cases)
            QTest::keyClick(window.get(), Qt::Key_F8);
        else
            window->MenuTulosta->Click();
        ordertest::Events();
        EXPECT_EQ(modeShown, !c.electronic);
        ASSERT_FALSE(company_.MessageTexts().empty());
        EXPECT_EQ(company_.MessageTexts().back(), c.question);
        // A refused order must not use up a number: series 4 still shows the value peeked before
        // the command, and the editor has neither a target phase nor an output kind.
        if (c.phase == 0) {
            EXPECT_EQ(CDAO3Numesarj::PeekValue(4), list);
            EXPECT_EQ(window->TargetPhase, 0);
            EXPECT_EQ(window->OutputKind, 0);
            continue;
        }
        EXPECT_EQ(window->LastSavedList, list);
        EXPECT_EQ(PhaseRows(c.phase, list), 1);
        EXPECT_EQ(window->OutputMode, c.mode);
        // Only a delivery note takes a delivery-note number.
        const bool note = std::string(c.button) == "BtnLahete";
        EXPECT_EQ(window->Order->Lahnumero, note ? deliveryNote : 0);
    }
}

TEST_F(OrderPrintChoice, PeriodicOrdersCannotBePrintedFromTheEditor) {
    // Phase 10 leaves the commands open; phase 50 disables three menu entries and hides the
    // button, while the last two entries stay visible in both.
    for (int32_t phase : {10, 50}) {
        TEPxMyyntilaLA editor(nullptr, "", phase);
        const bool open = phase != 50;
        EXPECT_EQ(editor.MenuTulosta->Enabled(), open);
        EXPECT_EQ(editor.MenuF8->Enabled(), open);
        EXPECT_EQ(editor.MenuTalvalinta->Enabled(), open);
        EXPECT_EQ(editor.BtnTulosta->isHidden(), !open);
        EXPECT_TRUE(editor.MenuTSahkoinen->Visible());
        EXPECT_TRUE(editor.MenuMLuemyyntuote->Visible());
    }
}

}  // namespace
