// One company's trade driven through the program's windows as its users work:
// the company made by the program itself, its settings, a seller who may do
// less than the administrator, a supplier, customers, products with stock, an
// order delivered and invoiced (PDFs, bank barcode, e-invoice), an invoice with
// delivery costs and a customer discount, the VAT view, journal and reports
// against sums worked by hand, the invoices paid in full and in part through
// the bank's reference-payment file (read twice, entered once), an offer turned
// into an order of the same VAT, a purchase received into stock, and a till
// sale paid by card through a terminal stand-in on a pseudo-terminal.
// Each step is a function run under its own trace; a step that fails stops
// the walk, as the later steps build on it. The windows are driven as a user
// drives them: menus and buttons clicked, keys pressed where the focus is,
// lookups taken by their row. Data is read directly only to check what the
// windows did; lists and reports are checked as their grids show them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "common/Ckvl3setup.h"
#include "common/Ckvl4struc.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBQuery.h"
#include "forms/Ckvl3formfactory.h"
#include "forms/TKVL2FRGrid.h"
#include "offers/TUIE3TarjousE.h"
#include "offers/TUIL3Tarjous.h"
#include "offers/TUIP3TulvalTarjous.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyynsuor.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB1AOstokeyt.h"
#include "paradox/TDB1ATuotteet.h"
#include "parties/TUIE3Asiakas.h"
#include "parties/TUIE3Toimitta.h"
#include "parties/TUIL3Asiakas.h"
#include "parties/TUIL3Toimitta.h"
#include "parties/TUIP3Aakkosno.h"
#include "platform/ini/IniFile.h"
#include "platform/report/ReportPrinters.h"
#include "platform/report/ReportTestSupport.h"
#include "platform/ui/WindowMessages.h"
#include "printing/TUIP3Tulval.h"
#include "products/TEPxTuotteet.h"
#include "products/TLPxTuotteet.h"
#include "products/TLPxVaraarvo.h"
#include "products/TUIL1Tuoteryhma.h"
#include "products/TUIP3Varastodialogs.h"
#include "purchasing/TOstokeytView.h"
#include "purchasing/TOstotilaEdit.h"
#include "reportframework/TDR3Myynlaskluet.h"
#include "reportframework/TUIP3Aikavali.h"
#include "reports/windows/TUIR3Alverit.h"
#include "reports/windows/TUIR3Myynlaskluet.h"
#include "reports/windows/TUIR3Myynlaskutus.h"
#include "reports/windows/TUIR3Myynsaatper.h"
#include "reports/windows/TUIR3Myynsuorluet.h"
#include "reports/windows/TUIR3Tuoteparas.h"
#include "sales/editor/TEPxMyyntilaLA.h"
#include "sales/editor/TEPxMyyntilaTarj.h"
#include "sales/ledger/TLPxMyynmaks.h"
#include "sales/ledger/TUIP3KtllukuVal.h"
#include "sales/lists/TLPxLaskutus.h"
#include "sales/lists/TLPxPhaseWindows.h"
#include "settings/CodeTableWindows.h"
#include "settings/TUIA4Pankkitieto.h"
#include "settings/TUIA4Toiminehto.h"
#include "settings/TUIA4Tulostus.h"
#include "settings/TUIA4Yritys.h"
#include "settings/TUIL4Alvkoodi.h"
#include "settings/TUIL4Kayttaja.h"
#include "shell/ProgramStart.h"
#include "support/ApplicationEnvironment.h"
#include "support/BarcodeDecoder.h"
#include "support/ShownGrid.h"
#include "support/WindowDriving.h"
#include "till/TUIE1Kassamyynti.h"
#include "till/TerminalTestSupport.h"
#include "till/terminal/CDAO3Maksupyynto.h"
#include "till/terminal/TUIP3Kassmaksu.h"
#include "till/terminal/TUIP3Pankkipaate.h"

namespace e2etest {
namespace {

[[maybe_unused]] auto* const wholeTradeEnvironment =
    ::testing::AddGlobalTestEnvironment(new testsupport::ApplicationEnvironment("e2e_tests"));

constexpr const char* kAdminPassword = "Paasy26";
constexpr const char* kSellerPassword = "myyja12";
constexpr const char* kRefused = "Ei käyttöoikeuksia.";
// The workstation's receipt printer: a queue that writes each job as a PDF.
constexpr const char* kReceiptPrinter = "Kuittirulla";
// Where the bank's files land, and the reference-payment file's name there.
constexpr const char* kBankFolder = "pankki";
constexpr const char* kReferencePaymentFile = "viitteet.txt";

using testsupport::Type;

class WholeTrade : public shelltest::ProgramStart {
  protected:
    void SetUp() override {
        ProgramStart::SetUp();
        kept_ = {CardTerminalInUse,        CardTerminalPort,   CardTerminalDevice,
                 CardTerminalSilenceLimit, CashInvoicePrinter, ReceiptPrintingOn};
        std::filesystem::create_directories(root_.File("roll"));
        auto printer = std::make_unique<report::FilePrinter>(kReceiptPrinter, root_.File("roll"));
        receiptPrinter_ = printer.get();
        report::Printers::Instance().Add(std::move(printer));
    }

    // The workstation's settings go back, so that the next test's settings file
    // names neither this terminal nor this printer.
    void TearDown() override {
        terminal_.Stop();
        ProgramStart::TearDown();
        report::Printers::Instance().Remove(*receiptPrinter_);
        CardTerminalInUse = kept_.terminalInUse;
        CardTerminalPort = kept_.terminalPort;
        CardTerminalDevice = kept_.terminalDevice;
        CardTerminalSilenceLimit = kept_.terminalSilence;
        CashInvoicePrinter = kept_.receiptPrinter;
        ReceiptPrintingOn = kept_.receiptsOn;
    }

    // The first row's first column of a query on the company database; 0 when none.
    static double Number(const std::string& sql) {
        qdb::TQDBQuery query;
        TKVL3Database* database = SessionDatabase();
        query.SetSessionName(database->KVLDB->SessionName());
        query.SetDatabaseName(database->KVLDB->DatabaseName());
        query.SetSQL(sql);
        query.Open();
        return query.IsEmpty() ? 0 : query.Fields().Fields(0)->AsFloat();
    }

    // A menu item of the main window chosen through its menus.
    void Click(const std::string& itemName) {
        ui::TMenuItem* item = window_->MenuItem(itemName);
        ASSERT_NE(item, nullptr) << itemName;
        Choose(*window_, item);
    }

    // A button pressed with the mouse.
    static void Press(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    }

