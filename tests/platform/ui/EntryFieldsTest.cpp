#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <string>
#include <vector>

#include "WindowDriver.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/RecordingPrompter.h"
#include "platform/ui/TForm.h"

using namespace ui;
using namespace ui_test;
using vcl::EncodeDate;

namespace {

const vcl::TDateTime kToday = EncodeDate(2026, 12, 17);

// One typed entry: the field it goes into, what is typed, and what the field then holds.
struct Case {
    const char* name;
    TEntryDataType type;
    std::string mask;
    int maxLength;
    int epoch;
    std::string typed;
    std::string text;        // the field's text after typing and leaving it
    double value;            // number or day; ignored for strings
    const char* error = "";  // the message shown on leaving, "" for none
};

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"any characters up to the length", TEntryDataType::String, "X", 12, 2000, "abcdefghijklmnop",
         "abcdefghijkl", 0},
        {"digits only", TEntryDataType::String, "99999", 0, 2000, "12a3b45", "12345", 0},
        {"upper case", TEntryDataType::String, "!", 6, 2000, "kalle", "KALLE", 0},
        {"literal in a picture", TEntryDataType::String, "99-99", 0, 2000, "12-3x4", "12-34", 0},
        {"number with two decimals", TEntryDataType::Numeric, "##########.##", 0, 2000, "1234,567", "1234,56",
         1234.56},
        {"point as decimal point", TEntryDataType::Numeric, "##########.##", 0, 2000, "-12.5", "-12.5",
         -12.5},
        {"ten whole digits at most", TEntryDataType::Numeric, "##########.##", 0, 2000, "12345678901",
         "1234567890", 1234567890},
        {"no letters in numbers", TEntryDataType::Numeric, "#####", 0, 2000, "1a2,3", "123", 123},
        {"whole number with a sign", TEntryDataType::Numeric, "iiii", 0, 2000, "-50x", "-50", -50},
        {"four digits of a whole number", TEntryDataType::Numeric, "iiii", 0, 2000, "12345", "1234", 1234},
        {"full date", TEntryDataType::Date, "", 0, 2000, "1.2.2024", "1.2.2024", EncodeDate(2024, 2, 1)},
        {"epoch 1950: 49 is 2049", TEntryDataType::Date, "", 0, 1950, "1.2.49", "1.2.2049",
         EncodeDate(2049, 2, 1)},
        {"epoch 1950: 50 is 1950", TEntryDataType::Date, "", 0, 1950, "1.2.50", "1.2.1950",
         EncodeDate(1950, 2, 1)},
        {"epoch 2000: 99 is 2099", TEntryDataType::Date, "", 0, 2000, "31.12.99", "31.12.2099",
         EncodeDate(2099, 12, 31)},
        {"epoch 2000: 50 is 2050", TEntryDataType::Date, "", 0, 2000, "1,2,50", "1.2.2050",
         EncodeDate(2050, 2, 1)},
        {"point alone is today", TEntryDataType::Date, "", 0, 2000, ".", "17.12.2026", kToday},
        {"a day alone takes month and year", TEntryDataType::Date, "", 0, 2000, "5", "5.12.2026",
         EncodeDate(2026, 12, 5)},
        {"day and month take the year", TEntryDataType::Date, "", 0, 1950, "5.3", "5.3.2026",
         EncodeDate(2026, 3, 5)},
        {"empty date is no date", TEntryDataType::Date, "", 0, 2000, "", "", 0},
        {"no 31st of February", TEntryDataType::Date, "", 0, 2000, "31.2.2024", "31.2.2024", 0, kBadDateText},
        {"no 13th month", TEntryDataType::Date, "", 0, 1950, "1.13", "1.13", 0, kBadDateText},
        {"no day 32 alone", TEntryDataType::Date, "", 0, 2000, "32", "32", 0, kBadDateText},
        {"three-digit year", TEntryDataType::Date, "", 0, 2000, "1.1.202", "1.1.202", 0, kBadDateText},
        {"letters are not typed into dates", TEntryDataType::Date, "", 0, 2000, "1x.2.24", "1.2.2024",
         EncodeDate(2024, 2, 1)},
    };
    return cases;
}

