/*
 * Rebuilds an order from its stored tables. The header comes first because it supplies the VAT
 * rate, then product rows are gathered in a temporary list, comment rows are inserted among them
 * and the list is moved into the order. The VAT breakdown grows along the way from the row
 * amounts, and is then scaled by the discounts, extended with the charges and rounded, in that
 * order.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CF4DBReadKey.h"
#include "data/TO4Alvkoodi.h"
#include "paradox/CDAO1Myyntila.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "sales/BC1Myyntila.h"

int BC1Myyntila::LoadOrder(BC1Myyntila* order, const MyynkeytRec* rec, TDB1ATuotteet* products, bool keep) {
    // With keep the order is not cleared, so its first row object survives to receive the first
    // stored row below.
    if (!keep) order->Clear();
    order->PhaseRecord = *rec;
    int result = CDAO1Myyntila::LoadHeader(rec->Lista, order);
    // Has to follow LoadHeader, which fills in Alvpros, and precede the rows, which add to the
    // table.
    order->ResetVatTable(order->Alvpros);
    if (result == 0) {
        // Product rows in key order, then comment rows placed by their row numbers.
        std::vector<BC1Myynrivi*> rows;
        {
            TDB1AMyynrivi frame(nullptr, true);
            COB1Myynrivi stored;
            frame.SetRangeInt(rec->Lista);
            for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
                if (frame.ReadCurrent(&stored) != 0) break;
                auto* row = new BC1Myynrivi;
                row->Assign(&stored);
                row->StoredQuantity = stored.Maara;
                // Below state 100, and with bit 0x20 clear, the row takes the current rates of its
                // VAT code; otherwise the stored rates stand. Rates are kept in tenths of a
                // percent: 25.5 becomes 255, and the factor 0.1 below turns it back.
                if (order->Tila < 100 && (order->PhaseRecord.Toiminta & 0x20) == 0) {
                    const VatRate& rate = VatRateOfCode(row->Alvkoodi);
                    row->Sisalvpros = static_cast<int16_t>(std::trunc(10 * rate.Included));
                    row->Maksalvpros = static_cast<int16_t>(std::trunc(10 * rate.Payable));
                }
                // Row numbers may be stored with 10000 added: 10003 is row 3. Comment rows are
                // treated alike below.
                if (row->Rivi > 10000) row->Rivi = static_cast<int16_t>(row->Rivi - 10000);
                if (products != nullptr && row->Tuoteindex != 0) {
                    if (products->FindKey(row->Tuoteindex)) {
                        std::unique_ptr<DA3QuorvObj> product(products->ReadToObject());
                        row->SetProduct(dynamic_cast<COB1Tuotteet*>(product.get()));
                    } else {
                        ShowError(19, row->Tuotenumero);
                    }
                }
                row->FormatDeliveryWeek();
                // Needed before the next step, which adds the row's net and VAT to the breakdown.
                // A row whose quantity is zero at two decimals adds nothing there.
                row->CalcRowTotals();
                if (!IsZeroAtDecimals(row->Maara, 2))
                    order->AddVatAmount(row->Maksalvpros * 0.1, row->RowNet, row->RowVat);
                rows.push_back(row);
            }
        }
        {
            TDB1AMyynkomm frame(nullptr, true);
            COB1Kommrivi stored;
            frame.SetRangeInt(rec->Lista);
            for (frame.KVLTable->First(); !frame.KVLTable->Eof(); frame.KVLTable->Next()) {
                if (frame.ReadCurrent(&stored) != 0) break;
                int p = stored.Rivi > 10000 ? stored.Rivi - 10000 : stored.Rivi;
                // Keeps the insert position inside the list. With three product rows, comment
                // number 2 lands between the first and second, while 10007 becomes 7 and is
                // clamped to 4, the end. Each insert shifts the rows after it, so later comments
                // count the earlier ones.
                p = std::clamp(p, 1, static_cast<int>(rows.size()) + 1);
                auto* row = new BC1Myynrivi;
                row->AssignComment(&stored);
                row->Rivi = static_cast<int16_t>(p);
                rows.insert(rows.begin() + (p - 1), row);
            }
        }
        size_t first = 0;
        if (keep && order->Rows.Count() > 0 && !rows.empty()) {
            // The contents are copied into the existing object, so pointers to it stay valid; the
            // temporary row is then deleted and skipped by the loop.
            order->Row(0)->Assign(rows[0]);
            delete rows[0];
            first = 1;
        }
        for (size_t i = first; i < rows.size(); ++i) order->Rows.Add(rows[i]);

        order->BillingCustomer->Clear();
        order->DeliveryCustomer->Clear();
        bool customerMissing = false;
        // Packed members: taken by value.
        const std::pair<int32_t, DO3Asiakas*> customers[] = {{+rec->LaskuasID, order->BillingCustomer.get()},
                                                             {+rec->ToimasID, order->DeliveryCustomer.get()}};
        // An id of 0 means no customer and is passed over. One message covers both parties, even
        // if neither is found.
        for (auto [id, target] : customers) {
            if (id == 0) continue;
            if (auto read = CDAO3Asiakas::ReadById(id, false))
                target->Assign(read.get());
            else
                customerMissing = true;
        }
        if (customerMissing) ShowError(15, "");
        order->Seller->Clear();
        if (!order->Myyja.empty())
            if (auto seller = CF4DBReadKey::ReadHenkkunta(rec->MyyjaID, 1))
                order->Seller->Assign(seller.get());
        if (!order->Kasittelija.empty()) {
            // The same name as the seller's reuses the record just read; another name is looked up
            // by name, not by id.
            if (order->Kasittelija == order->Myyja) {
                order->Handler->Assign(order->Seller.get());
            } else if (auto handler = CF4DBReadUnq::ReadHenkkunta(order->Kasittelija, 1)) {
                order->Handler->Assign(handler.get());
            }
        }
    }

    // The stored discounts and charges into the breakdown, without recomputing the totals.
    // Each discount given scales the breakdown, the second one also alone.
    double factor = 1;
    if (!IsZeroAtDecimals(order->Alennus1, 2))
        factor = (100 - std::max(0.0, order->BillingCustomer->LASKUAL1PROS)) * 0.01;
    // The discounts multiply: 10 % and then 5 % give 0.95 * 0.9 = 0.855. Scaling comes before the
    // charges are added, so these are not reduced. A negative percentage counts as 0.
    if (!IsZeroAtDecimals(order->Alennus2, 2))
        factor = (100 - std::max(0.0, order->BillingCustomer->LASKUAL2PROS)) * 0.01 * factor;
    if (!IsZeroAtDecimals(factor, 5)) order->ScaleVatAmounts(factor);
    // The share of VAT in an amount that includes it: at 25 % it is 1 - 100 / 125 = 0.2, so a
    // charge of 50 splits into VAT 10 and net 40. Without a VAT rate the whole charge goes to the
    // zero rate.
    const double s = 1 - 100 / (order->Alvpros + 100);
    for (double amount : {order->Toimkulut, order->Laskutuslisa, order->Kuljvaksumma, order->Perintalisa}) {
        if (IsZeroAtDecimals(amount, 2)) continue;
        if (!IsZeroAtDecimals(order->Alvpros, 2))
            order->AddTotals(s * amount, amount - s * amount);
        else
            order->AddVatAmount(0, amount, 0);
    }
    // Last, since it rounds the slots against the finished breakdown.
    order->RoundVatSlots();
    return result;
}
