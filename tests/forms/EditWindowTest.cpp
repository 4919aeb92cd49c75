// The record editor's side of the protocol over the currency list: the close question
// on unsaved changes, required fields, next and previous at the ends of the list and
// the editor's place beside its owner.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>

#include "CurrencyWindows.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "platform/ui/DialogRunner.h"

namespace formstest {
namespace {

class EditWindow : public CurrencyDatabase {
  protected:
    void SetUp() override {
        CurrencyDatabase::SetUp();
        // Built after the database is filled, because the list opens its table on it. The index
        // then fixes the order EUR, SEK, USD that next and previous rely on.
        list_.reset(ui::CreateForm<ValuuttaList3>(nullptr));
        list_->SetIndex("UNQ_VALUUTTA");
        Activate(*list_);
    }
    void TearDown() override {
        // The list goes first; the base then runs the pending deletions while the database is
        // still there.
        list_.reset();
        CurrencyDatabase::TearDown();
    }
    // Opens the row with this code in an editor run by the script.
    void Open(const std::string& code, ui::ScriptedDialogRunner::Script script) {
        // A failed assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(list_->Business()->Dao()->LocateKeyText(code));
        ui::ScriptedDialogRunner runner;
        // The script must be queued before the click, since the click runs the editor to its end
        // before it returns. A script left over afterwards would mean that no editor opened.
        runner.Then(std::move(script));
        list_->MenuMMuuta->Click();
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }
    std::unique_ptr<ValuuttaList3> list_;
};

TEST_F(EditWindow, UnsavedChangesAskOnceCancelKeepsNoDropsYesSaves) {
    struct Case {
        ui::Button answer;
        bool staysOpen;
        const char* storedName;
    };
    // The same edit is closed with each of the three answers; only Yes may bring "Euro EMU" to the
    // table.
    const Case cases[] = {{ui::Button::Cancel, true, "Euro"},
                          {ui::Button::No, false, "Euro"},
                          {ui::Button::Yes, false, "Euro EMU"}};
    for (const Case& c : cases) {
        company_.Messages().Reset();
        Open("EUR", [&](ui::TForm& form) {
            auto& editor = dynamic_cast<ValuuttaEdit3&>(form);
            Activate(editor);
            // Moves the cursor to the end without selecting, so the typed text extends "Euro"
            // instead of replacing it.
            editor.Fields.Name->end(false);
            QTest::keyClicks(editor.Fields.Name, " EMU");
            company_.Messages().Answer(c.answer);
            Key(editor, Qt::Key_Escape);
            bool canClose = true;
            if (c.staysOpen) {
                // The close of this run is refused; the script leaves the editor open.
                editor.FormCloseQuery(canClose);
                EXPECT_FALSE(canClose);
                // With the flags cleared IsModified is false, so the end of the script has no
                // unsaved change to ask about.
                editor.Fields.Name->ClearModified();
            }
        });
        EXPECT_EQ(Texts().front(), "Muutokset taltioimatta, taltioidaanko ?");
        EXPECT_EQ(
            Value(std::string("SELECT COUNT(*) FROM VALUUTTA WHERE VALUUTTANIMI = '") + c.storedName + "'"),
            1)
            << static_cast<int>(c.answer);
        // Puts back the name that Yes changed and rereads the list, so that each case starts from
        // "Euro".
        company_.Exec("UPDATE VALUUTTA SET VALUUTTANIMI = 'Euro' WHERE VALUUTTAID = 1");
        list_->RefreshOnActivate();
    }
}

TEST_F(EditWindow, AnUntouchedNewRecordClosesWithoutAQuestion) {
    ui::ScriptedDialogRunner runner;
    // Nothing is typed, so IsModified stays false and Escape closes without a message. The list
    // must also have let go of the editor afterwards.
    runner.Then([&](ui::TForm& form) {
        Activate(form);
        Key(form, Qt::Key_Escape);
    });
    list_->MenuMLisaa->Click();
    EXPECT_EQ(runner.PendingScripts(), 0u);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(list_->EditForm(), nullptr);
}

TEST_F(EditWindow, MissingRequiredFieldsShowErrorFiveAndSendNothing) {
    Open("SEK", [&](ui::TForm& form) {
        auto& editor = dynamic_cast<ValuuttaEdit3&>(form);
        // Emptying the code makes IsValid return 0. Saving and moving to the next record both
        // check it, hence the same message twice.
        editor.Fields.Code->clear();
        editor.BtnTalt->Click();
        editor.BtnSeur->Click();
        EXPECT_EQ(list_->Table()->GetFieldInt("VALUUTTAID"), 2) << "nothing moved";
        // The emptied field still counts as a change, so the closing question is answered No. That
        // question is why the test asks for at least two messages and not exactly two.
        company_.Messages().Answer(ui::Button::No);
    });
    ASSERT_GE(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
    EXPECT_EQ(Texts()[1], "Kaikkia pakollisia kenttiä ei ole täytetty !!!");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VALUUTTA WHERE VALUUTTATUNNUS = 'SEK'"), 1);
}

TEST_F(EditWindow, NextAndPreviousMoveTheEditorAndStayAtTheEnds) {
    Open("SEK", [&](ui::TForm& form) {
        auto& editor = dynamic_cast<ValuuttaEdit3&>(form);
        Activate(editor);
        // F3 goes forward and F4 back in code order, so SEK is followed by USD.
        Key(editor, Qt::Key_F3);
        EXPECT_EQ(editor.Fields.Code->AsString(), "USD");
        EXPECT_EQ(editor.Caption(), "Valuutta USD");
        Key(editor, Qt::Key_F3);
        EXPECT_EQ(editor.Fields.Code->AsString(), "USD") << "the last row keeps the editor on it";
        EXPECT_EQ(list_->EditForm(), &editor);
        EXPECT_EQ(list_->Table()->KVLTable->State(), vcl::dsEdit) << "and keeps it held";
        // Three steps back from USD with only two rows before it: SEK, EUR, and EUR again.
        Key(editor, Qt::Key_F4);
        Key(editor, Qt::Key_F4);
        Key(editor, Qt::Key_F4);
        EXPECT_EQ(editor.Fields.Code->AsString(), "EUR");
        EXPECT_EQ(editor.ModalResult(), ui::mrNone);
    });
    EXPECT_TRUE(Texts().empty());
    // The row was held in edit state while the editor stood on it; closing must release it.
    EXPECT_EQ(list_->Table()->KVLTable->State(), vcl::dsBrowse);
}

TEST_F(EditWindow, AnEditorBesideAnOwnerAtTheScreenEdgeIsMovedBackOnIt) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The editor's usual place starts at half the owner's width, here at width - 200 + 200, which
    // is the right edge itself. It has to be pulled back by its own size and a margin.
    list_->SetBounds(screen.width() - 200, screen.height() - 150, 400, 300);
    Open("EUR", [&](ui::TForm& form) {
        EXPECT_EQ(form.Left(), screen.width() - form.Width() - 1);
        EXPECT_EQ(form.Top(), screen.height() - form.Height() - 25);
    });
    // With room to spare the usual place is kept: left 10 + 200 = 210, top 20 + 101 = 121.
    list_->SetBounds(10, 20, 400, 300);
    Open("EUR", [&](ui::TForm& form) {
        EXPECT_EQ(form.Left(), list_->Left() + list_->Width() / 2);
        EXPECT_EQ(form.Top(), list_->Top() + 101);
    });
}

TEST_F(EditWindow, EnterMovesOnWithEnterAsTabAndSavesWithout) {
    // The setting is global and shared with the other tests, so its value is kept and put back at
    // the end.
    const bool saved = ::EnterAsTab;
    for (const bool enterAsTab : {true, false}) {
        ::EnterAsTab = enterAsTab;
        Open("EUR", [&](ui::TForm& form) {
            auto& editor = dynamic_cast<ValuuttaEdit3&>(form);
            EXPECT_TRUE(editor.BtnTalt->Default()) << "with Enter as Tab it takes Enter in the last field";
            Activate(editor);
            editor.Fields.Code->setFocus();
            // The flag becomes "1" or "0" in the name, so "Euro 0" can only come from the pass
            // without Enter as Tab.
            editor.Fields.Name->SetAsString("Euro " + std::to_string(enterAsTab));
            Key(editor, Qt::Key_Return);
            if (enterAsTab) {
                EXPECT_EQ(QApplication::focusWidget(), editor.Fields.Name) << "Enter moved to the next field";
                EXPECT_EQ(editor.ModalResult(), ui::mrNone);
            } else {
                EXPECT_NE(editor.ModalResult(), ui::mrNone)
                    << "Enter pressed Taltioi, which saved and closed";
            }
        });
    }
    ::EnterAsTab = saved;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM VALUUTTA WHERE VALUUTTANIMI = 'Euro 0'"), 1);
}

}  // namespace
}  // namespace formstest
