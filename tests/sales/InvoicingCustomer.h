// A billing customer of the phase-list tests: the customer row with its
// periodic invoicing cycle (KAUSILASKUTUS) and its name and address, paying
// by the terms 901 the fixtures add.
#pragma once

#include <cstdint>
#include <string>

#include "support/NewCompany.h"

namespace salestest {

inline void AddInvoicingCustomer(testsupport::NewCompany& company, int32_t id, const std::string& name,
                                 int cycle) {
    const std::string n = std::to_string(id);
    company.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, HENKKUNTAID, "
        "SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, KAUSILASKUTUS, AKTIIVI, TILA, TAPAHTUMA) VALUES (" +
        n + ", 'K" + n + "', " + n + ", 0, 0, '', 0, 0, 0, 0, " + std::to_string(cycle) + ", 0, 0, 1)");
    company.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
        "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
        "VALUES (" +
        n + ", 1, '" + name +
        "', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, 901, 0, 0, 0, 0, 1)");
}

}  // namespace salestest
