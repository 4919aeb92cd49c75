/*
 * Builds a sales order from an offer by working the editor's own controls. The header goes first:
 * customer, dates, terms, currency and costs. Each usable offer row is then copied into the
 * editor's current row, shown and passed on with the editor's row commands. The total is written
 * last, so it replaces whatever those commands left in the total fields.
 */
#include "sales/editor/TEPxMyyntilaTarj.h"

#include <cstdio>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "common/Ckvl4struc.h"
#include "data/DO3Asiakas.h"
#include "data/DO3Maksehto.h"
#include "data/DO3Myyntirivi.h"
#include "data/DO3Tarjous.h"
#include "data/DO3Toimehto.h"
#include "data/DO3Toimtapa.h"
#include "data/DO3Valuutta.h"
#include "paradox/TDB1ATuotteet.h"
#include "sales/BC1Myynrivi.h"
#include "sales/BC1Myyntila.h"

// StoredPhase is read before the base class resets, and the flag is set but not cleared, so
// OrderSaved() stays true through later orders in the same editor.
void TEPxMyyntilaTarj::ResetHook() {
    if (StoredPhase != 0) savedBeforeReset_ = true;
    TEPxMyyntilaLA::ResetHook();
}

void TEPxMyyntilaTarj::FillFromOffer(DO3Tarjous& offer) {
    DO3Asiakas& customer = *DO3Asiakas::Ensure(offer.Asiakas);
    SetDeliveryCustomer(customer);
    EditToimpv->SetAsDateTime(offer.TOIMPAIVA);
    char week[16];
    // An offer without a date (0) gives "0000"; the padding keeps four digits, so 512 would read
    // 0512.
    std::snprintf(week, sizeof week, "%04li", long(offer.TOIMPAIVA ? YearWeek(offer.TOIMPAIVA) : 0));
    EditToimvko->SetAsString(week);
    // A missing term, or one with RecordId 0, leaves the editor's own value; the next three blocks
    // keep the same rule.
    if (offer.Maksehto && offer.Maksehto->RecordId != 0) {
        std::unique_ptr<DO3Maksehto> term = CreateRecord<DO3Maksehto>();
        term->Assign(offer.Maksehto.get());
        ShowPaymentTerm(std::move(term));
    }
    if (offer.Toimtapa && offer.Toimtapa->RecordId != 0) {
        EditToimtapa->SetAsString(offer.Toimtapa->TOIMTAPATEXT);
        Order->Toimtapa = offer.Toimtapa->TOIMTAPATEXT;
        Order->Toimtapakod = offer.Toimtapa->TOIMTAPATUNNUS;
    }
    if (offer.Toimehto && offer.Toimehto->RecordId != 0) {
        EditToimehto->SetAsString(offer.Toimehto->TOIMEHTOTEXT);
        Order->Toimehto = offer.Toimehto->TOIMEHTOTEXT;
        Order->Toimehtokod = offer.Toimehto->TOIMEHTOTUNNUS;
    }
    if (offer.Valuutta && offer.Valuutta->RecordId != 0 && ApplyCurrency(*offer.Valuutta))
        ShowCurrencyLabels();
    NumToimkulu->SetAsFloat(offer.TOIMKULUT);
    EditKuljvak->SetAsString(offer.KULJVAK);
    // A rate up to and including 20 comes from the offer, 0 too; 22 gives way to
    // CompanyVatPercent.
    NumAlvpros->SetAsFloat(offer.ALVPROS <= 20.0 ? offer.ALVPROS : CompanyVatPercent);
    MenuF2Click();

    TDB1ATuotteet products(nullptr, true);
    for (int i = 0; i < offer.RowCount(); ++i) {
        auto* offerRow = dynamic_cast<DO3Myyntirivi*>(offer.RowAt(i));
        BC1Myynrivi* row = CurrentRowObject();
        if (!offerRow || !row) continue;
        // Every offer row is taken: the editor's own row at the end is always a fresh one.
        row->AssignFromOfferRow(offerRow);
        row->Paiva = 0;
        // 10003 becomes 3, while 10000 itself stays as it is.
        if (row->Rivi > 10000) row->Rivi = int16_t(row->Rivi - 10000);
        // When the product is not found the user is told, but the row still goes in with what the
        // offer row gave it.
        if (row->Tuoteindex != 0) {
            COB1Tuotteet product;
            if (products.Locate("TuoteID", row->Tuoteindex) && products.ReadCurrent(&product) == 0)
                row->SetProduct(&product);
            else
                ShowError(19, offerRow->TUOTETUNNUS);
        }
        ShowCurrentRow(true);
        NumMaaraExit();
        MenuF3Click();
    }
    MenuMPoisriviClick();
    MenuF2Click();
    NumTilausyhtM->SetAsFloat(offer.TARJOUSYHT);
    NumTilausyhtT->SetAsFloat(offer.TARJOUSYHT);
    Order->Tilausyht = offer.TARJOUSYHT;
    // Closing asks to save what was filled in.
    Q_EMIT NumTilausyhtM->textEdited(NumTilausyhtM->text());
    ContentPresent = 1;
}
