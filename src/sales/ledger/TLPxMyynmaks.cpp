/*
 * Lists customer payments beside a read-only detail panel, and adds, edits, deletes and prints
 * them. The modal payment form talks to this window through two messages: one asks whether the
 * invoice already has a payment waiting, the other asks for the payment to be stored. Storing a
 * new payment runs the inherited save inside a transaction, and FillRowFromEditForm supplies the
 * row; a payment read from a bank file is entered in an archive in the same transaction. While the
 * form is open, paymentForm_ is set, and several methods test it. Table events keep the detail
 * panel on the current row.
 */
#include "sales/ledger/TLPxMyynmaks.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/CDAO3Numesarj.h"
#include "forms/ListCommands.h"
#include "forms/TKVL4Search.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/PackedText.h"
#include "paradox/TDB1AMaksarki.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/TTable.h"
#include "platform/ui/Controls.h"
#include "platform/vcl/TField.h"
#include "platform/vcl/TFieldDefs.h"
#include "platform/vcl/TFields.h"
#include "platform/vcl/TStringField.h"
#include "reportframework/TUIQ3Myynmaks.h"

namespace tlpxmyynmaks {

// Used both to cut the IBAN and to size the calculated Tilino field, so the shortened text fits
// the field.
constexpr int kAccountTextLength = 18;
constexpr int kSearchLength = 6;
constexpr int kBottomPanelHeight = 34;
constexpr int kSplitMargin = 12;
constexpr int kGridPaneWidth = 600;
constexpr int kGridPaneMinimum = 320;
constexpr int kDetailFieldWidth = 100;
constexpr int kAlreadyPendingError = 32;

std::string AccountText(int pankkitili) {
    // Only the low byte selects the account: 0x0105 gives 5 and so "Luottotappiot". Values below
    // kBankAccountCount are bank accounts shown by IBAN, and a value without a case gives an empty
    // text.
    const int kind = pankkitili & 0xFF;
    if (kind < kBankAccountCount) return BankIban(int16_t(kind)).substr(0, kAccountTextLength);
    switch (kind) {
        case 4:
            return "Kassa";
        case 5:
            return "Luottotappiot";
        case 6:
            return "Muu kirjaustili";
        default:
            return "";
    }
}

bool IsZeroCents(double value) {
    // Half a cent or less in either direction counts as zero: 0.004 becomes 0.4 and passes, while
    // -0.006 becomes 0.6 and does not. This absorbs the small remainders of floating-point sums.
    return std::fabs(value * 100.0) <= 0.5;
}

ui::TEntryField* AddView(QWidget* parent, QGridLayout* grid, int row, const std::string& label,
                         ui::TEntryDataType type) {
    // The field takes no focus and no input, as it merely mirrors the current row. The parent
    // widget owns both the field and its label.
    auto* field = new ui::TEntryField(parent, type, nullptr);
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
    field->setMinimumWidth(kDetailFieldWidth);
    grid->addWidget(new ui::TLabel(parent, label), row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace tlpxmyynmaks

TLPxMyynmaks::TLPxMyynmaks(ui::TForm* owner, TKVL1Database* module)
    : TKVLPXSplit(owner, kWindowId, module, SalesAlias) {
    SetCaption("Maksusuoritukset myyntireskontraan");
    TableForm->SetTableName("Laskmaks");
    NameWord = "Maksusuoritus";
    GridForm->AddColumn("Tosite", "Tosite", 60, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Asiakasnimi", "Asiakas", 160);
    GridForm->AddColumn("Laskuno", "Laskuno", 70, vcl::TAlignment::taRightJustify);
    GridForm->AddColumn("Laskusumma", "Laskusumma", 80, vcl::TAlignment::taRightJustify).DisplayFormat =
        "0.00";
    GridForm->AddColumn("Kirjauspaiva", "Kirjauspäivä", 80);
    GridForm->AddColumn("Maksettu", "Maksettu", 80, vcl::TAlignment::taRightJustify).DisplayFormat = "0.00";
    GridForm->AddColumn("Kassaalen", "Kassa-alen.", 70, vcl::TAlignment::taRightJustify).DisplayFormat =
        "0.00";
    GridForm->AddColumn("Avoimena", "Avoimena", 70, vcl::TAlignment::taRightJustify).DisplayFormat = "0.00";
    GridForm->AddColumn("Tilino", "Pankkitili", 140);
    // These three columns are remembered because MenuTTulostaClick hides them for the printout and
    // shows them again afterwards.
    unprinted_.push_back(&GridForm->AddColumn("Pankkiviite", "Pankkiviite", 140));
    unprinted_.push_back(
        &GridForm->AddColumn("Korkosumma", "Korkosumma", 70, vcl::TAlignment::taRightJustify));
    unprinted_.push_back(&GridForm->AddColumn("Erotus", "Maksuerotus", 70, vcl::TAlignment::taRightJustify));
    // Starts at 1 because the first remembered column is the bank reference, which is text and
    // takes no number format.
    for (size_t i = 1; i < unprinted_.size(); ++i) unprinted_[i]->DisplayFormat = "0.00";
    GridForm->LayoutChanged();
    BuildDetailPanel();

    MenuTMaksata = MenuTiedosto->Add("&Maksata laskut", QKeySequence(Qt::Key_F2));
    MenuMKtl = MenuMuokkaa->Add("Lue &KTL-tiedosto");
    MenuMPaytrail = MenuMuokkaa->Add("Lue &Paytrail-tiedosto");
    MenuTMaksata->OnClick = [this](QObject* s) { MenuTMaksataClick(s); };
    MenuMKtl->OnClick = [this](QObject* s) { MenuMKtlClick(s); };
    MenuMPaytrail->OnClick = [this](QObject* s) { MenuMPaytrailClick(s); };
    ToolBarForm->SetButtonVisible(TBCustom1, true);
    TBCustom1->setText("Maksata laskut");
    TBCustom1->setToolTip("Maksata laskut");
    TBCustom1->OnClick = [this](QObject* s) { MenuTMaksataClick(s); };
    // A Result of 1 tells the form that it may not go on with this invoice; HasPendingPayment also
    // answers 1 when it cannot tell.
    HandleMessage(kMsgPaymentPending, [this](ui::TMessage& m) { m.Result = HasPendingPayment(); });
    HandleMessage(kMsgPaymentStore, [this](ui::TMessage& m) { StoreNewPayment(m); });
    // The grid follows its pane, which the layout sizes after the window has been resized.
    GridForm->parentWidget()->installEventFilter(this);
    TableForm->AfterScroll = [this](vcl::TDataSet*) { ShowCurrentRow(); };
    // Saving a row does not have to move the cursor, so AfterScroll alone could leave old values
    // in the detail panel.
    TableForm->AfterPost = [this](vcl::TDataSet*) { ShowCurrentRow(); };
    resize(1150, 520);
}

TLPxMyynmaks::~TLPxMyynmaks() {
    // The form was created with this window as its owner, so it goes first, while the table is
    // still in place. The table events are then detached because their handlers capture this.
    paymentForm_.reset();
    TableForm->AfterScroll = nullptr;
    TableForm->AfterPost = nullptr;
}

void TLPxMyynmaks::BuildDetailPanel() {
    using tlpxmyynmaks::AddView;
    using ui::TEntryDataType;
    // The upper fields are filled by ShowCurrentRow, whereas the total at the bottom is filled by
    // UpdateTotals and covers the whole list. The widgets belong to SecondPane and are destroyed
    // with it.
    auto* layout = new QVBoxLayout(SecondPane);
    auto* details = new QWidget(SecondPane);
    auto* grid = new QGridLayout(details);
    ViewKassapaiva = AddView(details, grid, 0, "Kassapäivä", TEntryDataType::Date);
    ViewNettopaiva = AddView(details, grid, 1, "Nettopäivä", TEntryDataType::Date);
    ViewKirjauspaiva = AddView(details, grid, 2, "Kirjauspäivä", TEntryDataType::Date);
    ViewLaskusumma = AddView(details, grid, 3, "Laskusumma", TEntryDataType::Numeric);
    ViewMaksettu = AddView(details, grid, 4, "Maksettu", TEntryDataType::Numeric);
    ViewAvoimena = AddView(details, grid, 5, "Lasku avoimeksi", TEntryDataType::Numeric);
    ViewErotus = AddView(details, grid, 6, "Maksuerotus", TEntryDataType::Numeric);
    ViewKorkosumma = AddView(details, grid, 7, "Korkosumma", TEntryDataType::Numeric);
    ViewKassaalen = AddView(details, grid, 8, "Kassa-alennus", TEntryDataType::Numeric);
    for (ui::TEntryField* f :
         {ViewLaskusumma, ViewMaksettu, ViewAvoimena, ViewErotus, ViewKorkosumma, ViewKassaalen})
        f->SetPictureMask("#########.##");
    layout->addWidget(details);
    layout->addStretch();
    auto* bottom = new QWidget(SecondPane);
    auto* row = new QHBoxLayout(bottom);
    row->addWidget(new ui::TLabel(bottom, "Maksettu yhteensä"));
    ViewYhteensa = new ui::TEntryField(bottom, TEntryDataType::Numeric, nullptr);
    ViewYhteensa->SetPictureMask("##########.##");
    ViewYhteensa->setReadOnly(true);
    ViewYhteensa->setFocusPolicy(Qt::NoFocus);
    ViewYhteensa->setMinimumWidth(tlpxmyynmaks::kDetailFieldWidth);
    row->addWidget(ViewYhteensa);
    LblValuutta = new ui::TLabel(bottom, "EUR");
    row->addWidget(LblValuutta);
    layout->addWidget(bottom);
}

void TLPxMyynmaks::PrepareTable(const std::string& databaseName) {
    TKVL1Database* module = DatabaseModule != nullptr ? DatabaseModule : DataModule();
    // Session and database must be set before the field definitions are updated, because the
    // definitions are read from the table found there.
    TableForm->SetSessionName(module->Session().SessionName());
    if (!databaseName.empty()) TableForm->SetDatabaseName(databaseName);
    auto& defs = TableForm->FieldDefs();
    defs.Update();
    // Once a dataset has a field created by hand, it no longer creates the others itself when it
    // opens. Adding the calculated Tilino therefore requires a field for each column of the table
    // first.
    for (int i = 0; i < defs.Count(); ++i) defs.Items(i)->CreateField(TableForm.get());
    vcl::AddField<vcl::TStringField>(*TableForm, "Tilino", vcl::fkCalculated)
        ->SetSize(tlpxmyynmaks::kAccountTextLength);
    // Tilino is not stored; its text is worked out from Pankkitili whenever the dataset calculates
    // its fields.
    TableForm->OnCalcFields = [](vcl::TDataSet* data) {
        data->FieldByName("Tilino")->SetAsString(
            tlpxmyynmaks::AccountText(data->FieldByName("Pankkitili")->AsInteger()));
    };
}

void TLPxMyynmaks::FormCreate() {
    TKVLPXSplit::FormCreate();
    // The grid's pane opens wide enough for the columns the detail panel does not show.
    GridForm->parentWidget()->setMinimumWidth(tlpxmyynmaks::kGridPaneMinimum);
    // A natural grid width of 500 gives a pane of 512, while 700 would give 712 and is held at
    // 600. The detail panel gets the rest of the window, at least 1, since a splitter hides a pane
    // of size 0.
    const int gridPane =
        std::min(NaturalGridWidth + tlpxmyynmaks::kSplitMargin, tlpxmyynmaks::kGridPaneWidth);
    SplitForm->setSizes({gridPane, std::max(1, Width() - gridPane)});
    FormResize();
    ShowCurrentRow();
}

void TLPxMyynmaks::FormResize() {
    TKVLPXSplit::FormResize();
    // Resize events can arrive before the grid's natural width is known, because the event filter
    // is installed in the constructor.
    if (NaturalGridWidth == 0) return;
    // Leaves room under the grid for the margin and the bottom panel: a splitter 400 high gives a
    // grid of 400 - 12 - 34 = 354. In a very low window the height stops at 0 instead of going
    // negative.
    GridForm->resize(GridForm->width(), std::max(0, SplitForm->height() - tlpxmyynmaks::kSplitMargin -
                                                        tlpxmyynmaks::kBottomPanelHeight));
}

bool TLPxMyynmaks::eventFilter(QObject* watched, QEvent* event) {
    // The event is acted on but not consumed; the base class still receives it.
    if (watched == GridForm->parentWidget() && event->type() == QEvent::Resize) FormResize();
    return TKVLPXSplit::eventFilter(watched, event);
}

void TLPxMyynmaks::ShowCurrentRow() {
    // With a closed or empty table the fields are not read, and the panel is filled with zeros.
    // That way the values of a deleted last row do not linger.
    const bool empty = !TableForm->Active() || TableForm->IsEmpty();
    const auto number = [&](const char* field) {
        return empty ? 0.0 : TableForm->FieldByName(field)->AsFloat();
    };
    const auto day = [&](const char* field) {
        vcl::TField* f = empty ? nullptr : TableForm->FieldByName(field);
        // Cuts off the time of day, so 45000.75 becomes 45000. A null date is passed on as 0.
        return f == nullptr || f->IsNull() ? 0.0 : std::trunc(f->AsDateTime());
    };
    ViewKassapaiva->SetAsDateTime(day("Kassapaiva"));
    ViewNettopaiva->SetAsDateTime(day("Nettopaiva"));
    ViewKirjauspaiva->SetAsDateTime(day("Kirjauspaiva"));
    ViewLaskusumma->SetAsFloat(number("Laskusumma"));
    ViewMaksettu->SetAsFloat(number("Maksettu"));
    ViewAvoimena->SetAsFloat(number("Avoimena"));
    ViewErotus->SetAsFloat(number("Erotus"));
    ViewKorkosumma->SetAsFloat(number("Korkosumma"));
    ViewKassaalen->SetAsFloat(number("Kassaalen"));
    // An open amount or a payment difference stands out in red, while zero fades into the window
    // background. The test works in cents, so a remainder of 0.004 does not turn the field red.
    for (ui::TEntryField* f : {ViewAvoimena, ViewErotus}) {
        const bool zero = tlpxmyynmaks::IsZeroCents(f->AsFloat());
        QPalette palette = f->palette();
        palette.setColor(QPalette::Base, zero ? palette.color(QPalette::Window) : QColor(Qt::red));
        palette.setColor(QPalette::Text, zero ? QColor(Qt::gray) : QColor(Qt::black));
        f->setPalette(palette);
    }
}

void TLPxMyynmaks::UpdateTotals() {
    double total = 0;
    if (!ListIsEmpty(TableForm.get())) {
        WithBookmark(0);
        try {
            // Each payment is rounded before it is added, so the total agrees with the two-decimal
            // amounts in the grid. Two payments of 10.004 give 20.00; rounding the sum alone would
            // give 20.01.
            for (TableForm->First(); !TableForm->Eof(); TableForm->Next())
                total += RoundTo(TableForm->FieldByName("Maksettu")->AsFloat(), 2);
        } catch (const std::exception&) {
            // The bookmark call has to be matched before the exception leaves, or the list would
            // stay in the state set up for the walk.
            WithBookmark(1);
            throw;
        }
        WithBookmark(1);
    }
    ViewYhteensa->SetAsFloat(RoundTo(total, 2));
}

// ---------------------------------------------------------------------------
// The payment form.

void TLPxMyynmaks::OpenRow(uint8_t newPayment) {
    // ShowModal below does not return until the form is closed, and messages keep arriving
    // meanwhile. A set paymentForm_ means that a form is already open, so a second call does
    // nothing.
    if (paymentForm_ != nullptr) return;
    if (newPayment == 0 && ListIsEmpty(TableForm.get())) return;
    kept_ = LaskmaksRecord{};
    paymentForm_ = std::make_unique<TEPxMyynmaks>(this, newPayment);
    int result = 0;
    if (newPayment == 1)
        paymentForm_->UpdateCaption();
    else
        result = ShowRowInEditForm();
    // If the row could not be read the form is not shown, but the cleanup below still runs. Any
    // unfinished edit is cancelled there before the form is destroyed and the table reopened.
    if (result == 0) paymentForm_->ShowModal();
    CancelPendingEdit(TableForm.get());
    paymentForm_.reset();
    ReopenIfIdle();
    UpdateMenus();
    UpdateTotals();
}

int TLPxMyynmaks::ShowRowInEditForm() {
    if (paymentForm_ == nullptr) return 1;
    TDB1ALaskmaks frame(TableForm.get());
    LaskmaksRecord payment{};
    if (frame.ReadRec(payment, 1) != 0) return 1;
    paymentForm_->ShowPayment(payment);
    kept_ = payment;
    paymentForm_->ResetPayment(0);
    // Comes after the fields have been filled, so that loading the payment does not count as a
    // change made by the user.
    paymentForm_->ClearModified();
    paymentForm_->UpdateCaption();
    return 0;
}

// Returns 0 when the row was written and 1 when it was refused. The checks for a new payment come
// before the write, so a refusal there leaves the table row untouched.
int TLPxMyynmaks::FillRowFromEditForm() {
    if (paymentForm_ == nullptr) return 1;
    const bool adding = IsAdding();
    // Checked again under the store's transaction: another workstation may have
    // stored a payment of the same invoice since the form asked.
    if (adding && HasPendingPayment() != 0) {
        ShowError(tlpxmyynmaks::kAlreadyPendingError, "");
        return 1;
    }
    // archive_ is set only while StoreNewPayment saves a payment that came with an import id. An
    // id already in the archive means that this payment was stored before; archiveRefused_ sets
    // this refusal apart from the other failures, which also return 1.
    if (adding && archive_ != nullptr && archive_->Known(importArchiveId_)) {
        archiveRefused_ = true;
        return 1;
    }
    LaskmaksRecord payment{};
    if (paymentForm_->ReadPayment(payment) != 0) return 1;
    TDB1ALaskmaks frame(TableForm.get());
    if (frame.WriteRec(payment, 3) != 0) return 1;
    // Entered only after the row has been written, under its voucher number, which
    // MenuMPoistaClick later uses to remove the entry again.
    if (adding && archive_ != nullptr) archive_->Add(importArchiveId_, payment.Tosite);
    return 0;
}

void TLPxMyynmaks::StoreNewPayment(ui::TMessage& message) {
    // A change to an existing payment needs neither a new voucher number nor an archive entry, so
    // it goes straight to the inherited save.
    if (!IsAdding()) {
        OnSaveRequest(message);
        return;
    }
    if (paymentForm_ == nullptr) {
        message.Result = 1;
        return;
    }
    std::string failure;
    try {
        std::unique_ptr<TDB1AMaksarki> archive;
        std::vector<legacydb::TTable*> tables{TableForm.get()};
        // A payment typed in by hand has no import id, so the archive table is not opened or
        // locked for it.
        if (!importArchiveId_.empty()) {
            archive = std::make_unique<TDB1AMaksarki>(*TableForm);
            tables.push_back(archive->KVLTable);
        }
        // The transaction holds the tables' transaction locks, which every other
        // workstation's store waits for.
        // The voucher number too is taken inside it: a store that fails gives it back.
        LegacyTransaction transaction(tables, {kSeriesTable});
        message.Result = paymentForm_->TakeVoucher(*transaction.Database());
        if (message.Result == 0) {
            // Lends the archive to FillRowFromEditForm for the length of the save. The pointer is
            // cleared on the exception path as well, since the archive object ends with the try
            // block.
            archive_ = archive.get();
            OnSaveRequest(message);
            archive_ = nullptr;
        }
        // A refused save leaves the block without a commit and is rolled back. The transaction is
        // declared after the archive, so it is destroyed first, while the archive's table still
        // exists.
        if (message.Result == 0) transaction.Commit();
    } catch (const std::exception& error) {
        archive_ = nullptr;
        failure = error.what();
        message.Result = 1;
    }
    if (message.Result == 0) return;
    // Tells the form that its payment was not stored, before the list is refreshed.
    paymentForm_->StoreRolledBack();
    // A row the rollback took back must not stay in the list.
    try {
        CancelPendingEdit(TableForm.get());
        TableForm->Refresh();
    } catch (const std::exception&) {
        // The list shows what the engine has at its next refresh.
    }
    // Only an exception is reported here. A refusal without one leaves failure empty, as with a
    // pending payment, for which FillRowFromEditForm has already shown its error.
    if (!failure.empty()) ShowError(0, "Maksua ei voitu tallentaa: " + failure);
}

void TLPxMyynmaks::MenuMPoistaClick(QObject*) {
    DeletedFlag = 0;
    if (!ListIsEmpty(TableForm.get()) && ShowWarning(kWarningDelete, NameWord) == IDYES) {
        // Cleared first, so that the check passed to RunConfirmedDelete sees errors of this
        // deletion and not one left from earlier.
        ErrorShown = 0;
        const int result = RunConfirmedDelete(
            *TableForm, [this] { return ErrorShown != 0; },
            [this] {
                // A payment read from a bank file can be read again once it is gone.
                const int32_t voucher = TableForm->FieldByName("Tosite")->AsInteger();
                TDB1AMaksarki archive(*TableForm);
                // Archive entry and payment go together or not at all. If the payment went alone,
                // the entry would make a later import of the same payment be refused.
                LegacyTransaction transaction({TableForm.get(), archive.KVLTable});
                archive.ForgetVoucher(voucher);
                // The voucher number was read beforehand, because after Delete the cursor stands
                // on another row.
                TableForm->Delete();
                transaction.Commit();
                return 0;
            });
        DeletedFlag = result == 0 ? 1 : 0;
    }
    UpdateMenus();
    UpdateTotals();
}

bool TLPxMyynmaks::IsAdding() {
    return paymentForm_ != nullptr && paymentForm_->IsNewPayment();
}

void TLPxMyynmaks::PrepareNextNew() {
    if (paymentForm_ != nullptr) paymentForm_->PrepareNew();
}

void TLPxMyynmaks::AfterSave() {
    if (paymentForm_ != nullptr) paymentForm_->FocusFirstField();
    UpdateTotals();
}

int TLPxMyynmaks::HasPendingPayment() {
    // Any doubt counts as pending: without a form, without an invoice number or after a read error
    // the answer is 1, so the payment is held back rather than entered twice.
    if (paymentForm_ == nullptr || paymentForm_->InvoiceNumber() == 0) return 1;
    try {
        // A frame of its own, so the list keeps its row.
        TDB1ALaskmaks pending(DatabaseModule, false);
        // Session, database and table name are copied from the list, so the second cursor searches
        // the same table.
        pending.KVLTable->SetSessionName(TableForm->SessionName());
        pending.KVLTable->SetDatabaseName(TableForm->DatabaseName());
        pending.KVLTable->SetTableName(TableForm->TableName());
        pending.KVLTable->Open();
        return pending.Locate("Laskuno", paymentForm_->InvoiceNumber()) ? 1 : 0;
    } catch (const std::exception&) {
        return 1;
    }
}

void TLPxMyynmaks::SearchByNumber() {
    std::string text = SearchChar;
    SearchChar.clear();
    TKVL4Search dialog(this, 0, text, tlpxmyynmaks::kSearchLength, "Anna laskuno", "Haetaan laskunumero");
    if (dialog.ShowModal() != ui::mrOk || text.empty()) return;
    // An empty list and a missing invoice number end in the same error. The text is read as an
    // integer, so leading zeros do not matter.
    if (ListIsEmpty(TableForm.get()) || !LocateValue("Laskuno", vcl::Variant(std::atoi(text.c_str()))))
        ShowError(10, "");
}

void TLPxMyynmaks::MenuTTulostaClick(QObject* sender) {
    if (ListIsEmpty(TableForm.get())) return;
    SRAPTULAsetus settings;
    // The sender decides the mode: the print menu item asks for the print dialog, the preview item
    // shows the report on screen, and other callers print without asking for the dialog.
    settings.PrintDialog = sender != nullptr && sender == MenuTTulosta->Action();
    settings.Title = Caption();
    WithBookmark(0);
    // The report is given the grid itself, so the columns are hidden there before it is built.
    for (ui::TColumn* column : unprinted_) column->Visible = false;
    GridForm->LayoutChanged();
    try {
        TUIQ3Myynmaks print(this, *TableForm, *GridForm, settings);
        if (sender != nullptr && sender == MenuTEsikatselu->Action())
            print.QuickRep().Preview();
        else
            print.QuickRep().Print();
    } catch (const std::exception& error) {
        ShowError(0, error.what());
    }
    // The handler above reports the error without rethrowing it, so the columns and the list
    // position are restored after a failed printout too.
    for (ui::TColumn* column : unprinted_) column->Visible = true;
    GridForm->LayoutChanged();
    WithBookmark(1);
}
