// The sales ledger's commands in the phase lists: the payments of the current
// invoice ("&Maksusuoritukset") and the interest rows added to the orders of
// the invoicing window ("&Lisää korot myyntitilaukseen"). GUI thread only.
#pragma once

class TLPxMyynkeyt;
class TLPxMyynkeytE;
class TLPxMyynkeytS;
class TMyynsuorBase;

namespace ui {
class TMenuItem;
}

// The list's payments window; null when it has none.
TMyynsuorBase* InvoicePaymentsWindow(TLPxMyynkeyt& list);
// The payments window of the list's current invoice, made once and shown again.
void ShowInvoicePayments(TLPxMyynkeyt& list);
// "&Maksusuoritukset" at the end of the list's "&Näytä" menu.
ui::TMenuItem* AddInvoicePaymentsCommand(TLPxMyynkeytS& list);
// "&Lisää korot myyntitilaukseen" at the end of the list's move menu.
ui::TMenuItem* AddInterestRowsCommand(TLPxMyynkeytE& list);
