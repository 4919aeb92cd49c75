// The e-documents area's menu windows: the factoring material and the opening
// of a received e-invoice; and the writer of the sales documents' e-invoices.
#include <cstdint>
#include <string>

#include "app/MenuTable.h"
#include "app/MenuWindows.h"
#include "edocs/FinvoiceDispatch.h"
#include "edocs/TUIP3Avaaverkkolasku.h"
#include "printing/EInvoiceWriting.h"
#include "reports/windows/TUIR3Factoring.h"

void RegisterEdocsMenuWindows(MenuWindows& windows) {
    windows.Register("MenuRFactoring",
                     [](ui::TForm* owner) -> ui::TForm* { return ui::CreateForm<TUIR3Factoring>(owner); });
    windows.Register("MenuOAvaaverlasku", [](ui::TForm* owner) -> ui::TForm* {
        return ui::CreateForm<TUIP3Avaaverkkolasku>(owner, ReceivedEInvoicePattern());
    });
    windows.RegisterAccepted("MenuOAvaaverlasku", [](ui::TForm& dialog) {
        dynamic_cast<TUIP3Avaaverkkolasku&>(dialog).OpenInvoice();
    });
    SetEInvoiceWriter([](BC1Myyntila& document, int32_t reminderTextChoice) -> std::string {
        return WriteFinvoice(document, FinvoiceSettings::Current(), reminderTextChoice);
    });
}
