// The period, date and choice dialogs of the reports, driven offscreen as a user would.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DialogRunner.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/WindowDriver.h"
#include "platform/vcl/SysUtils.h"
#include "reportframework/TUIP3Aikavali.h"
#include "reportframework/TUIP3AsparasLaj.h"
#include "reportframework/TUIP3TilkanLaj.h"

namespace criteria_dialog_test {

using ui::ScriptedDialogRunner;
using ui_test::ProcessEvents;

// Runs the reports' criteria dialogs through scripts that act while ShowModal is waiting, and
// reads the chosen values from the dialog afterwards. A script that closes the dialog with OK
// gives mrOk; one that leaves it open hands over to the next script, and with none left the dialog
// ends as mrCancel. Date fields get this fixed day through their Today hook, so short forms such
// as a lone day number have one right answer on whatever day the tests run.
const vcl::TDateTime kToday = vcl::EncodeDate(2026, 5, 14);

// Events are processed before the focus is set, because activation can itself move the focus. With
// a null focus the dialog keeps its own choice, which lets a test check where the cursor starts.
void Activate(ui::TForm& form, QWidget* focus) {
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    ProcessEvents();
    if (focus != nullptr) focus->setFocus();
}

// Sends real key presses, so the field's key handling takes part; setText would pass it by. The
// old text is cleared first because a preset date would otherwise mix with the typed one.
void Type(ui::TEntryField* field, const std::string& text) {
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, QString::fromStdString(text));
}

std::vector<std::string> Items(const ui::TRadioGroup& group) {
    std::vector<std::string> items;
    for (int i = 0; i < group.Count(); ++i) items.push_back(group.Item(i));
    return items;
}

// Clicks with the mouse so that the group reacts as it does to a user. The caption must match
// exactly; if none does, the test is marked as failed but goes on.
void ClickItem(ui::TRadioGroup& group, const std::string& caption) {
    for (auto* button : group.findChildren<QRadioButton*>())
        if (button->text().toStdString() == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no item " << caption;
}

TEST(CriteriaDialogTest, PeriodDialogReadsDigitsWithoutSeparatorsAndThePointAsToday) {
    ScriptedDialogRunner runner;
    TUIP3Aikavali dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Anna aikaväli");
    EXPECT_EQ(dialog.LabelAlku->Caption(), "Päivästä");
    EXPECT_EQ(dialog.LabelLoppu->Caption(), "Päivään");
    // Both fields have their own hook and both need it; the point typed into the end field is
    // resolved through it.
    for (auto* field : {dialog.EditAlku, dialog.EditLoppu}) field->Today = [] { return kToday; };
    runner.Then([](ui::TForm& form) {
        auto& d = static_cast<TUIP3Aikavali&>(form);
        Activate(d, nullptr);
        // No focus was asked for, so this is the dialog's own starting field.
        EXPECT_EQ(QApplication::focusWidget(), d.EditAlku);
        Type(d.EditAlku, "010324");
        Type(d.EditLoppu, ".");
        d.ButtonOk->Click();
    });
    ASSERT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_EQ(dialog.GetStartDate(), vcl::EncodeDate(2024, 3, 1));
    EXPECT_EQ(dialog.GetEndDate(), kToday);
}

TEST(CriteriaDialogTest, DateFieldsTakeShortFormsAndTwoDigitYearsFrom1950) {
    TUIP3Aikapaiva dialog(nullptr);
    EXPECT_EQ(dialog.Caption(), "Anna päivä");
    EXPECT_EQ(dialog.LabelPaiva->Caption(), "Päivä");
    dialog.EditPaiva->Today = [] { return kToday; };
    // Missing parts come from the fixed day, 14 May 2026: "7" is 7 May 2026 and "7.3" is 7 March
    // 2026. Two-digit years run from 1950 to 2049, so 49 gives 2049 and 50 gives 1950. Commas
    // separate as points do, and an empty field reads as 0.
    const struct {
        const char* typed;
        vcl::TDateTime day;
    } cases[] = {
        {"010324", vcl::EncodeDate(2024, 3, 1)},
        {"311249", vcl::EncodeDate(2049, 12, 31)},
        {"010150", vcl::EncodeDate(1950, 1, 1)},
        {"7", vcl::EncodeDate(2026, 5, 7)},
        {"7.3", vcl::EncodeDate(2026, 3, 7)},
        {"15,6,2025", vcl::EncodeDate(2025, 6, 15)},
        {".", kToday},
        {"", 0},
    };
    for (const auto& c : cases) {
        dialog.EditPaiva->setText(QString::fromStdString(c.typed));
        EXPECT_EQ(dialog.GetDate(), c.day) << c.typed;
    }
}

// Zero stands for no date in both directions: it shows as an empty field, and an empty field reads
// back as zero, not as some day in 1899.
TEST(CriteriaDialogTest, PresetDatesShowAndZeroLeavesTheFieldEmpty) {
    TUIP3Aikavali dialog(nullptr);
    dialog.SetStartDate(0);
    dialog.SetEndDate(0);
    EXPECT_TRUE(dialog.EditAlku->text().isEmpty());
    EXPECT_TRUE(dialog.EditLoppu->text().isEmpty());
    EXPECT_EQ(dialog.GetStartDate(), 0);
    EXPECT_EQ(dialog.GetEndDate(), 0);
    // A time part is dropped both ways.
    dialog.SetStartDate(vcl::EncodeDate(2025, 1, 31) + 0.75);
    // 0.75 of a day is 18:00; only the whole day may come back, or comparisons with plain dates
    // would fail.
    EXPECT_EQ(dialog.GetStartDate(), vcl::EncodeDate(2025, 1, 31));
}

TEST(CriteriaDialogTest, OkWithATextThatIsNoDateSaysSoAndKeepsTheDialogOpen) {
    ScriptedDialogRunner runner;
    ui::RecordingPrompter prompter;
    // Sends messages to the recorder while it is in scope, so the error text is captured and no
    // message window waits for an answer.
    ui::ScopedPrompter scoped(prompter);
    TUIP3Aikavali dialog(nullptr);
    runner.Then([](ui::TForm& form) {
        auto& d = static_cast<TUIP3Aikavali&>(form);
        Activate(d, nullptr);
        // Neither the day 45 nor the month 13 exists, so the text cannot be read as a date in any
        // order of its parts.
        d.EditAlku->setText("45.13.2024");
        d.ButtonOk->Click();
    });
    // Runs on the same dialog, which is possible only because the first OK did not close it. The
    // end date is still empty here, so an empty field does not stop OK.
    runner.Then([](ui::TForm& form) {
        auto& d = static_cast<TUIP3Aikavali&>(form);
        d.EditAlku->setText("1.2.2024");
        d.ButtonOk->Click();
    });
    ASSERT_EQ(dialog.ShowModal(), ui::mrOk);
    // Exactly one: the first OK complained and the second did not.
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Last().Text, ui::kBadDateText);
    EXPECT_EQ(dialog.GetStartDate(), vcl::EncodeDate(2024, 2, 1));
}

