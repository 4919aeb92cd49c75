// The walk over every edit window and dialog of the program on a new company: each
// window the main and settings menus open, the record editor or order window its list
// opens for a new record, and each dialog the menus run, walked with Tab through the
// window system's key path, with Enter as Tab on and off. Lists and reports (nothing
// to type into but a grid) are not walked.
//
// Every enabled field that takes input is reached once before Tab comes round (a radio
// group once: the arrow keys move within it); a grid keeps Tab for its cells until its
// last one, so its stops count once. A digit typed lands in the focused field only.
//
// Reading order: a form is read a column at a time, top to bottom, a column before
// the one to its right; a form laid out in rows is read a row at a time, left to
// right. Either way Tab never goes from a field up to one above it in the same column
// (fields whose widths overlap), and never passes over a field lying between two it
// goes from and to in one column. The round is read from the form's top field.
//
// Enter: a window with an OK or save button has it as its default button; Enter in
// the last field (the one Tab leaves for the buttons) presses it, and with Enter as
// Tab, Enter in any other field goes where Tab goes.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <typeinfo>

#include "ProgramStart.h"
#include "app/MenuTable.h"
#include "app/MenuWindows.h"
#include "common/Ckvl3lib.h"
#include "data/DO3Tarjous.h"
#include "edocs/TUIP3Avaaverkkolasku.h"
#include "edocs/TUIP3Finvoice.h"
#include "forms/TKVL2Tablelist.h"
#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Tablelist.h"
#include "forms/TKVL4Tableform.h"
#include "forms/TKVLFormdb.h"
#include "forms/TPrintChoiceDialog.h"
#include "offers/TUIP3Tarjousdialogs.h"
#include "offers/TUIP3TulvalTarjous.h"
#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1ATuoteryhma.h"
#include "parties/ContactListWindows.h"
#include "parties/TUIP3Aakkosno.h"
#include "parties/TUIP3Asiaksuod.h"
#include "parties/TUIP3Asiaryhm.h"
#include "parties/TUIP3SidostarraEhto.h"
#include "parties/TUIP3Toimitsuod.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EntryFields.h"
#include "platform/ui/WindowDriver.h"
#include "printing/TUIP3Inexoletus.h"
#include "printing/TUIP3Kollitarra.h"
#include "printing/TUIP3Rahtikirja.h"
#include "printing/TUIP3Tulval.h"
#include "products/TLPxTuotteet.h"
#include "products/TUIH3Tuotehaku.h"
#include "products/TUIP3Tuotetieto.h"
#include "products/TUIP3Varastodialogs.h"
#include "purchasing/CLK1Ostotilaus.h"
#include "purchasing/TUIP3Ostolasku.h"
#include "purchasing/TUIP3Vastaanotto.h"
#include "reportframework/TUIP3Aikavali.h"
#include "reportframework/TUIP3AsparasLaj.h"
#include "reportframework/TUIP3TilkanLaj.h"
#include "reportframework/TUIP3Vapaarap.h"
#include "reports/windows/TUIR3Toimtilkan.h"
#include "reports/windows/TUIR3Toimtuote.h"
#include "sales/BC1Myynrivi.h"
#include "sales/BC1Myyntila.h"
#include "sales/TUIP3RiviToimaika.h"
#include "sales/TUIP3TilausProjekti.h"
#include "sales/TUIP3TulvalSa.h"
#include "sales/editor/TUIP3Henkvalinta.h"
#include "sales/editor/TUIP3Myynhint.h"
#include "sales/editor/TUIP3Myynlaji.h"
#include "sales/editor/TUIP3Myyntiladialogs.h"
#include "sales/editor/TUIP3RiviTiliointi.h"
#include "sales/editor/TUIP3TalvalMyyn.h"
#include "sales/editor/TUIP3Toisryhm.h"
#include "sales/ledger/TUIP3KtllukuVal.h"
#include "sales/ledger/TUIP3PaytrailVal.h"
#include "sales/ledger/TUIP3Tiedostovalinta.h"
#include "sales/lists/TUIH3Myyntilahaku.h"
#include "sales/lists/TUIP3Kauslask.h"
#include "till/CLK1Kassamyynti.h"
#include "till/TUIP3Kassasiakas.h"
#include "till/terminal/TUIP3Kassmaksu.h"
#include "till/terminal/TUIP3Kassmyynhenk.h"
#include "till/terminal/TUIP3Kassteksti.h"
#include "till/terminal/TUIP3Kasstuotehaku.h"
#include "till/terminal/TUIP3Pankkipaate.h"

