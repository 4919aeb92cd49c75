#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "WindowDriver.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/FindChildren.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TForm.h"

using namespace ui;
using namespace ui_test;

namespace {

class MenusAndControlsTest : public ::testing::Test {
  protected:
    void SetUp() override { EnsureApplication(); }
};

// A list-like window: a File menu with print commands told apart by Tag.
class ListWindow : public TForm {
  public:
    ListWindow() : menu(this) {
        file = menu.Add("&Tiedosto");
        preview = file->Add("&Esikatselu");
        preview->Tag = 2;
        print = file->Add("&Tulosta", QKeySequence(Qt::CTRL | Qt::Key_P));
        print->Tag = 1;
        file->AddSeparator();
        auto* more = file->Add("&Lisää");
        sub = more->Add("&Alakohta");
        close = file->Add("&Sulje ikkuna", QKeySequence(Qt::CTRL | Qt::Key_F4));
        tools = new TToolBar(this);
        printButton = tools->AddButton(1, "Tulosta");
        layout()->addWidget(tools);
        layout()->addWidget(edit = new QLineEdit(this));
        for (TMenuItem* item : {preview, print})
            item->OnClick = [this](QObject* sender) {
                tags.push_back(static_cast<QAction*>(sender) == print->Action() ? print->Tag : preview->Tag);
            };
        printButton->OnClick = [this](QObject* sender) {
            tags.push_back(static_cast<TToolButton*>(sender)->Tag);
        };
        close->OnClick = [this](QObject*) { Close(); };
    }
    TMainMenu menu;
    TMenuItem *file, *preview, *print, *sub, *close;
    TToolBar* tools;
    TToolButton* printButton;
    QLineEdit* edit;
    std::vector<int> tags;
};

TEST_F(MenusAndControlsTest, MenuItemsCarryCaptionsTagsStatesAndShortcuts) {
    ListWindow w;
    ShowActive(w);
    EXPECT_EQ(w.menu.Find("Tulosta"), w.print);
    EXPECT_EQ(w.menu.Find("&Alakohta"), w.sub);
    EXPECT_EQ(w.file->Count(), 5);
    EXPECT_TRUE(w.file->Item(2)->IsSeparator());

    w.preview->Click();
    w.print->Click();
    w.printButton->Click();
    EXPECT_EQ(w.tags, (std::vector<int>{2, 1, 0}));

    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.tags.back(), 1) << "Ctrl+P reaches the print command from a field";

    w.print->SetEnabled(false);
    w.preview->SetVisible(false);
    w.print->Click();
    w.preview->Click();
    QTest::keyClick(w.edit, Qt::Key_P, Qt::ControlModifier);
    w.printButton->setEnabled(false);
    w.printButton->Click();
    EXPECT_EQ(w.tags.size(), 4u) << "disabled or hidden commands do nothing";

    w.sub->SetChecked(true);
    EXPECT_TRUE(w.sub->Checked());
    w.tools->SetButtonVisible(w.printButton, false);
    EXPECT_FALSE(w.tools->ButtonVisible(w.printButton));