TEST(CriteriaDialogTest, F5OpensTheCalendarOfTheFocusedDateField) {
    ScriptedDialogRunner runner;
    TUIP3Aikavali dialog(nullptr);
    runner.Then([](ui::TForm& form) {
        auto& d = static_cast<TUIP3Aikavali&>(form);
        // The end field is focused on purpose. It is not the starting field, so a calendar opened
        // for the wrong one would be noticed.
        Activate(d, d.EditLoppu);
        QTest::keyClick(d.EditLoppu, Qt::Key_F5);
        ProcessEvents();
        // The calendar is null until it is first opened, so null here shows that the start field's
        // was not touched.
        EXPECT_EQ(d.EditAlku->Calendar(), nullptr);
        ASSERT_NE(d.EditLoppu->Calendar(), nullptr);
        EXPECT_TRUE(d.EditLoppu->Calendar()->isVisible());
        d.EditLoppu->Calendar()->hide();
    });
    // The script presses no button, so the dialog ends as cancelled.
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
}

TEST(CriteriaDialogTest, ChoiceDialogsCarryTheirCaptionsItemsAndDefaults) {
    const std::vector<std::string> phases = {"Lähetysluvan tilaukset", "Jälkitoim. tilaukset",
                                             "Laskutusluvan tilaukset", "Laskutuksen tilaukset"};
    // Takes the plain phase dialog by reference and is used for the two extended ones as well, as
    // they build on it. The boxes are listed in the order of phases, so a swapped caption fails
    // too, and all must start unchecked.
    auto checkPhases = [&](TUIP3TilkanVal& d) {
        EXPECT_EQ(d.Caption(), "Lajittelu");
        EXPECT_EQ(d.GroupTilauskanta->title().toStdString(), "Tilauskantaan huomioidaan");
        std::vector<std::string> shown;
        for (ui::TCheckBox* box : {d.CBLahelupa, d.CBJalktoim, d.CBLasklupa, d.CBLaskutus}) {
            shown.push_back(box->text().toStdString());
            EXPECT_FALSE(box->Checked());
        }
        EXPECT_EQ(shown, phases);
    };
    TUIP3TilkanVal val(nullptr);
    checkPhases(val);

    TUIP3TilkanLaj laj(nullptr);
    checkPhases(laj);
    EXPECT_EQ(laj.RGTuote->title().toStdString(), "Tuoterivien valinta");
    EXPECT_EQ(Items(*laj.RGTuote), (std::vector<std::string>{"Varastotuotteet", "Varastotuotteet yht.",
                                                             "Kaikki tuoterivit", "Kaikki tuoterivit yht."}));
    EXPECT_EQ(laj.RGTuote->ItemIndex(), 0);
    EXPECT_EQ(laj.RGLajittelu->title().toStdString(), "Lajittelu");
    EXPECT_EQ(Items(*laj.RGLajittelu),
              (std::vector<std::string>{"Tuotenumeron mukaan", "Tuotenimen mukaan", "Toimituspäivän mukaan",
                                        "Myyntilistan mukaan"}));
    EXPECT_EQ(laj.RGLajittelu->ItemIndex(), 0);

    TUIP3TilkanTuoLaj tuoLaj(nullptr);
    checkPhases(tuoLaj);
    EXPECT_EQ(Items(*tuoLaj.RGTuote), (std::vector<std::string>{"Eriteltynä", "Yhteenlaskettuna"}));
    EXPECT_EQ(Items(*tuoLaj.RGLajittelu),
              (std::vector<std::string>{"Asiakkaan mukaan", "Toimituspäivän mukaan", "Myyntilistan mukaan"}));
    EXPECT_EQ(tuoLaj.RGTuote->ItemIndex(), 0);
    EXPECT_EQ(tuoLaj.RGLajittelu->ItemIndex(), 0);

    TUIP3AsparasLaj asparas(nullptr);
    EXPECT_EQ(asparas.Caption(), "Lajittelu");
    EXPECT_EQ(asparas.RGAsparas->title().toStdString(), "Paras asiakas");
    EXPECT_EQ(Items(*asparas.RGAsparas),
              (std::vector<std::string>{"Myynnin mukaan", "Kateen mukaan", "Kate % mukaan"}));
    EXPECT_EQ(asparas.RGAsparas->ItemIndex(), 0);
    EXPECT_EQ(Items(*asparas.RGLajittelu), (std::vector<std::string>{"Nouseva", "Laskeva"}));
    // Index 1 is "Laskeva", descending, so the best customer comes first unless the user chooses
    // otherwise.
    EXPECT_EQ(asparas.RGLajittelu->ItemIndex(), 1);

    TUIP3TuparasLaj tuparas(nullptr);
    EXPECT_EQ(tuparas.Caption(), "Lajittelu");
    EXPECT_EQ(tuparas.RGAsparas->title().toStdString(), "Paras tuote");
    EXPECT_EQ(Items(*tuparas.RGAsparas),
              (std::vector<std::string>{"Myynnin mukaan", "Kateen mukaan", "Kate % mukaan", "Määrän mukaan",
                                        "Tuoteryhmän mukaan"}));
    // The product ranking starts out descending too, like the customer ranking.
    EXPECT_EQ(tuparas.RGLajittelu->ItemIndex(), 1);
}