class EntryFieldsTest : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(EntryFieldsTest, TypedInputsGiveTheirValues) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    TEntryController controller;
    auto* next = new TEntryField(&form, TEntryDataType::String);
    layout->addWidget(next);
    ShowActive(form);
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        controller.Epoch = c.epoch;
        auto* field = new TEntryField(&form, c.type, &controller);
        layout->addWidget(field);
        field->SetMaxLength(c.maxLength);
        field->SetPictureMask(c.mask);
        field->Today = [] { return kToday; };
        field->show();
        RecordingPrompter prompter;
        ScopedPrompter scoped(prompter);
        field->setFocus();
        QTest::keyClicks(field, QString::fromStdString(c.typed));
        EXPECT_EQ(field->Modified(), !c.typed.empty());
        next->setFocus();  // leaving the field checks it
        EXPECT_EQ(field->text().toStdString(), c.text);
        if (*c.error != 0) {
            ASSERT_EQ(prompter.Messages().size(), 1u);
            EXPECT_EQ(prompter.Last().Text, c.error);
            EXPECT_EQ(prompter.Last().Caption, "Virhe");
            EXPECT_EQ(QApplication::focusWidget(), field) << "the focus stays on a refused entry";
            EXPECT_THROW(field->AsDateTime(), vcl::EConvertError);
        } else {
            EXPECT_TRUE(prompter.Messages().empty());
            if (c.type == TEntryDataType::Numeric) {
                EXPECT_DOUBLE_EQ(field->AsFloat(), c.value);
            } else if (c.type == TEntryDataType::Date) {
                EXPECT_EQ(field->AsDateTime(), c.value);
            }
        }
        delete field;
    }
}

TEST_F(EntryFieldsTest, PasswordTrimmingAndModifiedFlags) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* password = new TEntryField(&form, TEntryDataType::String);
    password->SetMaxLength(8);
    password->SetPictureMask("X");
    password->SetPasswordMode(true);
    password->TrimBlanks = true;
    layout->addWidget(password);
    ShowActive(form);
    password->setFocus();
    QTest::keyClicks(password, "  salainen ");
    EXPECT_EQ(password->displayText().toStdString().find("sal"), std::string::npos);
    EXPECT_EQ(password->AsString(), "salain");  // eight characters typed, blanks trimmed
    EXPECT_TRUE(password->Modified());
    password->ClearModified();
    EXPECT_FALSE(password->Modified());
    password->SetAsString("abc");
    EXPECT_FALSE(password->Modified());
}

// What is typed into a field that already holds a value, by how the focus came to it.
TEST_F(EntryFieldsTest, TypingReplacesTheValueOfAFieldReachedByKeysOrByTheProgram) {
    enum How { ByProgram, ByTab, OnShow, BackFromAnotherWindow };
    struct Arrival {
        const char* name;
        How how;
        bool caretToEnd;
        std::string typed;
        std::string text;
    };
    const Arrival arrivals[] = {
        {"moved there by the program, as after a product is taken", ByProgram, false, "50", "50"},
        {"reached with Tab", ByTab, false, "3", "3"},
        {"the field a dialog opens on", OnShow, false, "50", "50"},
        {"a field that keeps its caret at the end", ByProgram, true, "5", "40,005"},
        {"back in its window after another one, where it was left", BackFromAnotherWindow, false, "5",
         "40,005"},
    };
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(a.name);
        TForm form;
        auto* layout = new QVBoxLayout(&form);
        auto* before = new TEntryField(&form, TEntryDataType::String);
        auto* field = new TEntryField(&form, TEntryDataType::Numeric);
        field->SetPictureMask("#######.###");
        field->CaretToEnd = a.caretToEnd;
        layout->addWidget(before);
        layout->addWidget(field);
        field->SetAsString("40,00");
        (a.how == OnShow ? field : before)->setFocus();
        ShowActive(form);
        if (a.how == ByTab) QTest::keyClick(before, Qt::Key_Tab);
        if (a.how == ByProgram) field->setFocus();
        if (a.how == BackFromAnotherWindow) {
            field->setFocus();
            field->end(false);
            TForm other;
            ShowActive(other);
            ASSERT_NE(QApplication::focusWidget(), field);
            other.hide();
            ShowActive(form);
        }
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QString::fromStdString(a.typed));
        EXPECT_EQ(field->text().toStdString(), a.text);
    }
}