namespace shelltest {
namespace {

bool IsInput(QWidget* w) {
    if (qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) return true;
    return qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QComboBox*>(w) != nullptr ||
           qobject_cast<QAbstractSpinBox*>(w) != nullptr || qobject_cast<QPlainTextEdit*>(w) != nullptr ||
           qobject_cast<QTextEdit*>(w) != nullptr || qobject_cast<QAbstractItemView*>(w) != nullptr;
}

bool IsReadOnly(QWidget* w) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->isReadOnly();
    if (auto* text = qobject_cast<QPlainTextEdit*>(w)) return text->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(w)) return text->isReadOnly();
    if (auto* view = qobject_cast<QAbstractItemView*>(w))
        return view->editTriggers() == QAbstractItemView::NoEditTriggers;
    return false;
}

// The controls of the form that Tab is to reach: enabled, shown, taking input, taking
// the focus from the keyboard and taking it themselves (not through another widget).
std::vector<QWidget*> InputControls(ui::TForm& form) {
    std::vector<QWidget*> inputs;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        if (ui::FormOf(w) != &form || w->focusProxy() != nullptr || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (!w->isEnabled() || !w->isVisibleTo(&form) || !IsInput(w) || IsReadOnly(w)) continue;
        if (w->parentWidget() != nullptr && IsInput(w->parentWidget())) continue;  // a part of a control
        inputs.push_back(w);
    }
    return inputs;
}

QRect Place(ui::TForm& form, QWidget* w) {
    return QRect(w->mapTo(&form, QPoint(0, 0)), w->size());
}

bool SameColumn(const QRect& a, const QRect& b) {
    return a.left() < b.right() && b.left() < a.right();
}

// A control named by its label (the label on its line to its left, else the one just
// above it), for the faults to say which field they mean.
std::string Name(ui::TForm& form, QWidget* w) {
    const QRect at = Place(form, w);
    QLabel* best = nullptr;
    int bestDistance = 1 << 20;
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&form) || label->text().isEmpty()) continue;
        if (label->buddy() == w) {
            best = label;
            break;
        }
        const QRect l = Place(form, label);
        int distance = 1 << 20;
        if (l.center().y() >= at.top() && l.center().y() <= at.bottom() && l.right() <= at.left() + 2)
            distance = at.left() - l.right();
        else if (l.bottom() <= at.top() + 2 && SameColumn(l, at) && at.top() - l.bottom() < 30)
            distance = 1000 + at.top() - l.bottom();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = label;
        }
    }
    std::string name = best ? ui::FromQ(best->text()) : std::string(w->metaObject()->className());
    std::erase(name, '&');
    if (auto* check = qobject_cast<QAbstractButton*>(w)) name = ui::FromQ(check->text());
    return "\"" + name + "\"@" + std::to_string(at.left()) + "," + std::to_string(at.top());
}

bool IsOkButton(ui::TButton* button) {
    std::string caption = button->Caption();
    std::erase(caption, '&');
    return button->ModalResult == ui::mrOk || caption == "OK" || caption.rfind("Taltioi", 0) == 0 ||
           caption.rfind("Tallenna", 0) == 0;
}

void Key(ui::TForm& form, Qt::Key key) {
    QTest::keyClick(form.windowHandle(), key);
    QApplication::processEvents();
}

class TabWalk {
  public:
    explicit TabWalk(ui::TForm& form) : form_(form) {}

