// The sales ledger's commands of the phase lists.
#include "sales/lists/TLPxMyynkeyt_Payments.h"

#include <QObject>
#include <exception>

#include "common/Ckvl3virhe.h"
#include "data/CKVL3Istunto.h"
#include "forms/ListCommands.h"
#include "paradox/TKVL1Istunto.h"
#include "sales/ledger/InterestRows.h"
#include "sales/ledger/TMyynsuor.h"
#include "sales/lists/TLPxMyynkeyt.h"
#include "sales/lists/TLPxMyynkeytE.h"
#include "sales/lists/TLPxMyynkeytS.h"

// The window is looked up among the list's children on each call instead of being held in a
// pointer, so none can be left dangling after the window is deleted.
TMyynsuorBase* InvoicePaymentsWindow(TLPxMyynkeyt& list) {
    // The window classes have no meta-object of their own: only a real cast tells them apart.
    for (QObject* child : list.children())
        if (auto* window = dynamic_cast<TMyynsuorBase*>(child)) return window;
    return nullptr;
}

void ShowInvoicePayments(TLPxMyynkeyt& list) {
    MyynkeytRec rec{};
    // An empty list, or a current row that cannot be read, ends the command before a window is
    // made. The row is read without a lock, since it is only shown.
    if (ListIsEmpty(list.TableForm.get()) || !list.ReadCurrent(rec, false)) return;
    TMyynsuorBase* window = InvoicePaymentsWindow(list);
    try {
        if (window == nullptr) {
            window = ui::CreateForm<TMyynsuorBase>(&list, TKVL1Istunto::MenuDatabase());
            window->Open();
        }
        window->ShowInvoice(rec);
        window->Show();
        window->raise();
    } catch (const std::exception&) {
        // A failure in any step drops the window, even one made by an earlier call, so the next
        // call builds a new one. When creation itself threw, the pointer is still null and the
        // delete does nothing.
        delete window;
    }
}

ui::TMenuItem* AddInvoicePaymentsCommand(TLPxMyynkeytS& list) {
    ui::TMenuItem* item = list.MenuNayta->Add("&Maksusuoritukset");
    // The handler holds a reference to the list, so the list must outlive the menu item.
    item->OnClick = [&list](QObject*) { ShowInvoicePayments(list); };
    return item;
}

ui::TMenuItem* AddInterestRowsCommand(TLPxMyynkeytE& list) {
    ui::TMenuItem* item = list.MenuSiirto->Add("&Lisää korot myyntitilaukseen");
    item->OnClick = [&list](QObject*) { AddInterestRows(list); };
    return item;
}