TEST(CriteriaDialogTest, RankingByProductGroupGreysOutTheDirectionAndKeepsIt) {
    ScriptedDialogRunner runner;
    TUIP3TuparasLaj dialog(nullptr);
    // Set away from the default of 1, so that finding 0 at the end proves the choice was kept and
    // not merely reset.
    dialog.RGLajittelu->SetItemIndex(0);
    runner.Then([](ui::TForm& form) {
        auto& d = static_cast<TUIP3TuparasLaj&>(form);
        Activate(d, nullptr);
        EXPECT_TRUE(d.RGLajittelu->isEnabled());
        // The group ranking is the last of five items, index 4. It alone turns the direction off
        // here; moving to the quantity ranking turns it on again with its value unchanged.
        ClickItem(*d.RGAsparas, "Tuoteryhmän mukaan");
        EXPECT_EQ(d.RGAsparas->ItemIndex(), 4);
        EXPECT_FALSE(d.RGLajittelu->isEnabled());
        ClickItem(*d.RGAsparas, "Määrän mukaan");
        EXPECT_TRUE(d.RGLajittelu->isEnabled());
        EXPECT_EQ(d.RGLajittelu->ItemIndex(), 0);
        ClickItem(*d.RGAsparas, "Tuoteryhmän mukaan");
        d.ButtonOk->Click();
    });
    ASSERT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_EQ(dialog.RGAsparas->ItemIndex(), 4);
    // A greyed direction can still be read after OK and holds what was set before.
    EXPECT_EQ(dialog.RGLajittelu->ItemIndex(), 0);

    // A caller that presets the group ranking sees the direction greyed at once.
    TUIP3TuparasLaj preset(nullptr);
    preset.RGAsparas->SetItemIndex(4);
    runner.Then(
        [](ui::TForm& form) { EXPECT_FALSE(static_cast<TUIP3TuparasLaj&>(form).RGLajittelu->isEnabled()); });
    EXPECT_EQ(preset.ShowModal(), ui::mrCancel);
}

}  // namespace criteria_dialog_test