    // The lookup list a button opens: the row showing text clicked in its grid
    // and taken with Space, the lookup lists' key for taking the chosen row.
    static void ChooseInLookup(QAbstractButton* opener, const std::string& text) {
        std::set<QWidget*> before;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) before.insert(window);
        Press(opener);
        QWidget* lookup = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && before.count(window) == 0 &&
                window->findChild<ui::TDBGrid*>() != nullptr)
                lookup = window;
        ASSERT_NE(lookup, nullptr) << "no lookup list opened";
        ShowActive(*lookup);
        ui::TDBGrid* grid = nullptr;
        for (ui::TDBGrid* candidate : lookup->findChildren<ui::TDBGrid*>())
            if (candidate->isVisible() && grid == nullptr) grid = candidate;
        ASSERT_NE(grid, nullptr) << "the lookup list shows no grid";
        QAbstractItemModel& model = *grid->model();
        int row = -1;
        for (int r = 0; r < model.rowCount() && row < 0; ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                if (!grid->isColumnHidden(c) &&
                    model.data(model.index(r, c), Qt::DisplayRole).toString().toStdString() == text)
                    row = r;
        ASSERT_GE(row, 0) << "the lookup list shows no " << text;
        int column = 0;
        while (grid->isColumnHidden(column)) ++column;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid->visualRect(model.index(row, column)).center());
        Settle();
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*grid);
        ASSERT_GE(shown.Current, 0);
        ASSERT_NE(shown.RowText(size_t(shown.Current)).find(text + "|"), std::string::npos)
            << "the clicked row is not the chosen one: " << shown.RowText(size_t(shown.Current));
        Key(Qt::Key_Space);
    }

    // The row whose column of this title shows text, clicked with Ctrl held:
    // the grid marks it, as its user marks the rows a command takes.
    static void MarkRow(ui::TDBGrid& grid, const std::string& title, const std::string& text) {
        QAbstractItemModel& model = *grid.model();
        int column = -1;
        for (int c = 0; c < model.columnCount(); ++c)
            if (!grid.isColumnHidden(c) &&
                model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString() == title)
                column = c;
        ASSERT_GE(column, 0) << "the grid shows no column " << title;
        int row = -1;
        for (int r = 0; r < model.rowCount() && row < 0; ++r)
            if (model.data(model.index(r, column), Qt::DisplayRole).toString().toStdString() == text) row = r;
        ASSERT_GE(row, 0) << "no row shows " << title << " " << text;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid.visualRect(model.index(row, column)).center());
        Settle();
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(grid);
        ASSERT_GE(shown.Current, 0);
        EXPECT_EQ(shown.Rows.at(size_t(shown.Current)).at(shown.Column(title)), text)
            << "the clicked row is current";
        ASSERT_TRUE(grid.SelectedRows().CurrentRowSelected()) << title << " " << text << " is not marked";
    }

    // A check box clicked when it does not show the state wanted.
    static void Tick(QCheckBox* box, bool on) {
        ASSERT_NE(box, nullptr);
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
        Settle();
        EXPECT_EQ(box->isChecked(), on) << box->text().toStdString();
    }

    // A key pressed where the keyboard focus is, in the active window.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << "no window is active";
        QTest::keyClick(target, key, modifiers);
        Settle();
    }

    // A menu item chosen as a user does, in its window made active: its
    // shortcut pressed, or for an item without one, its menus opened from the
    // window's menu bar and the item clicked.
    static void Choose(QWidget& window, ui::TMenuItem* item) {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->Enabled() && item->Visible()) << item->Caption() << " cannot be chosen";
        ShowActive(window);
        if (!item->ShortCut().isEmpty()) {
            QWidget* target = QApplication::focusWidget();
            QTest::keySequence(target != nullptr ? target : &window, item->ShortCut());
            Settle();
            return;
        }
        // The menus from the bar down to the item, each with the entry to click.
        std::vector<std::pair<QWidget*, QAction*>> path;
        for (QAction* action = item->Action(); action != nullptr;) {
            // A menu of the bar is also in the bar's overflow menu, which the bar is made wide enough not to
            // need.
            QWidget* holder = nullptr;
            for (QObject* object : action->associatedObjects())
                if (auto* bar = qobject_cast<QMenuBar*>(object); bar != nullptr && bar->window() == &window) {
                    holder = bar;
                    if (bar->width() < bar->sizeHint().width()) {
                        window.resize(window.width() + bar->sizeHint().width() - bar->width(),
                                      window.height());
                        Settle();
                    }
                }
            for (QObject* object : action->associatedObjects())
                if (auto* menu = qobject_cast<QMenu*>(object); menu != nullptr && holder == nullptr)
                    holder = menu;
            ASSERT_NE(holder, nullptr) << item->Caption() << " is in no menu of its window";
            path.insert(path.begin(), {holder, action});
            auto* menu = qobject_cast<QMenu*>(holder);
            action = menu != nullptr ? menu->menuAction() : nullptr;
        }
        ASSERT_NE(qobject_cast<QMenuBar*>(path.front().first), nullptr)
            << item->Caption() << " is not under the window's menu bar";
        QWidget* opened = nullptr;
        for (const auto& [holder, action] : path) {
            // A submenu opens at once from the keyboard, where a click would open it after a delay.
            if (!holder->isVisible() && opened != nullptr) {
                QTest::keyClick(opened, Qt::Key_Right);
                QApplication::processEvents();
            }
            ASSERT_TRUE(holder->isVisible()) << item->Caption() << ": a menu did not open";
            opened = holder;
            const QRect place = qobject_cast<QMenuBar*>(holder) != nullptr
                                    ? qobject_cast<QMenuBar*>(holder)->actionGeometry(action)
                                    : qobject_cast<QMenu*>(holder)->actionGeometry(action);
            ASSERT_TRUE(place.isValid() && holder->rect().contains(place.center()))
                << item->Caption() << " is not shown in its menu";
            QTest::mouseClick(holder, Qt::LeftButton, Qt::NoModifier, place.center());
            QApplication::processEvents();
        }
        Settle();
    }

    template <class Window>
    Window& Opened(int slot) {
        auto* window = dynamic_cast<Window*>(window_->ChildAt(slot));
        if (window == nullptr)
            throw std::runtime_error("slot " + std::to_string(slot) + " holds no such window");
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // A child window closed as by its title bar's close button: list windows
    // have no key of their own for it.
    void CloseChild(int slot) {
        if (ui::TForm* child = window_->ChildAt(slot)) child->Close();
        WaitFor([&] { return window_->ChildAt(slot) == nullptr; }, 5000);
    }

    void SignIn(const std::string& code, const std::string& password) {
        ui::ScriptedDialogRunner runner;
        runner.Then(Types(code, password));
        Click("MenuTLogin");
        EXPECT_EQ(runner.PendingScripts(), 0u);
    }

    // "scripts/run" makes a missing company with the program's own step.
    void MakeCompanyAsTheRunScriptDoes() {
        const std::string passwordFile = root_.File("password");
        std::ofstream(passwordFile) << kAdminPassword << "\n";
        const std::string command = std::string("'") + QUORV_PATH + "' --new-company '" + CompanyPath() +
                                    "' --billing-name 'Kauppa Oy' --company-name Kauppa" +
                                    " --admin-password-file '" + passwordFile + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        WriteSettings(CompanyPath());
        // The card terminal's line: no window names its device, the settings
        // file does. A terminal that falls silent fails the sale in seconds.
        {
            ini::IniFile settings(IniSettingsPath());
            settings.Document().WriteString("KASSAMYYNTI", "COMLAITE", terminal_.SlavePath());
            settings.Document().WriteInteger("KASSAMYYNTI", "PKHILJAISUUS", 10);
            settings.UpdateFile();
        }
        // The workstation's folders for documents and e-invoices.
        std::filesystem::create_directories(DocumentDir);
        std::filesystem::create_directories(EInvoiceDir);
        Start();
        ui::ScriptedDialogRunner runner;
        runner.Then(Types("admin", kAdminPassword));
        // The program's window shown and made active asks the login.
        ShowActive(*window_);
        ASSERT_EQ(runner.PendingScripts(), 0u) << "no login was asked";
        ASSERT_EQ(CKVL3Istunto::Current().UserLevel(), 0) << "the first user is the administrator";
        testsupport::SaveScreenshot(*window_, "e2e-main-window.png");
    }

    // The company's address and bank account; the account's details name the
    // folder its bank files arrive in and the reference-payment file there.
    void EnterCompanyDataAndBankAccount() {
        const std::string bankFolder = root_.File(kBankFolder);
        ui::ScriptedDialogRunner runner;
        runner.Then([&runner, bankFolder](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIA4Yritys&>(form);
            Type(dialog.EditLahiosoite, "Tehtaankatu 1");
            Type(dialog.EditPostiosoite, "00140 HELSINKI");
            Type(dialog.EditLytunnus, "1234567-1");
            Type(dialog.EditBIC1, "NDEAFIHH");
            Type(dialog.EditIBAN1, "FI21 1234 5600 0007 85");
            Type(dialog.EditVerkkolaskutunnus, "003712345678");
            Type(dialog.EditVerkkolaskuoper, "NDEAFIHH");
            runner.Then([bankFolder](ui::TForm& form) {
                auto& details = dynamic_cast<TUIA4Pankkitieto&>(form);
                EXPECT_EQ(details.EditIBAN->AsString(), "FI21 1234 5600 0007 85");
                Type(details.EditPankki, "Nordea");
                Type(details.EditPankkihak, bankFolder);
                Type(details.EditKTL, kReferencePaymentFile);
                Press(details.BtnOK);
            });
            Press(dialog.SBPankki1);
            EXPECT_EQ(runner.PendingScripts(), 0u) << "the bank's details";
            testsupport::SaveScreenshot(dialog, "e2e-company-data.png");
            Press(dialog.BtnOK);
        });
        Click("MenuEYritys");
        ASSERT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(BankAccounts[0].Iban, "FI2112345600000785");
        EXPECT_EQ(BankAccounts[0].Bic, "NDEAFIHH");
        EXPECT_EQ(BankAccounts[0].MaterialDir, bankFolder);
        EXPECT_EQ(BankAccounts[0].ReferencePaymentFile, kReferencePaymentFile);

        // Invoices carry the bank barcode; the till's receipts go to the roll printer.
        runner.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIA4Tulostus&>(form);
            Tick(dialog.Control<ui::TCheckBox>("CBLasViivakoodi"), true);
            dialog.Control<QComboBox>("ComboKatTulostin")->setCurrentText(kReceiptPrinter);
            Press(dialog.BtnOK);
        });
        Click("MenuETulostus");
        ASSERT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(CashInvoicePrinter, kReceiptPrinter);
    }

    void AddAVatCode() {
        Click("MenuEAlvkoodi");
        auto& list = Opened<TUIL4Alvkoodi>(6);
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE4Alvkoodi&>(form);
            Type(editor.NumAlvtunnus, "7");
            Type(editor.EditKuvaus, "Kirjat");
            Type(editor.EditTeksti, "Alv 10%");
            Type(editor.NumMaksettava, "10");
            Press(editor.BtnTalt);
            Press(editor.BtnPer);
        });
        Choose(list, list.MenuMLisaa);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(Number("SELECT ALVPROS FROM ALVKOODI WHERE ALVTUNNUS = 7 AND TILA = 0"), 1000);
        CloseChild(6);
    }

    // A person of the staff, then that person as a seller-level user.
    void AddStaffAndASeller() {
        Click("MenuNMyynhenk");
        auto& staff = Opened<TUIL4Henkkunta>(41);
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE4Henkkunta&>(form);
            Type(editor.EditKoodi, "mv");
            Type(editor.EditSukunimi, "Virtanen");
            Type(editor.EditEtunimet, "Matti");
            Press(editor.BtnTalt);
            Press(editor.BtnPer);
        });
        Choose(staff, staff.MenuMLisaa);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        testsupport::SaveScreenshot(staff, "e2e-staff.png");
        CloseChild(41);

        Click("MenuTKayttajat");
        auto& users = Opened<TUIL4Kayttaja>(1);
        runner.Then([](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE4Kayttaja&>(form);
            Type(editor.EditTunnus, "matti");
            ChooseInLookup(editor.SBMyynhenk, "MV");
            ShowActive(editor);
            editor.CmbKayttooikeus->setCurrentText("Myyjäkäyttäjä");
            Type(editor.EditSala1, kSellerPassword);
            Type(editor.EditSala2, kSellerPassword);
            Press(editor.BtnTalt);
            Press(editor.BtnPer);
        });
        Choose(users, users.MenuMLisaa);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(Number("SELECT TASO FROM KAYTTAJA WHERE LOGINTUNNUS = 'MATTI'"), 2);
        CloseChild(1);
    }

    // Logins switched on; the seller may sell but not touch the company's
    // settings, users or VAT codes.
    void TheSellerIsRefusedTheHigherLevels() {
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIA4Toiminehto&>(form);
            Tick(dialog.CBKaytRajoitus, true);
            Press(dialog.BtnOK);
        });
        Click("MenuEToiminehto");
        ASSERT_EQ(runner.PendingScripts(), 0u);
        ASSERT_TRUE(window_->MenuItem("MenuTLogin")->Enabled());

        SignIn("matti", kSellerPassword);
        ASSERT_EQ(CKVL3Istunto::Current().UserLevel(), 2);
        for (const auto& [item, slot] : {std::pair<const char*, int>{"MenuEAlvkoodi", 6},
                                         {"MenuTKayttajat", 1},
                                         {"MenuRMyynsaat", 20}}) {
            SCOPED_TRACE(item);
            messages_.Reset();
            Click(item);
            EXPECT_EQ(window_->ChildAt(slot), nullptr);
            ASSERT_FALSE(Texts().empty());
            EXPECT_EQ(Texts().back(), kRefused);
        }
        messages_.Reset();
        Click("MenuEYritys");
        EXPECT_EQ(Texts(), std::vector<std::string>{kRefused}) << "the company data needs level 1";
        messages_.Reset();
        Click("MenuAAsiakas");
        EXPECT_NE(window_->ChildAt(37), nullptr) << "a seller keeps the customers";
        EXPECT_TRUE(Texts().empty());
        CloseChild(37);

        SignIn("admin", kAdminPassword);
        ASSERT_EQ(CKVL3Istunto::Current().UserLevel(), 0);
        messages_.Reset();
    }

    static void ShowActive(QWidget& window) {
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    // The company's payment term, for the customers to take.
    void AddAPaymentTerm() {
        Click("MenuEMaksehto");
        auto& list = Opened<TUIL4Maksehto>(3);
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE4Maksehto&>(form);
            Type(editor.EditKoodi, "7");
            Type(editor.EditTeksti, "14 pv netto");
            Type(editor.NumNettopv, "14");
            Press(editor.BtnTalt);
            Press(editor.BtnPer);
        });
        Choose(list, list.MenuMLisaa);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        CloseChild(3);
    }

    // Types into a field of the customer window, on its page, and leaves it as a user does.
    static void EnterCustomerField(TUIE3Asiakas& editor, ui::TEntryField* field, const std::string& text) {
        for (QWidget* page : {editor.TabAsiakas, editor.TabLisatiedot, editor.TabOsoite})
            if (page->isAncestorOf(field)) editor.PageForm->SetActivePage(page);
        QApplication::processEvents();
        Type(field, text);
        ui::TEntryField* away = editor.PageForm->ActivePage() == editor.TabAsiakas  ? editor.EditNimi3
                                : editor.PageForm->ActivePage() == editor.TabOsoite ? editor.EditWWW
                                                                                    : editor.EditLisateksti;
        away->setFocus();
        QApplication::processEvents();
    }

    // The supplier entered in the supplier register, confirming its key and
    // number, before any customer window has been open.
    void AddASupplier() {
        Click("MenuIToimit");
        auto& list = Opened<TUIL3ToimittaA>(91);
        ui::ScriptedDialogRunner runner;
        runner.Then([this, &runner](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE3Toimitta&>(form);
            ShowActive(editor);
            Type(editor.EditNimi, "Rauta Oy");
            Type(editor.EditLahios, "Satamatie 3");
            Type(editor.EditPostiosoite, "00980 HELSINKI");
            runner.Then([](ui::TForm& form) { Press(dynamic_cast<TUIP3Aakkosno&>(form).ButtonOk); });
            Press(editor.BtnTalt);
            EXPECT_EQ(runner.PendingScripts(), 0u) << "the key and number are asked";
            Press(editor.BtnPer);
        });
        Choose(list, list.MenuMLisaa);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(Number("SELECT COUNT(*) FROM TOIMITTA WHERE TILA = 0"), 1);
        CloseChild(91);
    }

    // Two customers entered in the customer register, each confirming its key and number.
    void AddCustomers() {
        Click("MenuAAsiakas");
        auto& list = Opened<TUIL3AsiakasA>(37);
        ui::ScriptedDialogRunner runner;
        runner.Then([this, &runner](ui::TForm& form) {
            auto& editor = dynamic_cast<TUIE3Asiakas&>(form);
            ShowActive(editor);
            // Pajala takes its invoices electronically; Rovaniemen Puu has an
            // invoice discount of 10 %.
            for (const auto& [name, street, postal, eInvoice, discount] :
                 {std::tuple<const char*, const char*, const char*, bool, const char*>{
                      "Pajala Oy", "Kauppatie 4", "95800 PAJALA", true, ""},
                  {"Kuusamon Kone Oy", "Tehdastie 2", "93600 KUUSAMO", false, ""},
                  {"Rovaniemen Puu Oy", "Koskikatu 9", "96100 ROVANIEMI", false, "10"}}) {
                SCOPED_TRACE(name);
                ShowActive(editor);
                Type(editor.EditNimi, name);
                Type(editor.EditLaslahios, street);
                Type(editor.EditLaspostios, postal);
                Tick(editor.CBELasku, eInvoice);
                if (*discount != 0) EnterCustomerField(editor, editor.NumLaskual1, discount);
                EnterCustomerField(editor, editor.EditMaksehto, "7");
                EXPECT_EQ(editor.ViewMaksehto->Caption(), "14 pv netto");
                runner.Then([](ui::TForm& form) { Press(dynamic_cast<TUIP3Aakkosno&>(form).ButtonOk); });
                Press(editor.BtnTalt);
                EXPECT_EQ(runner.PendingScripts(), 0u) << (Texts().empty() ? "" : Texts().back());
            }
            Press(editor.BtnPer);
        });
        Choose(list, list.MenuMLisaa);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(Number("SELECT COUNT(*) FROM ASIAKAS WHERE TILA = 0"), 3);
        EXPECT_EQ(Number("SELECT LASKUAL1PROS FROM ASIAKAS WHERE AAKKOSID = 'ROVANIEMEN PUU OY'"), 1000);
        testsupport::SaveScreenshot(list, "e2e-customers.png");
        CloseChild(37);
    }

    // A stock group at the general VAT rate and two products in it with their
    // opening stock.
    void AddProductsWithStock() {
        Click("MenuVTuotteet");
        auto& list = Opened<TLPxTuotteet>(27);
        ShowActive(list);
        list.GridForm->setFocus();
        QApplication::processEvents();
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& group = dynamic_cast<TEPxVarryhma&>(form);
            Type(group.EditRyhma, "TY");
            Type(group.EditRyhmanimi, "Työkalut");
            Type(group.NumAlvkoodi, "1");
            Type(group.NumMyyntitili, "3000");
            Press(group.BtnTalt);
            Press(group.BtnPer);
        });
        Choose(list, list.MenuMLisaa);
        ASSERT_EQ(runner.PendingScripts(), 0u) << (Texts().empty() ? "" : Texts().back());

        ShowActive(list);
        QTest::mouseClick(list.GridTuotteet->viewport(), Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(list.Caption(), "Tuotteet") << "the products' grid has the focus";
        runner.Then([](ui::TForm& form) {
            auto& card = dynamic_cast<TEPxTuotteet&>(form);
            ShowActive(card);
            for (const auto& [number, name, price, quantity, cost] :
                 {std::tuple<const char*, const char*, const char*, const char*, const char*>{
                      "VA-100", "Vasara", "20,00", "100", "8,00"},
                  {"SA-200", "Saha", "50,00", "40", "25,00"}}) {
                SCOPED_TRACE(number);
                Type(card.EditTuotenumero, number);
                Type(card.EditTuotenimi, name);
                Type(card.NumHinta[0], price);
                Type(card.NumVarastossa, quantity);
                Type(card.NumOstohinta, cost);
                Press(card.BtnTalt);
            }
            Press(card.BtnPer);
        });
        Choose(list, list.MenuMListuote);
        ASSERT_EQ(runner.PendingScripts(), 0u) << (Texts().empty() ? "" : Texts().back());
        EXPECT_EQ(StockOf("VA-100"), 100);
        EXPECT_EQ(StockOf("SA-200"), 40);
        testsupport::SaveScreenshot(list, "e2e-products.png");
        CloseChild(27);
    }

    // In stock and reserved.
    static std::pair<double, double> Stock(const std::string& number) {
        TDB1ATuotteet products(nullptr, true);
        if (!products.LocateText("Tuotenumero", number)) return {-1, -1};
        COB1Tuotteet product;
        products.ReadCurrent(&product);
        return {product.Varastossa, product.Varattu};
    }

    static double OnOrder(const std::string& number) {
        TDB1ATuotteet products(nullptr, true);
        if (!products.LocateText("Tuotenumero", number)) return -1;
        COB1Tuotteet product;
        products.ReadCurrent(&product);
        return product.Tilattuna;
    }

    static double StockOf(const std::string& number) {
        TDB1ATuotteet products(nullptr, true);
        if (!products.LocateText("Tuotenumero", number)) return -1;
        COB1Tuotteet product;
        products.ReadCurrent(&product);
        return product.Varastossa;
    }

    // Waits for posted work (deferred deletes, focus changes) to settle.
    static void Settle() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The order editor of "Uusi tilaus": the customer by number, a row of
    // each product typed by its number, saved with F9.
    int32_t EnterOrder(const std::string& customer, const std::vector<std::pair<std::string, double>>& rows,
                       const std::string& deliveryCosts = "") {
        Click("MenuMUusi");
        auto& editor = Opened<TEPxMyyntilaLA>(9);
        ShowActive(editor);
        Type(editor.EditToimasno, customer);
        editor.EditToimasiakas->setFocus();
        Settle();
        if (!deliveryCosts.empty()) {
            Type(editor.NumToimkulu, deliveryCosts);
            QTest::keyClick(editor.NumToimkulu, Qt::Key_Tab);
            Settle();
        }
        Key(Qt::Key_F2);
        Settle();
        bool first = true;
        for (const auto& [number, quantity] : rows) {
            if (!first) Key(Qt::Key_F3);
            first = false;
            Settle();
            Type(editor.EditRyhma, "TY");
            Type(editor.EditTuotenumero, number);
            editor.NumMaara->setFocus();
            Settle();
            Type(editor.NumMaara, std::to_string(int(quantity)));
            Key(Qt::Key_Tab);
        }
        testsupport::SaveScreenshot(editor, "e2e-order-editor.png");
        messages_.Answer(ui::Button::Yes);
        Key(Qt::Key_F9);
        Settle();
        const int32_t list = editor.LastSavedList;
        CloseChild(9);
        return list;
    }

    int32_t CustomerNumber(const std::string& key) {
        return int32_t(Number("SELECT ASIAKASNO FROM ASIAKAS WHERE AAKKOSID = '" + key + "'"));
    }

    static MyynkeytRec PhaseRow(int phase, int32_t list) {
        auto frame = CDAO1Myyntila::OpenPhaseTable(phase);
        for (frame->KVLTable->First(); !frame->KVLTable->Eof(); frame->KVLTable->Next()) {
            MyynkeytRec rec{};
            if (CDAO1Myyntila::ReadPhaseRow(frame->KVLTable, &rec) == 0 && rec.Lista == list) return rec;
        }
        return MyynkeytRec{};
    }

    void OrderForPajala() {
        order_ = EnterOrder(std::to_string(CustomerNumber("PAJALA OY")), {{"VA-100", 10}, {"SA-200", 4}});
        ASSERT_NE(order_, 0) << (Texts().empty() ? "" : Texts().back());
        EXPECT_EQ(PhaseRow(10, order_).Lista, order_) << "a new order waits for its delivery";
        EXPECT_EQ(StoredRows(order_), (std::vector<std::string>{"VA-100 10", "SA-200 4"}));
    }

    // The order's product rows as "number quantity".
    static std::vector<std::string> StoredRows(int32_t list) {
        TDB1AMyynrivi rows(nullptr, true);
        rows.SetRangeInt(list);
        std::vector<std::string> stored;
        for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
            COB1Myynrivi row;
            if (rows.ReadCurrent(&row) == 0 && !row.Tuotenumero.empty())
                stored.push_back(row.Tuotenumero + " " + std::to_string(int(row.Maara)));
        }
        return stored;
    }

    int32_t order_ = 0;

    // The selected order of a phase list printed to a document file with the
    // list's "Tulosta sähköinen", the document chosen by its button.
    template <class List>
    void PrintFromList(const char* item, int slot, int32_t order, ui::TButton* TUIP3TulvalKa::*button) {
        Click(item);
        auto& list = Opened<List>(slot);
        ShowActive(list);
        ASSERT_NO_FATAL_FAILURE(MarkRow(*list.GridForm, "Myyntilista", std::to_string(order)));
        ui::ScriptedDialogRunner runner;
        runner.Then([button](ui::TForm& form) { Press(dynamic_cast<TUIP3TulvalKa&>(form).*button); });
        messages_.Answer(ui::Button::Yes);
        Choose(list, list.MenuTSahkoinen);
        Settle();
        EXPECT_EQ(runner.PendingScripts(), 0u);
        CloseChild(slot);
    }

    // The text with each run of blanks made one blank.
    static std::string Words(const std::string& text) {
        std::string words;
        for (const char c : text)
            if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
        return words;
    }

    static std::string DocumentText(const std::string& name) {
        const std::string pdf = DocumentDir + "/" + name;
        if (!std::filesystem::exists(pdf)) return "missing " + pdf;
        std::string text;
        for (const std::string& page : report_test::PdfPages(pdf)) text += page;
        return text;
    }

    // The delivery note printed from the delivery list takes the goods from
    // stock and moves the order on to invoicing permission.
    void DeliverTheOrder() {
        PrintFromList<TLPxLahelupa>("MenuMLahetys", 10, order_, &TUIP3TulvalKa::BtnLahete);
        const MyynkeytRec moved = PhaseRow(30, order_);
        ASSERT_EQ(+moved.Lista, order_) << (Texts().empty() ? "" : Texts().back());
        ASSERT_NE(+moved.Lahete, 0);
        const std::string note = DocumentText("Lähete_" + std::to_string(moved.Lahete) + ".pdf");
        EXPECT_NE(note.find("Vasara"), std::string::npos) << note;
        EXPECT_NE(note.find("Pajala Oy"), std::string::npos) << note;
        // Delivered goods stay reserved until they are invoiced.
        EXPECT_EQ(Stock("VA-100"), (std::pair<double, double>{100, 10}));
        EXPECT_EQ(Stock("SA-200"), (std::pair<double, double>{40, 4}));
    }

    // Moved to invoicing and invoiced: the invoice PDF with its reference and
    // bank barcode, and the customer's e-invoice.
    // A delivered order moved on from the invoicing permissions and its invoice
    // printed from the invoicing list; its invoice number.
    int32_t InvoiceDelivered(int32_t order) {
        Click("MenuMLasklupa");
        auto& permitted = Opened<TLPxLasklupa>(11);
        ShowActive(permitted);
        MarkRow(*permitted.GridForm, "Myyntilista", std::to_string(order));
        messages_.Answer(ui::Button::Yes);
        Choose(permitted, permitted.MenuPSiirlask);
        Settle();
        CloseChild(11);
        EXPECT_EQ(PhaseRow(40, order).Lista, order) << (Texts().empty() ? "" : Texts().back());
        if (PhaseRow(40, order).Lista != order) return 0;

        PrintFromList<TLPxLaskutus>("MenuMLasku", 13, order, &TUIP3TulvalKa::BtnLasku);
        const MyynkeytRec invoiced = PhaseRow(200, order);
        EXPECT_EQ(+invoiced.Lista, order) << (Texts().empty() ? "" : Texts().back());
        return invoiced.Lista == order ? invoiced.Index : 0;
    }

    void InvoiceTheOrder() {
        invoice_ = InvoiceDelivered(order_);
        ASSERT_NE(invoice_, 0);
        const std::string pdf = DocumentDir + "/Lasku_" + std::to_string(invoice_) + ".pdf";
        const std::string text = Words(DocumentText("Lasku_" + std::to_string(invoice_) + ".pdf"));
        // Rows 10 x 20,00 and 4 x 50,00 with 25,5 % VAT included: each row's
        // net 159,36 and VAT 40,64; the breakdown adds up to the totals.
        for (const char* expected :
             {"Vasara", "Saha", "Myyntierittely : 25.5% = 318.72", "Alverittely : 25.5% = 81.28",
              "Yhteensä ei alv. 318.72", "Yhteensä alv. 81.28", "MAKSETTAVA 400.00",
              "Käyttäkää maksussa pankkiviitettä : 1009", "FI21 1234 5600 0007 85"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        ASSERT_TRUE(testsupport::HaveZbar())
            << "zbarimg is not installed (scripts/install-deps installs zbar-tools)";
        ASSERT_TRUE(report_test::HaveTool("pdftoppm")) << "pdftoppm is not installed";
        const std::string png = root_.File("invoice");
        report_test::Run("pdftoppm -r 300 -png -singlefile " + report_test::Quote(pdf) + " " +
                         report_test::Quote(png));
        const QImage image(QString::fromStdString(png + ".png"));
        ASSERT_FALSE(image.isNull());
        const std::string decoded = testsupport::DecodeBarcodes(image, root_);
        ASSERT_EQ(decoded.rfind("CODE-128:4", 0), 0u) << decoded;
        const std::string code = decoded.substr(std::string("CODE-128:").size());
        EXPECT_EQ(code.substr(1, 16), "2112345600000785") << "the account without its country";
        EXPECT_EQ(code.substr(17, 8), "00040000") << "the sum in cents";
        EXPECT_EQ(code.substr(28, 20), "00000000000000001009") << "the reference";
        EXPECT_EQ(Stock("VA-100"), (std::pair<double, double>{90, 0})) << "invoiced goods leave the stock";
        EXPECT_EQ(Stock("SA-200"), (std::pair<double, double>{36, 0}));

        // Pajala takes e-invoices: the Finvoice file beside the PDF.
        std::ifstream finvoice(DocumentDir + "/Lasku_000100.xml", std::ios::binary);
        ASSERT_TRUE(finvoice) << "no e-invoice";
        const std::string xml((std::istreambuf_iterator<char>(finvoice)), std::istreambuf_iterator<char>());
        for (const char* expected :
             {"<BuyerOrganisationName>Pajala Oy</BuyerOrganisationName>",
              "<InvoiceTotalVatExcludedAmount AmountCurrencyIdentifier=\"EUR\">318,72<",
              "<InvoiceTotalVatAmount AmountCurrencyIdentifier=\"EUR\">81,28<",
              "<InvoiceTotalVatIncludedAmount AmountCurrencyIdentifier=\"EUR\">400,00<",
              "<EpiRemittanceInfoIdentifier IdentificationSchemeName=\"SPY\">0001009<",
              "<EpiAccountID IdentificationSchemeName=\"IBAN\">FI2112345600000785<"})
            EXPECT_NE(xml.find(expected), std::string::npos) << expected;
    }

    int32_t invoice_ = 0;

    // Rovaniemen Puu orders five hammers with delivery costs of 12,55; the order
    // is delivered and invoiced with the customer's invoice discount of 10 %.
    // Worked by hand: the row 5 x 20,00 = 100,00 with 25,5 % VAT included, less
    // the discount of 10,00, leaves 90,00: VAT 90 x 25,5 / 125,5 = 18,2869, so
    // 18,29, and net 71,71. The delivery costs include VAT at the same rate:
    // VAT 12,55 x 25,5 / 125,5 = 2,55 and net 10,00. The invoice: net 81,71,
    // VAT 20,84, to pay 90,00 + 12,55 = 102,55.
    void InvoiceWithDeliveryCostsAndADiscount() {
        discounted_ =
            EnterOrder(std::to_string(CustomerNumber("ROVANIEMEN PUU OY")), {{"VA-100", 5}}, "12,55");
        ASSERT_NE(discounted_, 0) << (Texts().empty() ? "" : Texts().back());
        PrintFromList<TLPxLahelupa>("MenuMLahetys", 10, discounted_, &TUIP3TulvalKa::BtnLahete);
        ASSERT_EQ(PhaseRow(30, discounted_).Lista, discounted_) << (Texts().empty() ? "" : Texts().back());
        discountedInvoice_ = InvoiceDelivered(discounted_);
        ASSERT_NE(discountedInvoice_, 0);
        const std::string text = Words(DocumentText("Lasku_" + std::to_string(discountedInvoice_) + ".pdf"));
        for (const char* expected :
             {"Rovaniemen Puu Oy", "Vasara", "Laskualennus10.00 % 10.00", "Toim.kulu 12.55",
              "Myyntierittely : 25.5% = 81.71", "Alverittely : 25.5% = 20.84", "Yhteensä ei alv. 81.71",
              "Yhteensä alv. 20.84", "MAKSETTAVA 102.55"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        EXPECT_EQ(Stock("VA-100"), (std::pair<double, double>{85, 0})) << "five more hammers invoiced";
    }

    int32_t discounted_ = 0;
    int32_t discountedInvoice_ = 0;

    // A purchase order to Rauta Oy for 20 saws, its supplier picked from the
    // supplier list; the saws then received from the awaiting-delivery list.
    void PurchaseOrderReceivedIntoStock() {
        Click("MenuOUusiosto");
        auto& editor = Opened<TOstotilaEditE>(80);
        ShowActive(editor);
        ChooseInLookup(editor.SBToimittaja, "Rauta Oy");
        ShowActive(editor);
        ASSERT_EQ(editor.EditToimittaja->AsString(), "Rauta Oy");
        Type(editor.EditTilausnumero, "PO-1");
        Type(editor.EditRyhma, "TY");
        Type(editor.EditTuotenumero, "SA-200");
        editor.NumMaara->setFocus();
        Settle();
        Type(editor.NumMaara, "20");
        Key(Qt::Key_F3);
        Settle();
        testsupport::SaveScreenshot(editor, "e2e-purchase-order.png");
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) { Press(dynamic_cast<TUIP3TulvalOsto&>(form).ButtonPer); });
        messages_.Answer(ui::Button::Yes);
        Choose(editor, editor.MenuTaltioi);
        Settle();
        EXPECT_EQ(runner.PendingScripts(), 0u);
        TDB1AOstokeyt waiting(nullptr, true, PurchasePhaseTable(kPurchaseAwaitingDelivery));
        int orders = 0;
        for (waiting.KVLTable->First(); !waiting.KVLTable->Eof(); waiting.KVLTable->Next()) ++orders;
        EXPECT_EQ(orders, 1) << (Texts().empty() ? "" : Texts().back());
        CloseChild(80);

        EXPECT_DOUBLE_EQ(OnOrder("SA-200"), 20) << "the order puts the saws on order";

        // The arrival: the whole order received from the awaiting-delivery list with F2.
        Click("MenuOOdota");
        auto& waitingList = Opened<TOstoOdotatoi>(81);
        ShowActive(waitingList);
        QTest::mouseClick(waitingList.GridForm->DBGrid->viewport(), Qt::LeftButton);
        Settle();
        messages_.Answer(ui::Button::Yes);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused : &waitingList, Qt::Key_F2);
        Settle();
        EXPECT_EQ(waitingList.RowCount(), 0) << (Texts().empty() ? "" : Texts().back());
        CloseChild(81);
        EXPECT_DOUBLE_EQ(OnOrder("SA-200"), 0) << "received: nothing left on order";
        EXPECT_EQ(Stock("SA-200"), (std::pair<double, double>{56, 2}))
            << "36 left after the invoice, 20 received";
    }

    // A till sale paid by card. The terminal is switched on at COM1 in the
    // till's own settings; its line is the device the settings file names,
    // where the stand-in acknowledges the probe and the request and approves.
    // Two hammers rung up by their number, F9 and the whole sum on the card:
    // the sale and its card row are stored, the receipt printed and the
    // hammers leave the stock.
    void TillSalePaidByCard() {
        Click("MenuMKassmyyn");
        auto& till = Opened<TUIE1Kassamyynti>(kKassamyyntiWindow);
        ShowActive(till);
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& terminal = dynamic_cast<TUIP3Pankkipaate&>(form);
            Tick(terminal.CBPankkipaate, true);
            terminal.RGComportti->SetItemIndex(1);
            Press(terminal.ButtonOk);
        });
        Choose(till, till.MenuCtrlX);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        const std::string settings = testsupport::ReadAll(IniSettingsPath());
        for (const std::string& line :
             {std::string("PKPAATE=1"), std::string("COMPORT=1"), "COMLAITE=" + terminal_.SlavePath()})
            EXPECT_NE(settings.find(line), std::string::npos) << line << "\n" << settings;
        ASSERT_EQ(till.BtnKuitti->text().toStdString(), "Kuitti tulostuu");

        // The product, its quantity and its price each left with Tab.
        ShowActive(till);
        Type(till.EditTuote, "VA-100");
        Key(Qt::Key_Tab);
        Type(till.NumMaara, "2");
        Key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), till.NumHinta);
        Key(Qt::Key_Tab);
        EXPECT_NE(till.LineText(0).find("Vasara"), std::string::npos) << till.LineText(0);
        EXPECT_DOUBLE_EQ(till.ViewYhteensa->AsFloat(), 40.00);
        testsupport::SaveScreenshot(till, "e2e-till-sale.png");

        till_test::ResultFields approval;
        approval.Cents = 4000;
        approval.ReceiptFlag = '0';
        terminal_.Script(till_test::AcceptedThen(serial_test::Frame(till_test::StatusText('1')) +
                                                 serial_test::Frame(till_test::ResultText(approval))));
        runner.Then([](ui::TForm& form) {
            auto& split = dynamic_cast<TUIP3Kassmaksu&>(form);
            Choose(split, split.maksuPankkikortti);
            Press(split.ButtonOk);
        });
        messages_.Reset();
        Choose(till, till.MenuTaltioi);
        Settle();
        ASSERT_EQ(runner.PendingScripts(), 0u);
        EXPECT_TRUE(Texts().empty()) << Texts().front();
        EXPECT_EQ(terminal_.Requests(), std::vector<std::string>{till_test::ExpectedRequest(4000)});
        EXPECT_EQ(till.Till().RowCount(), 1) << "the window is emptied for the next sale";
        CloseChild(kKassamyyntiWindow);

        TDB1AKassmyyn sales(nullptr, true);
        COB1Kassmyyn sale;
        int stored = 0;
        for (sales.KVLTable->First(); !sales.KVLTable->Eof(); sales.KVLTable->Next(), ++stored)
            ASSERT_EQ(sales.ReadCurrent(&sale), 0);
        ASSERT_EQ(stored, 1);
        EXPECT_DOUBLE_EQ(sale.Myyntiyht, 40.00);
        EXPECT_DOUBLE_EQ(sale.Pankkikortti, 40.00);
        EXPECT_DOUBLE_EQ(sale.Kateinen, 0);
        EXPECT_EQ(Number("SELECT COUNT(*) FROM KASSAMAKSUEX WHERE KASSAMYYNID = " +
                         std::to_string(sale.Kasslist) + " AND KORTTINO = '************1111'"),
                  1)
            << "the card row, its number masked";
        EXPECT_TRUE(CDAO3Maksupyynto::BlockingRows().empty()) << "the terminal's request is settled";

        const std::string printed = receiptPrinter_->PathFor("Kassakuitti");
        ASSERT_TRUE(std::filesystem::exists(printed)) << printed;
        std::string receipt;
        for (const std::string& page : report_test::PdfPages(printed)) receipt += page;
        for (const char* shown : {"Vasara", "40,00", "YHTEENSÄ"})
            EXPECT_NE(receipt.find(shown), std::string::npos) << shown << "\n" << receipt;

        EXPECT_EQ(Stock("VA-100"), (std::pair<double, double>{83, 0}))
            << "85 after the invoices, 2 sold at the till";
        EXPECT_EQ(Stock("SA-200"), (std::pair<double, double>{56, 2}))
            << "as the purchase and the offer left it";
        Click("MenuVVaraarvo");
        auto* value = dynamic_cast<TLPxVaraarvo*>(window_->ChildAt(31));
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->TotalNew(), 83 * 8.00 + 56 * 25.00) << "the stock left after the day";
        CloseChild(31);
    }

    // An offer to Kuusamon Kone written, printed to its PDF, and turned into
    // an order from the open offers.
    void OfferPrintedAndTurnedIntoAnOrder() {
        Click("MenuMTarjuusi");
        auto& offer = Opened<TUIE3TarjousE>(94);
        ShowActive(offer);
        Type(offer.EditAsiakasno, std::to_string(CustomerNumber("KUUSAMON KONE OY")));
        Key(Qt::Key_Tab);
        Key(Qt::Key_F2);
        Settle();
        Type(offer.EditRyhma, "TY");
        Type(offer.EditTuotetunnus, "SA-200");
        offer.NumMaara->setFocus();
        Settle();
        Type(offer.NumMaara, "2");
        Key(Qt::Key_Tab);
        testsupport::SaveScreenshot(offer, "e2e-offer.png");
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) { Press(dynamic_cast<TUIP3TulvalTarjous&>(form).BtnTarjous); });
        messages_.Answer(ui::Button::Yes);
        Choose(offer, offer.MenuTSahkoinen);
        Settle();
        ASSERT_EQ(runner.PendingScripts(), 0u);
        std::string printed;
        for (const auto& entry : std::filesystem::directory_iterator(DocumentDir))
            if (entry.path().filename().string().rfind("Tarjous_", 0) == 0)
                printed = DocumentText(entry.path().filename().string());
        EXPECT_NE(printed.find("Kuusamon Kone Oy"), std::string::npos) << printed;
        EXPECT_NE(printed.find("Saha"), std::string::npos) << printed;
        CloseChild(94);

        Click("MenuMTarjavoin");
        auto& offers = Opened<TUIL3TarjousAvoi>(95);
        ShowActive(offers);
        ASSERT_NO_FATAL_FAILURE(MarkRow(*offers.GridForm->DBGrid, "Asiakas", "Kuusamon Kone Oy"));
        messages_.Answer(ui::Button::Yes);
        Choose(offers, offers.MenuTMuodtilaus);
        Settle();
        auto* editor = dynamic_cast<TEPxMyyntilaTarj*>(offers.OrderEditor());
        ASSERT_NE(editor, nullptr) << (Texts().empty() ? "" : Texts().back());
        ShowActive(*editor);
        testsupport::SaveScreenshot(*editor, "e2e-order-from-offer.png");
        messages_.Answer(ui::Button::Yes);
        Key(Qt::Key_F9);
        Settle();
        const int32_t fromOffer = editor->LastSavedList;
        ASSERT_NE(fromOffer, 0) << (Texts().empty() ? "" : Texts().back());
        EXPECT_EQ(PhaseRow(10, fromOffer).Lista, fromOffer);
        EXPECT_EQ(StoredRows(fromOffer), std::vector<std::string>{"SA-200 2"});
        EXPECT_EQ(Stock("SA-200"), (std::pair<double, double>{36, 2})) << "the offer's goods are reserved";
        CloseChild(95);
        PrintFromList<TLPxLahelupa>("MenuMLahetys", 10, fromOffer, &TUIP3TulvalKa::BtnTilvah);
        // The offer and the order of the same row carry the same VAT, worked by
        // hand: 2 x 50,00 = 100,00 with 25,5 % VAT included, VAT 100 x 25,5 /
        // 125,5 = 20,32 and net 79,68, on the row and in the totals.
        const std::string confirmation = Words(DocumentText("Tilvah_" + std::to_string(fromOffer) + ".pdf"));
        for (const std::string& document : {Words(printed), confirmation})
            for (const char* expected :
                 {"Saha 2,00 39,84 79,68 20,32 100,00 25,5", "erittely : 25.5% = 79.68",
                  "Alverittely : 25.5% = 20.32", "Yhteensä ei alv. 79.68 EUR", "Yhteensä alv. 20.32 EUR"})
                EXPECT_NE(document.find(expected), std::string::npos) << expected << "\n" << document;
        EXPECT_NE(Words(printed).find("TARJOUS YHTEENSÄ 100.00"), std::string::npos) << printed;
        EXPECT_NE(confirmation.find("TILAUS YHTEENSÄ 100.00"), std::string::npos) << confirmation;
    }

    struct BankPayment {
        std::string Reference;
        std::string Payer;
        long long Cents;
        std::string ArchiveId;
    };

    // Today's reference-payment (KTL) file as the bank writes it into the
    // account's folder: Windows-1252 records of 90 characters, the batch, its
    // payments and the batch's totals. A payment record: "3", the account, the
    // booking and payment days, the bank's archive id, the reference of 20
    // digits, the payer, the currency (1 euro), the amount in cents, and the
    // correction (0 none), delivery and feedback codes.
    void WriteReferencePaymentFile(const std::vector<BankPayment>& payments) {
        const std::string day = QDate::currentDate().toString("yyMMdd").toStdString();
        const auto digits = [](const std::string& text, size_t width) {
            return std::string(width - std::min(width, text.size()), '0') + text;
        };
        const auto filled = [](const std::string& text, size_t width) {
            return (text + std::string(width, ' ')).substr(0, width);
        };
        std::vector<std::string> records = {filled("0" + day + "0930" + "01" + "123456789" + "1", 90)};
        long long total = 0;
        for (const BankPayment& payment : payments) {
            records.push_back("3" + std::string("12345600000785") + day + day +
                              filled(payment.ArchiveId, 16) + digits(payment.Reference, 20) +
                              filled(payment.Payer, 12) + "1" + " " +
                              digits(std::to_string(payment.Cents), 10) + "0" + "A" + " ");
            total += payment.Cents;
        }
        records.push_back(filled("9" + digits(std::to_string(payments.size()), 6) +
                                     digits(std::to_string(total), 11) + digits("0", 6) + digits("0", 11),
                                 90));
        std::filesystem::create_directories(root_.File(kBankFolder));
        std::ofstream file(root_.File(kBankFolder) + "/" + kReferencePaymentFile, std::ios::binary);
        for (const std::string& record : records) {
            ASSERT_EQ(record.size(), 90u) << record;
            file << record << "\r\n";
        }
    }

    static std::string Reference(const MyynkeytRec& row) {
        std::string reference(row.Pankkiviite, strnlen(row.Pankkiviite, sizeof row.Pankkiviite));
        reference.erase(reference.find_last_not_of(' ') + 1);
        return reference;
    }

    std::string BalanceQuery(const std::string& customerKey) {
        return "SELECT SALDO FROM SIDOSDET WHERE SIDOSID = " +
               std::to_string(
                   int32_t(Number("SELECT SIDOSID FROM ASIAKAS WHERE AAKKOSID = '" + customerKey + "'")));
    }

    // The bank's file read in "Myyntilaskun suoritus", the account offered
    // ticked; the messages the reading gave, answered as given.
    std::vector<std::string> ReadTheBankFile(TLPxMyynmaks& payments,
                                             std::initializer_list<ui::Button> answers = {}) {
        ui::ScriptedDialogRunner runner;
        runner.Then([](ui::TForm& form) {
            auto& accounts = dynamic_cast<TUIP3KtllukuVal&>(form);
            EXPECT_TRUE(accounts.CBTili1->Checked()) << "the account with a file is offered";
            Press(accounts.ButtonOk);
        });
        messages_.Reset();
        for (const ui::Button answer : answers) messages_.Answer(answer);
        Choose(payments, payments.MenuMKtl);
        Settle();
        EXPECT_EQ(runner.PendingScripts(), 0u);
        EXPECT_EQ(messages_.PendingAnswers(), 0u);
        return Texts();
    }

    // Pajala pays its invoice and Rovaniemen Puu 25,00 of its 102,55: the
    // bank's file read in "Myyntilaskun suoritus" and the batch posted. Pajala's
    // invoice moves to the paid ones and its balance is left at zero; the other
    // stays open with 77,55 to pay. The same file read again enters nothing and
    // says that both payments were read before. The payments list shows the
    // vouchers and the receivables what is left.
    void IncomingPaymentsFromTheBankFile() {
        const MyynkeytRec open = PhaseRow(200, order_);
        ASSERT_EQ(+open.Lista, order_) << "the invoice waits for its payment";
        const MyynkeytRec partly = PhaseRow(200, discounted_);
        ASSERT_EQ(+partly.Lista, discounted_) << "the invoice waits for its payment";
        const std::string balance = BalanceQuery("PAJALA OY");
        const std::string partlyBalance = BalanceQuery("ROVANIEMEN PUU OY");
        EXPECT_DOUBLE_EQ(Number(balance), 400.00) << "the invoice is on the customer's balance";
        EXPECT_DOUBLE_EQ(Number(partlyBalance), 102.55) << "the invoice is on the customer's balance";
        ASSERT_NO_FATAL_FAILURE(
            WriteReferencePaymentFile({{Reference(open), "PAJALA OY", 40000, "2406ARCH00000001"},
                                       {Reference(partly), "ROVANIEMEN P", 2500, "2406ARCH00000002"}}));

        Click("MenuRSuoritus");
        auto& payments = Opened<TLPxMyynmaks>(TLPxMyynmaks::kWindowId);
        ShowActive(payments);
        // The part payment is no cash discount: the rest, 102,55 - 25,00, stays open.
        std::vector<std::string> said = ReadTheBankFile(payments, {ui::Button::No, ui::Button::Yes});
        EXPECT_EQ(said, (std::vector<std::string>{
                            "Asiakas suorittanut\n77,55\nliian vähän\nHyväksytäänkö kassa-alennus ?",
                            "Lasku jää avoimeksi summalle\n77,55\nJää avoikmeksi ?"}));
        EXPECT_DOUBLE_EQ(payments.ViewYhteensa->AsFloat(), 425.00) << "the batch holds both payments";
        testsupport::SaveScreenshot(payments, "e2e-incoming-payments.png");
        messages_.Reset();
        Choose(payments, payments.MenuTMaksata);
        Settle();
        EXPECT_TRUE(Texts().empty()) << Texts().front();
        EXPECT_DOUBLE_EQ(payments.ViewYhteensa->AsFloat(), 0) << "the batch is posted";

        said = ReadTheBankFile(payments);
        EXPECT_EQ(said, std::vector<std::string>{
                            "KTL-tiedoston " + root_.File(kBankFolder) + "/" + kReferencePaymentFile +
                            " maksuista 2 oli jo luettu aiemmin, niitä ei kirjattu uudelleen"});
        EXPECT_DOUBLE_EQ(payments.ViewYhteensa->AsFloat(), 0) << "nothing entered again";
        EXPECT_TRUE(ShownRows(*payments.GridForm).empty()) << "the payments list shows none";
        CloseChild(TLPxMyynmaks::kWindowId);

        EXPECT_EQ(PhaseRow(200, order_).Lista, 0) << "no longer open";
        EXPECT_EQ(PhaseRow(210, order_).Lista, order_) << "among the paid invoices";
        EXPECT_EQ(PhaseRow(200, discounted_).Lista, discounted_) << "partly paid, still open";
        {
            TDB1AMyyntila headers(nullptr, true);
            ASSERT_TRUE(headers.Locate("Myyntilista", order_));
            EXPECT_EQ(headers.GetInt("Tila"), 210);
        }
        EXPECT_DOUBLE_EQ(Number(balance), 0) << "the customer owes nothing";
        EXPECT_NEAR(Number(partlyBalance), 77.55, 0.001) << "102,55 less 25,00";

        // The posted payments: vouchers of this year, each invoice and its sum, once.
        {
            TDB1AMyynsuor posted(nullptr, true);
            std::vector<std::string> rows;
            for (posted.KVLTable->First(); !posted.KVLTable->Eof(); posted.KVLTable->Next()) {
                const int32_t voucher = posted.GetInt("Tosite");
                EXPECT_EQ(voucher / 1000000, 100 + QDate::currentDate().year() % 1000) << voucher;
                rows.push_back(std::to_string(posted.GetInt("Laskuno")) + " " +
                               QString::number(posted.GetFloat("Maksettu"), 'f', 2).toStdString() + " " +
                               QString::number(posted.GetFloat("Myyntisaatava"), 'f', 2).toStdString());
            }
            std::sort(rows.begin(), rows.end());
            EXPECT_EQ(rows, (std::vector<std::string>{std::to_string(invoice_) + " 400.00 -400.00",
                                                      std::to_string(discountedInvoice_) + " 25.00 -25.00"}));
        }

        const std::string day = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
        const std::vector<std::string> receivables =
            RunReport<TUIR3Myynsaatper>("MenuRMyynsaatper", 77, &TUIR3Myynsaatper::MenuVAikavali);
        EXPECT_EQ(receivables,
                  (std::vector<std::string>{"Rovaniemen Puu Oy|" + std::to_string(discountedInvoice_) + "|" +
                                            day + "|77,55|EUR|"}));
        const std::vector<std::string> list =
            RunReport<TUIR3Myynsuorluet>("MenuRMakssuor", 25, &TUIR3Myynsuorluet::MenuVAikavali);
        // The rows as the grid shows them: the row's number, the invoice, the
        // payer and the booking day, the paid sum, no discounts or interest, and
        // the account paid to; each payment once.
        EXPECT_EQ(list, (std::vector<std::string>{
                            "1|" + std::to_string(invoice_) + "|Pajala Oy|" + day +
                                "|400,00|0,00|0,00|0,00|0,00|0,00||FI2112345600000785|",
                            "2|" + std::to_string(discountedInvoice_) + "|Rovaniemen Puu Oy|" + day +
                                "|25,00|0,00|0,00|0,00|0,00|0,00||FI2112345600000785|"}));
    }

    // The rows a grid shows, each its painted cells joined by "|".
    static std::vector<std::string> ShownRows(ui::TDBGrid& grid) {
        return testsupport::ReadShownGrid(grid).RowTexts();
    }

    static bool AnyRowHas(const std::vector<std::string>& rows, std::initializer_list<const char*> parts) {
        for (const std::string& row : rows) {
            bool all = true;
            for (const char* part : parts) all = all && row.find(part) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    // A report window opened from its menu item, its period (or date) chosen
    // as today through its dialog, and built.
    template <class Report>
    std::vector<std::string> RunReport(const char* item, int slot, ui::TMenuItem* Report::*periodItem,
                                       const std::function<void(Report&)>& before = {}) {
        Click(item);
        Report* report = dynamic_cast<Report*>(window_->ChildAt(slot));
        if (report == nullptr) {
            ADD_FAILURE() << item << " opened no report";
            return {};
        }
        ShowActive(*report);
        ui::ScriptedDialogRunner runner;
        const std::string today = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
        runner.Then([today](ui::TForm& form) {
            if (auto* range = dynamic_cast<TUIP3Aikavali*>(&form)) {
                Type(range->EditAlku, today);
                Type(range->EditLoppu, today);
                Press(range->ButtonOk);
            } else if (auto* day = dynamic_cast<TUIP3Aikapaiva*>(&form)) {
                Type(day->EditPaiva, today);
                Press(day->ButtonOk);
            } else {
                ADD_FAILURE() << "unexpected dialog " << form.Caption();
            }
        });
        if (before) before(*report);
        Choose(*report, report->*periodItem);
        Settle();
        EXPECT_EQ(runner.PendingScripts(), 0u) << item;
        std::vector<std::string> rows = ShownRows(*report->GridForm->DBGrid);
        if (rows.empty()) {
            Choose(*report, report->MenuTMuodosta);
            Settle();
            rows = ShownRows(*report->GridForm->DBGrid);
        }
        testsupport::SaveScreenshot(*report, std::string("e2e-report-") + item + ".png");
        CloseChild(slot);
        return rows;
    }

    // The invoicing report, the receivables at today, the best-selling
    // products and the stock value agree with the invoice and the stock.
    void SalesReceivablesStockAndProductReports() {
        const std::string invoice = std::to_string(invoice_);
        const std::vector<std::string> invoicing =
            RunReport<TUIR3Myynlaskutus>("MenuPMMyyntilaskutus", 45, &TUIR3Myynlaskutus::MenuVAikavali);
        // Net 318,72 and a margin of 138,72 over the goods' cost 10 x 8,00 + 4 x 25,00: 43,5 %.
        EXPECT_TRUE(AnyRowHas(invoicing, {"|Pajala Oy|", "|318,72|", "|138,72|", "|43,5|"}))
            << ::testing::PrintToString(invoicing);

        const std::vector<std::string> receivables =
            RunReport<TUIR3Myynsaatper>("MenuRMyynsaatper", 77, &TUIR3Myynsaatper::MenuVAikavali);
        // Each customer owes its invoice's total, as worked above.
        const std::string day = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
        EXPECT_EQ(receivables, (std::vector<std::string>{
                                   "Pajala Oy|" + std::to_string(invoice_) + "|" + day + "|400,00|EUR|",
                                   "Rovaniemen Puu Oy|" + std::to_string(discountedInvoice_) + "|" + day +
                                       "|102,55|EUR|"}));

        const std::vector<std::string> products =
            RunReport<TUIR3Tuoteparas>("MenuPTParastuote", 51, &TUIR3Tuoteparas::MenuVAikavali);
        // Hammers: 10 to Pajala and 5 to Rovaniemen Puu.
        EXPECT_TRUE(AnyRowHas(products, {"|VA-100|", "|15,00|"})) << ::testing::PrintToString(products);
        EXPECT_TRUE(AnyRowHas(products, {"|SA-200|", "|4,00|"})) << ::testing::PrintToString(products);

        Click("MenuVVaraarvo");
        auto* value = dynamic_cast<TLPxVaraarvo*>(window_->ChildAt(31));
        ASSERT_NE(value, nullptr);
        EXPECT_DOUBLE_EQ(value->TotalNew(), 85 * 8.00 + 36 * 25.00) << "the stock left after the invoices";
        testsupport::SaveScreenshot(*value, "e2e-stock-value.png");
        CloseChild(31);
    }

    // The sales-invoice list of the accounting printouts and its VAT view
    // agree with the invoice.
    void SalesInvoiceListAndVatView() {
        Click("MenuRMyynlask");
        auto& report = Opened<TUIR3Myynlaskluet>(24);
        ShowActive(report);
        ui::ScriptedDialogRunner period;
        period.Then([](ui::TForm& form) {
            auto& dialog = dynamic_cast<TUIP3Aikavali&>(form);
            const std::string today = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
            Type(dialog.EditAlku, today);
            Type(dialog.EditLoppu, today);
            Press(dialog.ButtonOk);
        });
        Choose(report, report.MenuVAikavali);
        ASSERT_EQ(period.PendingScripts(), 0u);
        if (report.Module->Built != 1) Choose(report, report.MenuTMuodosta);
        Settle();
        ASSERT_EQ(report.Module->Built, 1) << (Texts().empty() ? "" : Texts().back());
        const testsupport::ShownGrid shown = testsupport::ReadShownGrid(*report.GridForm->DBGrid);
        // The invoices as worked by hand: Pajala's 400,00 (net 318,72, VAT 81,28)
        // and Rovaniemen Puu's 102,55 (net 81,71, VAT 20,84); together 502,55.
        const std::string day = QDate::currentDate().toString("dd.MM.yyyy").toStdString();
        EXPECT_EQ(shown.RowTexts(),
                  (std::vector<std::string>{
                      std::to_string(invoice_) + "|" + day + "|1|Pajala Oy|400,00|VEL|81,28|318,72|0,00|",
                      std::to_string(discountedInvoice_) + "|" + day +
                          "|3|Rovaniemen Puu Oy|102,55|VEL|20,84|81,71|0,00|"}))
            << ::testing::PrintToString(shown.Titles);
        EXPECT_EQ(shown.FooterOf("Laskusumma"), "502,55");
        testsupport::SaveScreenshot(report, "e2e-sales-invoice-list.png");

        std::vector<std::vector<std::string>> vatRows;
        ui::ScriptedDialogRunner runner;
        runner.Then([&vatRows](ui::TForm& form) {
            auto& view = dynamic_cast<TUIR3Alverit&>(form);
            for (int i = 0; i < view.TopLevelCount(); ++i)
                vatRows.push_back(TKVL3ReportView::Cells(view.TopLevel(i)));
            testsupport::SaveScreenshot(view, "e2e-vat-view.png");
            ShowActive(view);
            Key(Qt::Key_Escape);
            EXPECT_NE(view.ModalResult(), ui::mrNone) << "Esc closes the view";
        });
        Choose(report, report.MenuKAlv);
        ASSERT_EQ(runner.PendingScripts(), 0u);
        using Cells = std::vector<std::string>;
        // One rate: net 318,72 + 81,71 = 400,43, VAT 81,28 + 20,84 = 102,12.
        EXPECT_EQ(vatRows, (std::vector<Cells>{Cells{"Alv 25.5%", "", "", "400.43", "102.12", "502.55"},
                                               Cells{"Yhteensä", "", "", "400.43", "102.12", "502.55"}}));

        // The journal posts each invoice balanced: the receivable debited with
        // what the customer pays, the sales, delivery costs and VAT credited.
        std::vector<std::string> journal;
        runner.Then([&journal](ui::TForm& form) {
            auto& view = dynamic_cast<TKVL3ReportView&>(form);
            std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* row) {
                std::string line;
                for (const std::string& cell : TKVL3ReportView::Cells(row)) line += cell + "|";
                journal.push_back(line);
                for (int i = 0; i < row->childCount(); ++i) walk(row->child(i));
            };
            for (int i = 0; i < view.TopLevelCount(); ++i) walk(view.TopLevel(i));
            testsupport::SaveScreenshot(view, "e2e-journal.png");
            ShowActive(view);
            Key(Qt::Key_Escape);
            EXPECT_NE(view.ModalResult(), ui::mrNone) << "Esc closes the view";
        });
        messages_.Reset();
        Choose(report, report.MenuKPaivakirja);
        ASSERT_EQ(runner.PendingScripts(), 0u) << (Texts().empty() ? "" : Texts().back());
        EXPECT_TRUE(Texts().empty()) << Texts().front();
        // The products' group posts its sales to 3000 and the new company's
        // delivery costs go to 3450; the VAT code has no account yet, so VAT
        // falls on account 0. Each voucher's debits equal its credits, with the
        // sums worked above: Pajala's receivable 400,00 = sales 318,72 + VAT
        // 81,28; Rovaniemen Puu's 102,55 = sales 71,71 + delivery costs 10,00
        // + VAT 18,29 + 2,55.
        const std::string first = std::to_string(invoice_), second = std::to_string(discountedInvoice_);
        EXPECT_EQ(journal, (std::vector<std::string>{
                               first + "|||400.00|400.00|", first + "|0|||81.28|",
                               first + "|1700|Myyntisaamiset|400.00||", first + "|3000|||318.72|",
                               second + "|||102.55|102.55|", second + "|0|||20.84|",
                               second + "|1700|Myyntisaamiset|102.55||", second + "|3000|||71.71|",
                               second + "|3450|||10.00|", "Yhteensä|||502.55|502.55|"}));
        CloseChild(24);
    }

    serial_test::PtySimulator terminal_;
    report::FilePrinter* receiptPrinter_ = nullptr;
    struct KeptSettings {
        bool terminalInUse = false;
        int16_t terminalPort = 0;
        std::string terminalDevice;
        int16_t terminalSilence = 180;
        std::string receiptPrinter;
        bool receiptsOn = true;
    } kept_;
};

