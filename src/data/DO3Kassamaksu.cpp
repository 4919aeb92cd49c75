/*
 * Resets and copies a card payment and hands out its three text lists, which stay null until
 * something asks for them or copies lines in. Assign overwrites the plain fields but lets the
 * lists grow, so a target that must equal its source needs Clear first.
 */
#include "data/DO3Kassamaksu.h"

namespace {

DO3Kassamaksu::Lines& Made(std::unique_ptr<DO3Kassamaksu::Lines>& lines) {
    if (!lines) lines = std::make_unique<DO3Kassamaksu::Lines>();
    return *lines;
}

void AppendLines(std::unique_ptr<DO3Kassamaksu::Lines>& target, const DO3Kassamaksu::Lines* source) {
    // A null source list leaves the target alone; an empty one still makes the target list. Two
    // lines copied onto three give five, and copying the same source again gives seven.
    if (!source) return;
    Made(target).insert(Made(target).end(), source->begin(), source->end());
}

}  // namespace

void DO3Kassamaksu::Init() {}

void DO3Kassamaksu::Clear() {
    DA3QuorvDbObj::Clear();
    RIVI = 0;
    SANOMATUNNUS.clear();
    TAPAHTUMATYYPPI.clear();
    MAKSUTYYPPI = 0;
    TAPAHTUMAKUITTAUS = 0;
    SETTLEMENTID.clear();
    KORTTINO.clear();
    AIDINDEX.clear();
    KORTTINIMI.clear();
    AUTENTISOINTI.clear();
    TVR.clear();
    TSI.clear();
    TAPAHTUMANO.clear();
    VIITENUMERO.clear();
    PAIVA.clear();
    SUMMA = 0;
    VALUUTTA.clear();
    MAKSUPAATETUNNUS.clear();
    KUITTAUS = 0;
    FLAGS.clear();
    TerminalPaid = false;
    JournalId = 0;
    // Frees the lists, so references handed out earlier by the receipt and audit methods are dead
    // from here on.
    customerReceipt_.reset();
    merchantReceipt_.reset();
    auditLines_.reset();
}

void DO3Kassamaksu::Assign(const DA3QuorvObj* source) {
    if (!source) return;
    DA3QuorvDbObj::Assign(source);
    const auto* other = dynamic_cast<const DO3Kassamaksu*>(source);
    // Copying onto itself stops here: a vector may not insert a range of its own elements, and the
    // lists must not double.
    if (!other || other == this) return;
    RIVI = other->RIVI;
    SANOMATUNNUS = other->SANOMATUNNUS;
    TAPAHTUMATYYPPI = other->TAPAHTUMATYYPPI;
    MAKSUTYYPPI = other->MAKSUTYYPPI;
    TAPAHTUMAKUITTAUS = other->TAPAHTUMAKUITTAUS;
    SETTLEMENTID = other->SETTLEMENTID;
    KORTTINO = other->KORTTINO;
    AIDINDEX = other->AIDINDEX;
    KORTTINIMI = other->KORTTINIMI;
    AUTENTISOINTI = other->AUTENTISOINTI;
    TVR = other->TVR;
    TSI = other->TSI;
    TAPAHTUMANO = other->TAPAHTUMANO;
    VIITENUMERO = other->VIITENUMERO;
    PAIVA = other->PAIVA;
    SUMMA = other->SUMMA;
    VALUUTTA = other->VALUUTTA;
    MAKSUPAATETUNNUS = other->MAKSUPAATETUNNUS;
    KUITTAUS = other->KUITTAUS;
    FLAGS = other->FLAGS;
    TerminalPaid = other->TerminalPaid;
    JournalId = other->JournalId;
    AppendLines(customerReceipt_, other->customerReceipt_.get());
    AppendLines(merchantReceipt_, other->merchantReceipt_.get());
    AppendLines(auditLines_, other->auditLines_.get());
}

DO3Kassamaksu::Lines& DO3Kassamaksu::CustomerReceipt() {
    return Made(customerReceipt_);
}

DO3Kassamaksu::Lines& DO3Kassamaksu::MerchantReceipt() {
    return Made(merchantReceipt_);
}

DO3Kassamaksu::Lines& DO3Kassamaksu::AuditLines() {
    return Made(auditLines_);
}