    QTest::keyClick(w.edit, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(w.isVisible());
}

// Changes of the bar's items held together leave the bar laid out as when each
// was laid out on its own: the same items shown, in the same places, the same
// accelerators, and a hold inside a hold lays out when the outer one ends.
TEST_F(MenusAndControlsTest, HeldMenuBarChangesLayOutAsChangesOneByOne) {
    struct Window : TForm {
        Window() : menu(this) {
            for (const char* caption : {"&Tiedosto", "&Näytä", "&Hae", "N&äytä", "H&ae", "&Apua"})
                items.push_back(menu.Add(caption));
            items[3]->SetVisible(false);
            items[4]->SetVisible(false);
            layout()->addWidget(new QLineEdit(this));
        }
        std::vector<QRect> Places() const {
            std::vector<QRect> places;
            for (TMenuItem* item : items) places.push_back(menu.Bar()->actionGeometry(item->Action()));
            return places;
        }
        TMainMenu menu;
        std::vector<TMenuItem*> items;
    };
    struct Change {
        int item;
        bool visible;
        const char* caption;
    };
    const std::vector<std::vector<Change>> steps{
        {{1, false, nullptr}, {2, false, nullptr}, {3, true, nullptr}, {4, true, nullptr}},
        {{3, false, nullptr}, {4, false, nullptr}, {1, true, nullptr}, {2, true, nullptr}},
        {{5, true, "&Ohjeet ja tiedot"}, {0, false, nullptr}},
        {{0, true, nullptr}, {5, true, "&Apua"}},
    };
    Window oneByOne, held;
    ShowActive(oneByOne);
    ShowActive(held);
    auto apply = [](Window& w, const Change& c) {
        w.items[size_t(c.item)]->SetVisible(c.visible);
        if (c.caption) w.items[size_t(c.item)]->SetCaption(c.caption);
    };
    for (const auto& step : steps) {
        for (const Change& c : step) apply(oneByOne, c);
        {
            TMainMenu::HeldChanges outer(held.menu);
            {
                TMainMenu::HeldChanges inner(held.menu);
                for (const Change& c : step) apply(held, c);
            }
        }
        EXPECT_EQ(held.Places(), oneByOne.Places());
        EXPECT_EQ(held.menu.Bar()->sizeHint(), oneByOne.menu.Bar()->sizeHint());
    }
    // The accelerator of an item shown while held opens its menu.
    {
        TMainMenu::HeldChanges hold(held.menu);
        held.items[1]->SetVisible(false);
        held.items[3]->SetVisible(true);
    }
    QTest::keyClick(&held, Qt::Key_Adiaeresis, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_TRUE(held.items[3]->Menu()->isVisible());
    held.items[3]->Menu()->close();
}

TEST_F(MenusAndControlsTest, PopupShortcutsWorkWhileThePopupIsClosed) {
    TForm w;
    auto* layout = new QVBoxLayout(&w);
    auto* edit = new QLineEdit(&w);
    layout->addWidget(edit);
    TPopupMenu popup(&w);
    int chosen = 0;
    popup.Add("&Valitse kenttään", QKeySequence(Qt::Key_F5))->OnClick = [&](QObject*) { ++chosen; };
    ShowActive(w);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F5);
    EXPECT_EQ(chosen, 1);
}

// Ctrl+A and Ctrl+Delete are a line edit's own editing keys; where the window has them as
// commands, the command runs from the field and the field's text stays as it was.
TEST_F(MenusAndControlsTest, WindowCommandsComeBeforeTheFieldsEditingKeys) {
    TForm w;
    auto* layout = new QVBoxLayout(&w);
    auto* field = new TEntryField(&w, TEntryDataType::String);
    auto* dataField = new TDBEdit(&w);
    layout->addWidget(field);
    layout->addWidget(dataField);
    TPopupMenu popup(&w);
    int discounts = 0, removed = 0;
    TMenuItem* discount = popup.Add("Ale&nnuskenttä", QKeySequence(Qt::CTRL | Qt::Key_A));
    discount->OnClick = [&](QObject*) { ++discounts; };
    TMenuItem* remove = popup.Add("&Rivi pois", QKeySequence(Qt::CTRL | Qt::Key_Delete));
    remove->OnClick = [&](QObject*) { ++removed; };
    ShowActive(w);
    field->setFocus();
    field->setText("Vasara Oy");
    field->setCursorPosition(0);

    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(discounts, 1);
    EXPECT_FALSE(field->hasSelectedText());
    QTest::keyClick(field, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(field->text(), "Vasara Oy");
    dataField->setFocus();
    QTest::keyClick(dataField, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(discounts, 2);

    // Without the command (disabled here) the key is the field's again.
    discount->SetEnabled(false);
    remove->SetEnabled(false);
    field->setFocus();
    field->setCursorPosition(0);
    QTest::keyClick(field, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(removed, 1);
    EXPECT_NE(field->text(), "Vasara Oy");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(discounts, 2);
    EXPECT_TRUE(field->hasSelectedText());
}

TEST_F(MenusAndControlsTest, StatusBarShowsItsSimpleText) {
    TForm w;
    TStatusBar bar(&w);
    bar.SetSimpleText("Virtanen Matti");
    EXPECT_EQ(bar.SimpleText(), "Virtanen Matti");
}

TEST_F(MenusAndControlsTest, RadioGroupItemIndexIsTheStoredValue) {
    TForm w;
    TRadioGroup group(&w, "Lajittelu", {"Tuotenumeron mukaan", "Tuotenimen mukaan", "Toimituspäivän mukaan"},
                      2);
    EXPECT_EQ(group.ItemIndex(), -1);
    group.SetItemIndex(2);
    EXPECT_EQ(group.ItemIndex(), 2);
    group.SetItem(1, "Laskun mukaan");
    EXPECT_EQ(group.Item(1), "Laskun mukaan");
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    group.findChildren<QRadioButton*>()[0]->click();
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(clicks, 1);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
}

TEST_F(MenusAndControlsTest, MemoIsModifiedByTypingNotByTheProgram) {
    TForm w;
    auto* layout = new QVBoxLayout(&w);
    auto* memo = new TMemo(&w);
    layout->addWidget(memo);
    memo->SetText("rivi 1\nrivi 2");
    EXPECT_FALSE(memo->Modified());
    EXPECT_EQ(memo->Lines(), (std::vector<std::string>{"rivi 1", "rivi 2"}));
    ShowActive(w);
    memo->setFocus();
    QTest::keyClicks(memo, "x");
    EXPECT_TRUE(memo->Modified());
    memo->SetModified(false);
    EXPECT_FALSE(memo->Modified());
}

TEST_F(MenusAndControlsTest, MeterPagesAndCheckBoxesKeepTheirState) {
    TForm w;
    TProgressMeter meter(&w);
    meter.SetPercent(140);
    EXPECT_EQ(meter.Percent(), 100);
    meter.SetPercent(37);
    EXPECT_EQ(meter.text().toStdString(), "37 %");

    TPageControl pages(&w);
    QWidget* first = pages.AddPage("Sivu");
    QWidget* second = pages.AddPage("T&uotesivu");
    int changes = 0;
    pages.OnChange = [&](QObject*) { ++changes; };
    pages.SetActivePage(second);
    EXPECT_EQ(pages.ActivePageIndex(), 1);
    pages.SetActivePage(first);
    EXPECT_EQ(changes, 2);

    TCheckBox box(&w, "Käyttäjärajoitukset käytössä");
    box.SetChecked(true);
    EXPECT_TRUE(box.Checked());
}

}  // namespace

namespace {

// A plain QLineEdit and QPushButton beside the layer's own: each lookup answers
// only objects of the class asked for, by name too, and nested ones.
TEST_F(MenusAndControlsTest, ChildLookupsAnswerOnlyTheClassAskedFor) {
    TForm form;
    auto* page = new QWidget(&form);
    auto* plainEdit = new QLineEdit(page);
    plainEdit->setObjectName("Nimi");
    auto* field = new TEntryField(page, TEntryDataType::String);
    field->setObjectName("Nimi");
    auto* nested = new QWidget(page);
    auto* deepField = new TEntryField(nested, TEntryDataType::String);
    auto* plainButton = new QPushButton(&form);
    auto* button = new TButton(nested, "&Ok");

    EXPECT_EQ(FindChildren<TEntryField>(&form), (QList<TEntryField*>{field, deepField}));
    EXPECT_EQ(FindChildren<TEntryField>(page, QString(), Qt::FindDirectChildrenOnly),
              (QList<TEntryField*>{field}));
    EXPECT_EQ(FindChildren<TButton>(&form), (QList<TButton*>{button}));
    EXPECT_EQ(FindChildren<QLineEdit>(page).size(), 3) << "Qt classes are found as before";
    EXPECT_EQ(FindChild<TEntryField>(&form, "Nimi"), field);
    EXPECT_EQ(FindChild<TEntryField>(&form), field);
    EXPECT_EQ(FindChild<TButton>(&form), button);
    EXPECT_EQ(FindChild<TEntryField>(&form, "Muu"), nullptr);
    EXPECT_EQ(FindChild<TButton>(&form, QString(), Qt::FindDirectChildrenOnly), nullptr);
    (void)plainButton;

    // A class below one of this layer's, and a class that is no QObject mixed into a widget.
    struct NumberField : TEntryField {
        explicit NumberField(QWidget* parent) : TEntryField(parent, TEntryDataType::Numeric) {}
    };
    struct Marked {
        virtual ~Marked() = default;
    };
    struct MarkedEdit : QLineEdit, Marked {
        explicit MarkedEdit(QWidget* parent) : QLineEdit(parent) {}
    };
    auto* number = new NumberField(nested);
    auto* marked = new MarkedEdit(page);
    EXPECT_EQ(FindChildren<TEntryField>(&form), (QList<TEntryField*>{field, deepField, number}));
    EXPECT_EQ(FindChildren<NumberField>(&form), (QList<NumberField*>{number}));
    EXPECT_EQ(FindChildren<Marked>(&form), (QList<Marked*>{marked}));
    EXPECT_EQ(FindChild<NumberField>(&form), number);
}

}  // namespace