#define STEP(call)                                         \
    do {                                                   \
        SCOPED_TRACE(#call);                               \
        ASSERT_NO_FATAL_FAILURE(call);                     \
        ASSERT_FALSE(HasFailure()) << "stopped at " #call; \
    } while (false)

// A new company's first entry may be a supplier: its register asks the key and
// number itself, with no customer window opened before.
TEST_F(WholeTrade, ASupplierIsSavedAsTheNewCompanysFirstEntry) {
    STEP(MakeCompanyAsTheRunScriptDoes());
    STEP(AddASupplier());
}

TEST_F(WholeTrade, OneCompanysTradeRunsThroughTheProgramsWindows) {
    STEP(MakeCompanyAsTheRunScriptDoes());
    STEP(EnterCompanyDataAndBankAccount());
    STEP(AddAVatCode());
    STEP(AddStaffAndASeller());
    STEP(TheSellerIsRefusedTheHigherLevels());
    STEP(AddAPaymentTerm());
    STEP(AddASupplier());
    STEP(AddCustomers());
    STEP(AddProductsWithStock());
    STEP(OrderForPajala());
    STEP(DeliverTheOrder());
    STEP(InvoiceTheOrder());
    STEP(InvoiceWithDeliveryCostsAndADiscount());
    STEP(SalesInvoiceListAndVatView());
    STEP(SalesReceivablesStockAndProductReports());
    STEP(IncomingPaymentsFromTheBankFile());
    STEP(OfferPrintedAndTurnedIntoAnOrder());
    STEP(PurchaseOrderReceivedIntoStock());
    STEP(TillSalePaidByCard());
}

}  // namespace
}  // namespace e2etest
