// The output run of one purchase order: the form, two builds around the page
// count, then paper copies, the preview, the electronic printer or an
// "Order_" file in the document directory.
#include <algorithm>

#include "common/Ckvl4struc.h"
#include "data/CKVL3Oblist.h"
#include "forms/DocumentFile.h"
#include "paradox/COV1Ostotila.h"
#include "platform/report/ReportPrinters.h"
#include "platform/vcl/SysUtils.h"
#include "printing/TUIQ3Ostotulo.h"

namespace {

constexpr int16_t kOstoOutputRtf = 1;

// The number of the order in its file name: the safe characters of the order
// number, else the list number.
std::string OstoOutputNumber(const COB1Ostokeyt& phase, const COV1Ostotila& header) {
    const std::string token = forms::DocumentFileToken(header.Tilausnumero);
    return token.empty() ? std::to_string(phase.Lista) : token;
}

// The printer index of a named printer; -1 (the default) when none is named.
int OstoOutputPrinter(const std::string& name, bool required) {
    if (name.empty()) return -1;
    const int index = report::Printers::Instance().IndexOf(name);
    // An electronic document must never come out of the paper printer instead.
    if (index < 0 && required) throw vcl::Exception("Sähköistä tulostinta " + name + " ei löydy.");
    return index;
}

void OstoOutputCopies(TUIQ3Ostotulo& form, int copies) {
    form.Tuloste.SetCopies(1);
    for (int i = 0; i < copies; ++i) {
        if (i > 0) form.SetOptionalBand();
        form.Tuloste.Print();
    }
}

}  // namespace

std::string RunPurchaseOrderOutput(const COB1Ostokeyt& phase, const COV1Ostotila& header,
                                   const CKVL3Oblist& rows, OstotuloOutput output) {
    TUIQ3Ostotulo form;
    form.SetPhaseRecord(&phase);
    form.SetOrderHeader(&header);
    form.SetSupplier(header.Supplier.get());
    form.SetDeliveryParty(header.DeliveryParty.get());
    form.OpenRows(phase.Lista, &rows);
    const bool electronic = output == OstotuloOutput::Electronic;
    const bool toFile = electronic && ElectronicPrinter.empty();
    form.RtfExport = toFile && ElectronicFileFormat == kOstoOutputRtf;
    form.Tuloste.SetPrinterIndex(electronic ? OstoOutputPrinter(ElectronicPrinter, true)
                                            : OstoOutputPrinter(PurchaseOrderPrinter, false));
    form.BuildDocument();
    form.PageCount = form.Tuloste.Prepare();
    form.BuildDocument();
    const int copies = std::max<int>(1, PrintLayouts[plPurchaseOrder].Copies);
    switch (output) {
        case OstotuloOutput::Printer:
            OstoOutputCopies(form, copies);
            return "";
        case OstotuloOutput::Preview:
            if (form.Tuloste.Preview()) {
                form.SetOptionalBand();
                for (int i = 1; i < copies; ++i) form.Tuloste.Print();
            }
            return "";
        case OstotuloOutput::Electronic:
            break;
    }
    if (!toFile) {
        form.Tuloste.Print();
        return "";
    }
    const std::string number = OstoOutputNumber(phase, header);
    form.Tuloste.SetTitle("Order " + number);
    return forms::WriteDocumentFile(form.Tuloste, DocumentDir, "Order_" + number, form.RtfExport);
}