    // The faults found, one per line, each led by the window's caption (and the page,
    // for a page after the first).
    std::string Run() {
        ui_test::ShowActive(form_);
        QApplication::processEvents();
        QWidget* first = QApplication::focusWidget();
        if (!HasFields()) return "";  // a list or a report: nothing to type into
        if (first == nullptr || ui::FormOf(first) != &form_) {
            Fault("no field has the focus when the window opens");
            return faults_;
        }
        WalkPage(first);
        // Every other page, from its page tab, as a user who picked the page goes on.
        for (QTabWidget* pages : form_.findChildren<QTabWidget*>()) {
            if (ui::FormOf(pages) != &form_ || !pages->isVisibleTo(&form_)) continue;
            const int shown = pages->currentIndex();
            for (int page = 0; page < pages->count(); ++page) {
                if (page == shown || !pages->isTabEnabled(page) || !pages->isTabVisible(page)) continue;
                pages->setCurrentIndex(page);
                QApplication::processEvents();
                page_ = ui::FromQ(pages->tabText(page));
                std::erase(page_, '&');
                pages->tabBar()->setFocus(Qt::TabFocusReason);
                if (HasFields()) WalkPage(pages->tabBar());
            }
            pages->setCurrentIndex(shown);
            page_.clear();
        }
        return faults_;
    }

  private:
    bool HasFields() {
        const std::vector<QWidget*> inputs = InputControls(form_);
        return std::any_of(inputs.begin(), inputs.end(),
                           [](QWidget* w) { return qobject_cast<QAbstractItemView*>(w) == nullptr; });
    }

    void WalkPage(QWidget* first) {
        const std::vector<QWidget*> inputs = InputControls(form_);
        const std::vector<QWidget*> stops = Walk(first);
        CheckReached(inputs, stops);
        CheckOrder(stops);
        CheckEnter(stops);
    }

  private:
    std::vector<QWidget*> Walk(QWidget* first) {
        std::vector<QWidget*> stops{first};
        TypeInto(first);
        const int limit = 400;
        QWidget* at = first;
        for (int presses = 0; presses < limit; ++presses) {
            Key(form_, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            if (next == nullptr || ui::FormOf(next) != &form_) {
                Fault("Tab leaves the window from " + Name(form_, at));
                return stops;
            }
            if (next == at && qobject_cast<QAbstractItemView*>(next) != nullptr) continue;  // grid cells
            if (next == at) {
                Fault("Tab stays in " + Name(form_, at));
                return stops;
            }
            if (next == first) return stops;
            at = next;
            stops.push_back(next);
            TypeInto(next);
        }
        Fault("Tab never comes back round to the first field");
        return stops;
    }

    // A digit typed through the window lands in the focused field and nowhere else;
    // the field is then put back as it was.
    void TypeInto(QWidget* w) {
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit == nullptr || edit->isReadOnly() || !IsInput(w)) return;
        std::map<QLineEdit*, QString> before;
        for (QLineEdit* other : form_.findChildren<QLineEdit*>())
            if (other->isVisibleTo(&form_)) before[other] = other->text();
        Key(form_, Qt::Key_End);
        QTest::keyClick(form_.windowHandle(), '7');
        QApplication::processEvents();
        for (const auto& [other, text] : before)
            if (other != edit && other->text() != text)
                Fault("a digit typed in " + Name(form_, edit) + " lands in " + Name(form_, other));
        if (QApplication::focusWidget() != edit) Fault("typing in " + Name(form_, edit) + " moves the focus");
        for (const auto& [other, text] : before) {
            if (other->text() != text) other->setText(text);
            other->setModified(false);
            if (auto* entry = dynamic_cast<ui::TEntryField*>(other)) entry->ClearModified();
        }
        if (QApplication::focusWidget() != edit) edit->setFocus(Qt::TabFocusReason);
    }

    void CheckReached(const std::vector<QWidget*>& inputs, const std::vector<QWidget*>& stops) {
        std::map<QWidget*, int> seen;
        for (QWidget* w : stops) ++seen[w];
        // Tab stops at one radio button of a group; the arrow keys move within it.
        std::set<QWidget*> groupsReached;
        for (QWidget* w : stops)
            if (qobject_cast<QRadioButton*>(w) != nullptr) groupsReached.insert(w->parentWidget());
        for (QWidget* w : inputs) {
            if (auto* radio = qobject_cast<QRadioButton*>(w); radio != nullptr && radio->autoExclusive() &&
                                                              seen[w] == 0 &&
                                                              groupsReached.count(w->parentWidget()))
                continue;
            if (seen[w] == 0) Fault("Tab never reaches " + Name(form_, w));
            if (seen[w] > 1)
                Fault("Tab reaches " + Name(form_, w) + " " + std::to_string(seen[w]) + " times");
        }
    }

