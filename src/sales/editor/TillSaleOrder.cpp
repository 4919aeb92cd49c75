/*
 * Drives an order editor by code through the steps a user would take. SaveTillSaleAsOrder sets the
 * customers first, calls MenuF2Click, enters each usable row through KassamyyntiOrderRow and saves
 * last. A failed customer step returns before any row is entered. The editor belongs to a local
 * pointer, so every way out destroys it.
 */
#include "sales/editor/TillSaleOrder.h"

#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/DO3Asiakas.h"
#include "paradox/TDB1AKassa.h"
#include "paradox/TDB1ATuotteet.h"
#include "sales/editor/TEPxMyyntilaLA.h"

namespace tillsaleorder {
namespace {

constexpr int kKassamyyntiCustomerMissing = 15;
constexpr int kKassamyyntiCustomerNameless = 51;
// The same value as kTalvalLaskutuslupa in the save target dialog.
constexpr int32_t kKassamyyntiInvoicingPhase = 30;

// The order's customers from the sale's; false (the reason shown) when there is none.
bool KassamyyntiOrderCustomer(TEPxMyyntilaLA& editor, DO3Asiakas& customer) {
    if (customer.ASIAKASNO != 0) {
        CDAO3Asiakas customers;
        if (!customers.LocateAsiakasno(customer.ASIAKASNO)) {
            ShowError(kKassamyyntiCustomerMissing, "");
            return false;
        }
        std::unique_ptr<DO3Asiakas> found = customers.ReadCurrent();
        if (!found) return false;
        customer.Assign(found.get());
        editor.SetDeliveryCustomer(customer);
        // A customer tied to another payer through LaskuSidos is billed to that record; a missing
        // link or id 0 bills the customer itself. For example, customer 120 linked to 450 gets the
        // delivery, while the invoice goes to 450.
        const int32_t billTo = customer.LaskuSidos ? customer.LaskuSidos->RecordId : 0;
        if (billTo != 0)
            editor.SetBillingCustomerByNumber(billTo);
        else
            editor.ApplyBillingCustomer(customer);
        return true;
    }
    // A customer without a number is accepted on the name alone, and the same data serves for
    // delivery and billing.
    if (!customer.NIMI.empty()) {
        editor.SetDeliveryCustomer(customer);
        editor.ApplyBillingCustomer(customer);
        return true;
    }
    ShowError(kKassamyyntiCustomerNameless, "");
    return false;
}

// One row of the sale into the editor's row fields; the till's price wins.
void KassamyyntiOrderRow(TEPxMyyntilaLA& editor, TDB1ATuotteet& products, const COB1Kassrivi& row) {
    COB1Tuotteet product;
    if (row.TuoteID != 0) {
        if (products.Locate("TuoteID", row.TuoteID) && products.ReadCurrent(&product) == 0)
            editor.AddProductRow(product);
    } else {
        // Without a product id there is nothing to look up, so the till's own number and name are
        // entered as text.
        editor.EditTuotenumero->SetAsString(row.Tuotenumero);
        editor.EditTuotenimi->SetAsString(row.Tuotenimi);
    }
    // Set after the product has been entered, so the till's values replace what the product put
    // into these fields.
    editor.NumMaara->SetAsFloat(row.Maara);
    editor.NumHinta->SetAsFloat(row.Hinta);
    editor.EditAlennus->SetAsString(row.Alennus);
    editor.MenuF3Click();
}

}  // namespace
}  // namespace tillsaleorder

bool SaveTillSaleAsOrder(ui::TForm* owner, DO3Asiakas& customer, const std::vector<COB1Kassrivi*>& rows,
                         int32_t& orderNumber) {
    using namespace tillsaleorder;
    // Cleared first, so each early return leaves 0 instead of a number from an earlier call.
    orderNumber = 0;
    std::unique_ptr<TEPxMyyntilaLA> editor(ui::CreateForm<TEPxMyyntilaLA>(owner, "", 0));
    TDB1ATuotteet products(nullptr, true);
    if (!KassamyyntiOrderCustomer(*editor, customer)) return false;
    editor->MenuF2Click();
    for (const COB1Kassrivi* row : rows) {
        // Skips rows with no product number and rows whose quantity is zero at two decimals: 0.01
        // is kept, 0.001 is not. A negative quantity passes.
        if (row->Tuotenumero.empty() || IsZeroAtDecimals(row->Maara, 2)) continue;
        KassamyyntiOrderRow(*editor, products, *row);
    }
    editor->MenuMPoisriviClick();
    if (editor->SaveOrder(0, kKassamyyntiInvoicingPhase) != 0) return false;
    orderNumber = editor->LastSavedList;
    return true;
}
