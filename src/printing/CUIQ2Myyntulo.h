// The one road by which a sales document leaves: a delivery note, invoice,
// cash invoice, order confirmation, work order or payment reminder printed on
// the printer of its kind (as many copies as its setting asks, the later ones
// marked "KOPIO"), shown in the preview, printed on the electronic printer or
// written as a "X_" + number PDF or RTF file into the document folder. For a
// customer who receives e-invoices an invoice or reminder first has its
// Finvoice file written (WriteEInvoice).
//
// Order of use: construct, Run once, destroy. The document is borrowed; a
// reminder changes its Tilausyht and Valuutta in memory only.
//
// Errors: nothing is caught. A failure of the print form, the report, the
// file (an empty document or e-invoice folder setting is named in the Finnish
// message before anything is written) or the e-invoice writer propagates as
// vcl::Exception, report::EReportError, xml::XmlError or std::runtime_error
// for the calling window to show. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/AreaWindowKinds.h"
#include "printing/TUIQ3Myyntulo.h"

class BC1Myyntila;

// The document folder setting is empty: no file is written.
inline constexpr const char* kDocumentDirNotSetText =
    "Asiakirjahakemistoa (DOKUMHAK) ei ole asetettu.\nTiedostoa ei kirjoitettu.";

class CUIQ2Myyntulo {
  public:
    // The print form is made on the owner with the RTF layout flag and opens
    // the rows of the document's list.
    CUIQ2Myyntulo(ui::TForm* owner, bool rtfLayout, BC1Myyntila* document);
    ~CUIQ2Myyntulo();
    CUIQ2Myyntulo(const CUIQ2Myyntulo&) = delete;
    CUIQ2Myyntulo& operator=(const CUIQ2Myyntulo&) = delete;

    // kind 1-5 or 17, mode 0 print, 1 preview, 2 electronic; the reminder text
    // choice of the reminder dialog (0 from every other caller).
    void Run(int32_t kind, int32_t mode, int32_t reminderTextChoice);

    void ReloadPaymentTerm();
    // Reminders are never previewed: mode 1 becomes 0.
    void PrepareReminder(int32_t& mode, int32_t reminderTextChoice);
    // Printer, the document built twice around the preparation, the copies.
    void Prepare(int32_t kind, int32_t mode, bool eInvoiceCustomer);
    void PreparePages();
    void PrintCopies(bool copyMark);
    void PreviewDocument(bool copyMark);
    // Returns the path written.
    std::string ExportDocument(int32_t kind);
    // The Finvoice file (or, through an intermediary, the transmission file);
    // returns the path left.
    std::string WriteEInvoice(int32_t reminderTextChoice);

    // The document number of the kind in file names and titles.
    int32_t DocumentNumber(int32_t kind) const;

    std::unique_ptr<TUIQ3Myyntulo> Form;
    int32_t Copies = 0;

  private:
    BC1Myyntila* document_;
};