    void CheckOrder(const std::vector<QWidget*>& stops) {
        std::vector<QWidget*> fields;
        for (QWidget* w : stops)
            if (IsInput(w)) fields.push_back(w);
        if (fields.empty()) return;
        // Tab goes round: the round is read from the form's first field (the top one, the
        // leftmost of the top ones), wherever the focus stood when the window opened.
        const auto top = std::min_element(fields.begin(), fields.end(), [&](QWidget* a, QWidget* b) {
            const QRect pa = Place(form_, a), pb = Place(form_, b);
            return std::pair(pa.top(), pa.left()) < std::pair(pb.top(), pb.left());
        });
        std::rotate(fields.begin(), top, fields.end());
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const QRect a = Place(form_, fields[i - 1]);
            const QRect b = Place(form_, fields[i]);
            if (!SameColumn(a, b)) {
                CheckColumnDone(fields, i);
                continue;
            }
            const std::string move = Name(form_, fields[i - 1]) + " -> " + Name(form_, fields[i]);
            if (b.bottom() <= a.top()) {
                Fault("Tab goes back up: " + move);
                continue;
            }
            for (QWidget* c : fields) {
                const QRect between = Place(form_, c);
                if (c != fields[i - 1] && c != fields[i] && SameColumn(between, a) &&
                    SameColumn(between, b) && between.top() >= a.bottom() && between.bottom() <= b.top())
                    Fault("Tab passes over " + Name(form_, c) + ": " + move);
            }
        }
    }

    // Tab goes up to the next column to the right only when the field right below it
    // in its own column (lined up with it) is done, unless a field or caption to its right lies level with
    // that field (the form is laid out in blocks of rows). A move to the right
    // on the same line is a form laid out in rows.
    void CheckColumnDone(const std::vector<QWidget*>& fields, std::size_t i) {
        const QRect a = Place(form_, fields[i - 1]);
        const QRect b = Place(form_, fields[i]);
        if (b.left() < a.left() || b.bottom() > a.top()) return;
        for (std::size_t j = i + 1; j < fields.size(); ++j) {
            const QRect c = Place(form_, fields[j]);
            if (std::abs(c.left() - a.left()) > 4 || c.top() < a.bottom() - 2 || c.top() - a.bottom() > 40)
                continue;
            std::vector<QWidget*> beside(fields.begin(), fields.end());
            for (QLabel* label : form_.findChildren<QLabel*>())
                if (label->isVisibleTo(&form_) && !label->text().isEmpty()) beside.push_back(label);
            const bool level = std::any_of(beside.begin(), beside.end(), [&](QWidget* e) {
                const QRect r = Place(form_, e);
                return r.left() >= a.right() && r.top() < c.bottom() && c.top() < r.bottom();
            });
            if (!level)
                Fault("Tab leaves the column at " + Name(form_, fields[i - 1]) + " before " +
                      Name(form_, fields[j]) + " below it");
        }
    }

    // Enter in the last field presses the OK or save button, which is the default.
    void CheckEnter(const std::vector<QWidget*>& stops) {
        ui::TButton* ok = nullptr;
        for (ui::TButton* button : form_.findChildren<ui::TButton*>())
            if (ui::FormOf(button) == &form_ && button->isVisibleTo(&form_) && button->isEnabled() &&
                IsOkButton(button))
                ok = button;
        if (ok == nullptr) return;
        ui::TButton* pressed = form_.DefaultButton();
        if (pressed == nullptr) {
            Fault("no default button beside \"" + ok->Caption() + "\"");
            return;
        }
        // The last field is the one Tab leaves for the window's buttons: the field before
        // the longest run of stops that are no fields.
        QWidget* last = nullptr;
        std::size_t longest = 0;
        const std::size_t n = stops.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!IsInput(stops[i])) continue;
            std::size_t run = 0;
            while (run + 1 < n && !IsInput(stops[(i + 1 + run) % n])) ++run;
            if (last == nullptr || run > longest) {
                last = stops[i];
                longest = run;
            }
        }
        if (last == nullptr || qobject_cast<QPlainTextEdit*>(last) != nullptr ||
            qobject_cast<QTextEdit*>(last) != nullptr || qobject_cast<QAbstractItemView*>(last) != nullptr)
            return;  // a text or a grid keeps Enter for itself
        int clicks = 0;
        const auto onClick = pressed->OnClick;
        const int result = pressed->ModalResult;
        pressed->OnClick = [&](QObject*) { ++clicks; };
        pressed->ModalResult = ui::mrNone;
        // With Enter as Tab, Enter in any other field goes where Tab goes.
        for (std::size_t i = 0; form_.EnterAsTab && i < stops.size(); ++i) {
            QWidget* field = stops[i];
            if (field == last || !IsInput(field) || qobject_cast<QPlainTextEdit*>(field) != nullptr ||
                qobject_cast<QTextEdit*>(field) != nullptr ||
                qobject_cast<QAbstractItemView*>(field) != nullptr)
                continue;
            field->setFocus(Qt::TabFocusReason);
            Key(form_, Qt::Key_Return);
            QWidget* next = stops[(i + 1) % stops.size()];
            if (clicks != 0 || QApplication::focusWidget() != next)
                Fault("Enter in " + Name(form_, field) +
                      (clicks != 0 ? " presses \"" + pressed->Caption() + "\""
                                   : " does not go on to " + Name(form_, next)));
            clicks = 0;
        }
        last->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        Key(form_, Qt::Key_Return);
        pressed->OnClick = onClick;
        pressed->ModalResult = result;
        if (clicks != 1)
            Fault("Enter in the last field " + Name(form_, last) + " does not press \"" + pressed->Caption() +
                  "\"");
    }

    void Fault(const std::string& text) {
        faults_ += form_.Caption() + (page_.empty() ? "" : " / " + page_) + ": " + text + "\n";
    }

    ui::TForm& form_;
    std::string page_;
    std::string faults_;
};

