/*
 * Outputs one sales document as paper copies, a preview or a file. Run drives it: invoices and
 * reminders first get a fresh payment term, a reminder also adjusts the order's total, then
 * Prepare lays out the form and sets Copies, and the mode picks the output. For an e-invoice
 * customer the e-invoice is written between layout and output. The steps share Form, Copies and
 * the order, so their sequence matters.
 */
#include "printing/CUIQ2Myyntulo.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "data/CF4DBReadKey.h"
#include "forms/DocumentFile.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "platform/vcl/SysUtils.h"
#include "sales/BC1Myyntila.h"

namespace cuiq2myyntulo {
namespace {

// What each document kind uses: its entry on the print form, printer, copies
// setting, file prefix and title word.
struct MyyntuloKind {
    int32_t kind;
    void (TUIQ3Myyntulo::*entry)();
    // A pointer, so the printer name is read when a document is printed and not when the table is
    // built.
    const std::string* printer;
    int copiesLayout;  // PrintLayouts index; -1 always one copy
    const char* filePrefix;
    const char* titleWord;
};

// A reminder uses the same entry and printer as an invoice; what differs is set on the form by
// PrepareReminder.
const MyyntuloKind kMyyntuloKinds[] = {
    {kMyyntuloDeliveryNote, &TUIQ3Myyntulo::PrintDeliveryNote, &DeliveryNotePrinter, plDeliveryNote,
     "Lähete_", "Lähete "},
    {kMyyntuloInvoice, &TUIQ3Myyntulo::PrintInvoice, &InvoicePrinter, plInvoice, "Lasku_", "Lasku "},
    {kMyyntuloCashInvoice, &TUIQ3Myyntulo::PrintCashInvoice, &InvoicePrinter, plCashInvoice, "Kätlasku_",
     "Käteislasku "},
    {kMyyntuloConfirmation, &TUIQ3Myyntulo::PrintOrderConfirmation, &ConfirmationPrinter, plConfirmation,
     "Tilvah_", "Tilausvahvistus "},
    {kMyyntuloWorkOrder, &TUIQ3Myyntulo::PrintWorkOrder, &WorkOrderPrinter, plWorkOrder, "Työ_",
     "Työmääräin "},
    {kMyyntuloReminder, &TUIQ3Myyntulo::PrintInvoice, &InvoicePrinter, -1, "Muistutuslasku_",
     "Muistutuslasku "},
};

// Null for an unknown kind. Run tests for that, while Prepare and ExportDocument dereference the
// result directly and need a kind from the table.
const MyyntuloKind* FindMyyntuloKind(int32_t kind) {
    for (const MyyntuloKind& k : kMyyntuloKinds)
        if (k.kind == kind) return &k;
    return nullptr;
}

// An amount in whole cents, the fraction dropped.
long long MyyntuloCents(double amount) {
    // Both sides of a comparison take these same steps, so equal amounts give equal cents even if
    // the product falls just under a whole number.
    return static_cast<long long>(RoundTo(amount, 2) * 100);
}

std::string UpperAscii(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace
}  // namespace cuiq2myyntulo

using namespace cuiq2myyntulo;

CUIQ2Myyntulo::CUIQ2Myyntulo(ui::TForm* owner, bool rtfLayout, BC1Myyntila* document)
    : Form(std::make_unique<TUIQ3Myyntulo>(owner)), document_(document) {
    // The layout flag is set before the rows are opened. The order is used again by Run, which may
    // change it for a reminder, so it must outlive those calls.
    Form->RtfExport = rtfLayout;
    Form->OpenRows(document_);
}

CUIQ2Myyntulo::~CUIQ2Myyntulo() {
    // The form is destroyed explicitly so that the pending messages are handled after it is gone;
    // left to the member's own destruction, it would still exist then.
    Form.reset();
    ui::ProcessMessages();
}

void CUIQ2Myyntulo::Run(int32_t kind, int32_t mode, int32_t reminderTextChoice) {
    // No caller passes another kind; such a call outputs nothing.
    if (FindMyyntuloKind(kind) == nullptr) return;
    bool copyMark = false;
    if (kind == kMyyntuloInvoice || kind == kMyyntuloReminder) {
        ReloadPaymentTerm();
        // Must come before Prepare: it may change mode, which Prepare uses to choose the printer,
        // and it sets the form's reminder fields and the order's total.
        if (kind == kMyyntuloReminder) PrepareReminder(mode, reminderTextChoice);
        const bool eInvoice = document_->BillingCustomer && document_->BillingCustomer->Verkkolasku;
        Prepare(kind, mode, eInvoice);
        if (eInvoice) {
            WriteEInvoice(reminderTextChoice);
            // The copies are marked when an e-invoice customer's copy count differs from the
            // ordinary invoice count, for example 1 against 2.
            copyMark = EInvoiceCopies != PrintLayouts[plInvoice].Copies;
        }
    } else {
        Prepare(kind, mode, false);
    }
    switch (mode) {
        case kMyyntuloPrint:
            PrintCopies(copyMark);
            break;
        case kMyyntuloPreview:
            PreviewDocument(copyMark);
            break;
        case kMyyntuloElectronic:
            // With no electronic printer named, the document goes to a file; otherwise that
            // printer gets exactly one copy, whatever count Prepare chose.
            if (ElectronicPrinter.empty()) {
                ExportDocument(kind);
            } else {
                Copies = 1;
                PrintCopies(copyMark);
            }
            break;
        default:
            break;
    }
}

void CUIQ2Myyntulo::ReloadPaymentTerm() {
    // The record read is released when this function ends, so its contents are copied into the
    // document's own term.
    std::unique_ptr<DO3Maksehto> term = CF4DBReadUnq::ReadMaksehto(document_->Maksuehto, 1);
    // A missing code was reported by the reader; the document keeps an empty term.
    DO3Maksehto* target = DO3Maksehto::Ensure(document_->PaymentTerm);
    if (term)
        target->Assign(term.get());
    else
        target->Clear();
}

void CUIQ2Myyntulo::PrepareReminder(int32_t& mode, int32_t reminderTextChoice) {
    // mode is a reference to Run's own parameter, so a requested preview is really printed there;
    // the electronic mode stays as it is.
    if (mode == kMyyntuloPreview) mode = kMyyntuloPrint;
    Form->Reminder = true;
    Form->ReminderText = reminderTextChoice;
    BC1Myyntila& d = *document_;
    const double invoiceSum = RoundTo(d.PhaseRecord.Laskusumma, 2);
    const std::string currency = UpperAscii(d.Valuutta);
    if (currency == "EUR") {
        // Compared in cents, so that differences below a cent do not count. With 100.00 invoiced
        // and an order total of 120.00, the total becomes 100.00 and the stored totals are
        // switched off.
        if (MyyntuloCents(invoiceSum) != MyyntuloCents(d.Tilausyht)) {
            d.Tilausyht = invoiceSum;
            Form->StoredTotals = false;
        }
    } else if (currency == "FIM") {
        // The invoiced sum replaces the total without conversion, and the order's currency changes
        // to EUR along with it.
        d.Tilausyht = invoiceSum;
        d.Valuutta = "EUR";
        Form->StoredTotals = false;
    } else if (d.Laskutuskurssi != 0 &&
               MyyntuloCents(invoiceSum) != MyyntuloCents(d.Tilausyht / d.Laskutuskurssi)) {
        // A rate of 0 would divide by zero; such an order keeps its total.
        d.Tilausyht = RoundTo(d.PhaseRecord.Laskusumma * d.Laskutuskurssi, 2);
    }
}

void CUIQ2Myyntulo::Prepare(int32_t kind, int32_t mode, bool eInvoiceCustomer) {
    const MyyntuloKind& k = *FindMyyntuloKind(kind);
    const std::string& printer = mode == kMyyntuloElectronic ? ElectronicPrinter : *k.printer;
    // An empty name leaves the form's current printer selected.
    if (!printer.empty()) Form->Tuloste.SetPrinterIndex(report::Printers::Instance().IndexOf(printer));
    (Form.get()->*k.entry)();
    // The entry runs on both sides of this call because PageCount is known only after a first full
    // preparation; the second run lays the form out with the count in place.
    PreparePages();
    (Form.get()->*k.entry)();
    if (k.copiesLayout < 0)
        Copies = 1;
    else if (kind == kMyyntuloInvoice && eInvoiceCustomer)
        Copies = EInvoiceCopies;
    else
        Copies = PrintLayouts[k.copiesLayout].Copies;
}

void CUIQ2Myyntulo::PreparePages() {
    ui::ProcessMessages();
    Form->PageCount = Form->Tuloste.Prepare();
}

void CUIQ2Myyntulo::PrintCopies(bool copyMark) {
    ui::ProcessMessages();
    for (int32_t i = 0; i < Copies; ++i) {
        // The first copy keeps the bands as prepared unless it is marked. With 3 copies and no
        // mark, only the second and third get this call; with 0 copies nothing is printed.
        if (i > 0 || copyMark) Form->SetOptionalBands(copyMark);
        Form->Tuloste.Print();
    }
    ui::ProcessMessages();
}

void CUIQ2Myyntulo::PreviewDocument(bool copyMark) {
    if (copyMark) Form->SetOptionalBands(copyMark);
    ui::ProcessMessages();
    Form->Tuloste.Preview();
    ui::ProcessMessages();
    if (Form->Printed) {
        Form->SetOptionalBands(copyMark);
        // Starts at 1 because the print made from the preview counts as the first copy: with
        // Copies at 3, two more follow.
        for (int32_t i = 1; i < Copies; ++i) Form->Tuloste.Print();
        ui::ProcessMessages();
    }
}

int32_t CUIQ2Myyntulo::DocumentNumber(int32_t kind) const {
    switch (kind) {
        case kMyyntuloDeliveryNote:
            return document_->PhaseRecord.Lahete;
        case kMyyntuloConfirmation:
        case kMyyntuloWorkOrder:
            return document_->PhaseRecord.Lista;
        // Invoices, cash invoices and reminders share the invoice number.
        default:
            return document_->PhaseRecord.Lasku;
    }
}

std::string CUIQ2Myyntulo::ExportDocument(int32_t kind) {
    // Checked before the report's title and author are touched, so a missing directory leaves them
    // unchanged.
    if (DocumentDir.empty()) throw vcl::Exception(kDocumentDirNotSetText);
    const MyyntuloKind& k = *FindMyyntuloKind(kind);
    const std::string number = std::to_string(DocumentNumber(kind));
    report::TQuickRep& tuloste = Form->Tuloste;
    // An invoice numbered 1234 gets the title "Lasku 1234" and the file name base "Lasku_1234".
    tuloste.SetTitle(k.titleWord + number);
    tuloste.SetAuthor(CompanyName);
    const std::string path =
        forms::WriteDocumentFile(tuloste, DocumentDir, k.filePrefix + number, ElectronicFileFormat != 0);
    ui::ProcessMessages();
    return path;
}
