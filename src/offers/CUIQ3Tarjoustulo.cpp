/*
 * Sends one offer document to paper, to the preview or to a file. Output creates the object for
 * one run; Run builds the document when asked and then picks the route by destination. Report
 * holds the document and its printer choice throughout. Copies starts at 0 and is set by Build, so
 * the paper route needs a build first. Failures travel as exceptions up to Output, which turns
 * them into a message and a return code.
 */
#include "offers/CUIQ3Tarjoustulo.h"

#include <exception>

#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "forms/DocumentFile.h"
#include "offers/CBUS3Tarjous.h"
#include "platform/report/ReportPrinters.h"
#include "platform/ui/Application.h"
#include "printing/MyyntuloLayout.h"

CUIQ3Tarjoustulo::CUIQ3Tarjoustulo(ui::TForm* owner, bool rtfLayout, CBUS3Tarjous* business)
    : Report(std::make_unique<TUIQ3Tarjoustulo>(owner)), business_(business) {
    Report->RtfExport = rtfLayout;
    Report->SetDocument(business_ ? business_->Offer() : nullptr);
}

CUIQ3Tarjoustulo::~CUIQ3Tarjoustulo() {
    // Freed before the pending messages are handled, so that they run with the report already
    // gone.
    Report.reset();
    ui::ProcessMessages();
}

void CUIQ3Tarjoustulo::Run(int32_t build, int32_t destination) {
    if (build == 1) Build(destination);
    switch (destination) {
        case kTarjousToPrinter:
            PrintCopies();
            break;
        case kTarjousToPreview:
            PreviewAndPrint();
            break;
        case kTarjousToFile:
            if (ElectronicPrinter.empty()) {
                ExportFile();
            } else {
                // Replaces the count that Build took from the layout: the electronic printer gets
                // one document.
                Copies = 1;
                PrintCopies();
            }
            break;
        default:
            break;
    }
}

void CUIQ3Tarjoustulo::Build(int32_t destination) {
    const std::string& printer =
        destination == kTarjousToFile && !ElectronicPrinter.empty() ? ElectronicPrinter : OfferPrinter;
    // With no printer name set, the report keeps the printer it has.
    if (!printer.empty()) Report->Tuloste.SetPrinterIndex(report::Printers::Instance().IndexOf(printer));
    Report->BuildDocument();
    ui::ProcessMessages();
    // The first build gives Prepare pages to count; the second one can then use PageCount.
    Report->PageCount = Report->Tuloste.Prepare();
    Report->BuildDocument();
    Copies = PrintLayouts[plOffer].Copies;
}

void CUIQ3Tarjoustulo::PrintCopies() {
    ui::ProcessMessages();
    for (int32_t i = 0; i < Copies; ++i) {
        // The first print is the original. With Copies at 3, the second and third are marked.
        if (i > 0) Report->MarkCopy();
        Report->Tuloste.Print();
    }
    ui::ProcessMessages();
}

void CUIQ3Tarjoustulo::PreviewAndPrint() {
    ui::ProcessMessages();
    Report->Tuloste.Preview();
    ui::ProcessMessages();
    if (Report->Printed) {
        Report->MarkCopy();
        // The print made from the preview counts as the first copy, so Copies at 3 adds two more.
        for (int32_t i = 1; i < Copies; ++i) Report->Tuloste.Print();
    }
    ui::ProcessMessages();
}

std::string CUIQ3Tarjoustulo::ExportFile() {
    const std::string number = Report->Offer ? TrimMyyntuloText(Report->Offer->TARJOUSNO) : "";
    // The number is typed by users: only its letters, digits, '-' and '_' reach the name.
    const std::string token = forms::DocumentFileToken(number);
    // Thrown before the title is set or a file is written.
    if (token.empty()) throw vcl::Exception(kTarjousFileNumberMissingText);
    report::TQuickRep& tuloste = Report->Tuloste;
    tuloste.SetTitle("Tarjous " + number);
    tuloste.SetAuthor(CompanyName);
    const std::string path =
        forms::WriteDocumentFile(tuloste, DocumentDir, "Tarjous_" + token, ElectronicFileFormat != 0);
    ui::ProcessMessages();
    return path;
}

int CUIQ3Tarjoustulo::Output(ui::TForm* owner, CBUS3Tarjous& business, int32_t choice, int32_t destination) {
    std::string failure;
    try {
        CUIQ3Tarjoustulo output(owner, destination == kTarjousToFile && ElectronicFileFormat == 1, &business);
        output.Run(choice, destination);
        return 0;
    } catch (const vcl::Exception& e) {
        failure = e.Message();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // The report is already destroyed here, and the lock goes before the message is shown.
    business.CancelEdit();
    ShowError(0, failure);
    return 1;
}