class EditWindowTabOrder : public ProgramStart {
  protected:
    void SetUp() override {
        ProgramStart::SetUp();
        RegisterMenuWindows();
        savedEnterAsTab_ = ::EnterAsTab;
        savedBanks_.assign(std::begin(BankAccounts), std::end(BankAccounts));
    }
    // The company's bank account, which the order windows need; the sign-in reads the settings.
    static void SetBankAccount() {
        for (BankAccountSetting& account : BankAccounts) account = BankAccountSetting{};
        BankAccounts[0].Bic = "NDEAFIHH";
        BankAccounts[0].Iban = "FI2112345600000785";
    }
    void TearDown() override {
        ::EnterAsTab = savedEnterAsTab_;
        std::copy(savedBanks_.begin(), savedBanks_.end(), std::begin(BankAccounts));
        ProgramStart::TearDown();
    }

    // Walks a window once per class and Enter setting.
    void Walk(ui::TForm& form) {
        if (!walked_.insert(typeid(form).name()).second) return;
        const std::string found = TabWalk(form).Run();
        faults_ += found;
        ++windows_;
    }

    // Every modal run is walked, then cancelled.
    ui::ScriptedDialogRunner::Script WalkEveryDialog(ui::ScriptedDialogRunner& runner) {
        return [this, &runner](ui::TForm& form) {
            runner.Then(WalkEveryDialog(runner));
            Walk(form);
            if (auto* editor = dynamic_cast<TKVL3Editdb*>(&form)) editor->AskOnClose = 0;
            form.SetModalResult(ui::mrCancel);
        };
    }

    // The list's editor for a new record: a record editor runs modally (and is walked
    // by the runner), an order-style window stays open and is walked here.
    template <class List>
    bool AddRecord(ui::TForm* opened) {
        auto* list = dynamic_cast<List*>(opened);
        if (list == nullptr) return false;
        list->AddOrModify(1);
        if (ui::TForm* order = list->EditForm(); order != nullptr && order->isVisible()) {
            Walk(*order);
            order->Close();
            QApplication::processEvents();
        }
        return true;
    }