TEST_F(EntryFieldsTest, ProgramSetValuesReadBackInTheFieldsForm) {
    TForm form;
    TEntryField number(&form, TEntryDataType::Numeric);
    number.SetPictureMask("##########.##");
    number.SetAsFloat(1234.5);
    EXPECT_EQ(number.text().toStdString(), "1234,50");
    EXPECT_DOUBLE_EQ(number.AsFloat(), 1234.5);
    TEntryField date(&form, TEntryDataType::Date);
    date.SetAsDateTime(EncodeDate(2024, 2, 29));
    EXPECT_EQ(date.text().toStdString(), "29.2.2024");
    date.SetAsDateTime(0);
    EXPECT_EQ(date.AsDateTime(), 0);
}

TEST_F(EntryFieldsTest, DatesTypedWithoutSeparatorsGoThroughThePreParseHook) {
    TForm form;
    TEntryField date(&form, TEntryDataType::Date);
    date.OnPreParseDate = [](std::string& t) {
        if (t.size() > 2 && t.find_first_of(".,") == std::string::npos)
            t = t.substr(0, 2) + "." + t.substr(2, 2) + "." + t.substr(4);
    };
    date.setText("01022024");
    EXPECT_EQ(date.AsDateTime(), EncodeDate(2024, 2, 1));
}

TEST_F(EntryFieldsTest, PlusAndMinusStepTheDate) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* date = new TEntryField(&form, TEntryDataType::Date);
    layout->addWidget(date);
    date->Today = [] { return kToday; };
    ShowActive(form);
    date->setFocus();
    QTest::keyClicks(date, "+");
    EXPECT_EQ(date->AsDateTime(), kToday + 1) << "an empty field steps from today";
    date->setText("1.3.2024");
    QTest::keyClicks(date, "--");
    EXPECT_EQ(date->text().toStdString(), "28.2.2024");
    EXPECT_TRUE(date->Modified());
}

TEST_F(EntryFieldsTest, TheCalendarPutsThePickedDayIntoTheField) {
    TForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* date = new TEntryField(&form, TEntryDataType::Date);
    layout->addWidget(date);
    date->Today = [] { return kToday; };
    ShowActive(form);
    date->DropDownCalendar();
    ASSERT_NE(date->Calendar(), nullptr);
    EXPECT_EQ(date->Calendar()->selectedDate(), QDate(2026, 12, 17));
    EXPECT_EQ(date->Calendar()->firstDayOfWeek(), Qt::Monday);
    emit date->Calendar()->clicked(QDate(2026, 12, 24));
    EXPECT_EQ(date->AsDateTime(), EncodeDate(2026, 12, 24));
    EXPECT_TRUE(date->Modified());
}

TEST(EntryYears, TwoDigitYearsFallWithinACenturyFromTheEpoch) {
    struct Y {
        int yy, epoch, year;
    };
    for (Y y : {Y{0, 1950, 2000}, Y{49, 1950, 2049}, Y{50, 1950, 1950}, Y{99, 1950, 1999}, Y{0, 2000, 2000},
                Y{99, 2000, 2099}})
        EXPECT_EQ(ExpandYear(y.yy, y.epoch), y.year) << y.yy << " " << y.epoch;
}

}  // namespace