    // Clicks the item; the window it opens into a slot is walked, or its list's editor
    // for a new record; a dialog it runs is walked by the runner.
    void WalkItem(TKVL3VantApp& window, ui::TMenuItem& item) {
        std::set<ui::TForm*> before;
        for (int slot = 0; slot < kChildSlots; ++slot) before.insert(window.ChildAt(slot));
        item.Click();
        for (int slot = 0; slot < kChildSlots; ++slot) {
            QPointer<ui::TForm> opened = window.ChildAt(slot);
            if (opened.isNull() || before.count(opened.data())) continue;
            if (!AddRecord<TableWindow<TKVL3Listform>>(opened) &&
                !AddRecord<TableWindow<TKVL4Listform>>(opened) &&
                !AddRecord<TableWindow<TKVL2Listform>>(opened) && !AddOlderRecord(opened) &&
                dynamic_cast<ListWindowBase*>(opened.data()) == nullptr)
                Walk(*opened);
            if (!opened.isNull()) opened->Close();
            WaitFor([&] { return window.ChildAt(slot) == nullptr; }, 5000);
        }
    }

    // Every item of the menu and its submenus, as WalkItem.
    void WalkMenu(TKVL3VantApp& window, ui::TMenuItem& menu) {
        for (int i = 0; i < menu.Count(); ++i) {
            ui::TMenuItem& item = *menu.Item(i);
            if (item.IsSeparator() || !item.Visible() || !item.Enabled()) continue;
            if (item.Count() > 0) {
                WalkMenu(window, item);
                continue;
            }
            SafeWalk(item.Caption(), [&] { WalkItem(window, item); });
            window.MenuTSulje->Click();
        }
    }

    // A window that fails to open would leave the walk without it: that is a fault too.
    void SafeWalk(const std::string& name, const std::function<void()>& walk) {
        try {
            walk();
        } catch (const std::exception& e) {
            faults_ += name + " does not open: " + e.what() + "\n";
        }
    }

    // The lists of the older generation run their editors modally; the product list
    // edits groups and, in its second grid, products.
    static bool AddOlderRecord(ui::TForm* opened) {
        auto* list = dynamic_cast<TKVLFormdb*>(opened);
        if (list == nullptr) return false;
        if (auto* products = dynamic_cast<TLPxTuotteet*>(opened)) {
            products->EditProduct(1);
        }
        list->AddOrModify(1);
        return true;
    }

    // A walk afresh, with Enter moving on as Tab or pressing the default button.
    void BeginWalk(bool enterAsTab) {
        ::EnterAsTab = enterAsTab;
        walked_.clear();
        windows_ = 0;
    }

    std::set<std::string> walked_;
    std::string faults_;
    int windows_ = 0;

  private:
    bool savedEnterAsTab_ = false;
    std::vector<BankAccountSetting> savedBanks_;
};

TEST_F(EditWindowTabOrder, EveryEditWindowAndDialogTabsInReadingOrderAndEnterInTheLastFieldPressesOk) {
    TKVL3VantApp& window = StartSignedIn();
    SetBankAccount();
    {
        // A product group, without which the product list opens no product card.
        TDB1ATuoteryhma frame(nullptr, true);
        COB1Tuoteryhma group;
        group.Ryhmaindex = group.Ryhma = "A1";
        group.Ryhmanimi = "Asennustarvikkeet";
        group.Alvkoodi = 1;
        ASSERT_EQ(frame.AppendFromObject(&group), 0);
    }
    for (const bool enterAsTab : {true, false}) {
        SCOPED_TRACE(enterAsTab ? "Enter as Tab" : "Enter presses the default button");
        BeginWalk(enterAsTab);
        ui::ScriptedDialogRunner runner;
        runner.Then(WalkEveryDialog(runner));
        for (const MenuEntry& entry : ProductMenuTable()) {
            if (entry.Hidden || MenuWindows::Instance().Find(entry.Name) == nullptr) continue;
            if (entry.Kind != MenuEntryKind::Dialog && entry.Kind != MenuEntryKind::Window) continue;
            SafeWalk(entry.Name, [&] { WalkItem(window, *window.MenuItem(entry.Name)); });
            window.MenuTSulje->Click();
        }
        WalkMenu(window, *window.MenuAsetukset);
        SafeWalk("MenuTKayttajat", [&] { WalkItem(window, *window.MenuTKayttajat); });
        window.MenuTSulje->Click();
        EXPECT_EQ(runner.PendingScripts(), 1u);
        EXPECT_GT(windows_, 20);
    }
    EXPECT_EQ(faults_, "");
}

// The dialogs that the lists, cards and order windows open with values of their own,
// made here as their windows make them and walked as above.
TEST_F(EditWindowTabOrder, EveryDialogOfTheListsAndCardsTabsInReadingOrderAndEnterInTheLastFieldPressesOk) {
    TKVL3VantApp& window = StartSignedIn();
    BC1Myyntila order;
    BC1Myynrivi row;
    MyynkeytRec phase;
    DO3Tarjous offer;
    offer.Init();
    COB1Myyntila invoice;
    CLK1Ostotilaus purchase(&window);
    CLK1Kassamyynti sale(&window);
    using Make = std::function<ui::TForm*(ui::TForm*)>;
    const std::vector<Make> dialogs = {
        [](ui::TForm* o) { return ui::CreateForm<TUIP3RiviTiliointi>(o, "Myyntitili", 3000); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3TalvalMyyn>(o); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Myynlaji>(o, phase, uint8_t(1)); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Henkvalinta>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Myynhint>(o); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Myynosto>(o, row); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Myynprov>(o, order); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Kiermaksu>(o); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Myynsumm>(o, order); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3RiviJalktoim>(o, 2.0, 3.0); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Myynlahe>(o, order, phase); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Myynvalu>(o, order, phase); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Toisryhm>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3TulvalSa>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3TilausProjekti>(o, "P1", "K1"); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Tiedostovalinta>(o, "Tiedosto"); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3PaytrailVal>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3KtllukuVal>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Myyntilahaku>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Kauslask>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3RiviToimaika>(o, "12", 0); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Kasstuotehaku>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Kassmyynhenk>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Pankkipaate>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Kassteksti>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Kassasiakas>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Avaaverkkolasku>(o, ""); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Asiaryhm>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3SidostarraEhto>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Toimitsuod>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Asiaksuod>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Aakkosno>(o, "Asiakkaat", "Nimi", 30, "Numero", 0); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3TulvalTarjous>(o, true); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3VarastoPois>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Varryhma>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Tuotetieto>(o, true, 0, int16_t(1)); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Tuotehaku>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Rahtikirja>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Inexoletus>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3TulvalMy>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3TulvalOsto>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Huomlask>(o, 1); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Kollitarra>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3VapaarapKentta>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3AsparasLaj>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3TilkanVal>(o); },
        [](ui::TForm* o) { return ui::CreateForm<ReportDateDialog>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3ToimtuoteLaj>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3ToimtilkanLaj>(o); },
        [](ui::TForm* o) { return ui::CreateForm<TPrintChoiceDialog>(o, 0, 1); },
        [](ui::TForm* o) { return ui::CreateForm<TUIP3Ostolasku>(o, 0, 100.0); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Vastaanotto>(o, purchase); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Tarjoussumm>(o, &offer); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Tarjousvaluutta>(o, &offer); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Finvoice>(o, &invoice); },
        [&](ui::TForm* o) { return ui::CreateForm<TUIP3Kassmaksu>(o, &sale); },
    };
    for (const bool enterAsTab : {true, false}) {
        SCOPED_TRACE(enterAsTab ? "Enter as Tab" : "Enter presses the default button");
        BeginWalk(enterAsTab);
        // The contact lists of the customer and supplier cards, with their contact editor.
        ui::ScriptedDialogRunner runner;
        runner.Then(WalkEveryDialog(runner));
        for (const auto& contacts :
             std::vector<std::function<ui::TForm*()>>{[&] { return CreateAsiahenkLookup(&window, false); },
                                                      [&] { return CreateToimhenkLookup(&window, false); }}) {
            SafeWalk("contacts", [&] {
                std::unique_ptr<ui::TForm> list(contacts());
                ASSERT_NE(list, nullptr);
                EXPECT_TRUE(AddRecord<TableWindow<TKVL3Listform>>(list.get()));
            });
        }
        EXPECT_EQ(runner.PendingScripts(), 1u);
        for (std::size_t i = 0; i < dialogs.size(); ++i) {
            SafeWalk("dialog " + std::to_string(i), [&] {
                std::unique_ptr<ui::TForm> dialog(dialogs[i](&window));
                Walk(*dialog);
                dialog->hide();
            });
        }
        EXPECT_GT(windows_, 40);
    }
    EXPECT_EQ(faults_, "");
}

}  // namespace
}  // namespace shelltest
