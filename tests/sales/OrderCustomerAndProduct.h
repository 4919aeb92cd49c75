// What an order typed into the editor needs on a new company: the payment term 901
// (21 days net), customer 1001 "Asiakas Alfa" paying by it, and product P1 of group
// G1 at 50 with 100 in stock.
#pragma once

#include <gtest/gtest.h>

#include "paradox/TDB1ATuoteryhma.h"
#include "paradox/TDB1ATuotteet.h"
#include "support/NewCompany.h"

namespace salestest {

// product is given P1 as it was stored.
inline void AddOrderCustomerAndProduct(testsupport::NewCompany& company, COB1Tuotteet& product) {
    company.Exec(
        "INSERT INTO MAKSEHTO (MAKSEHTOID, MAKSEHTOTUNNUS, MAKSEHTOTEXT, KASSAPAIVIA, NETTOPAIVIA, "
        "KASSAPROS, TILA, TAPAHTUMA) VALUES (901, '7', '21 pv netto', 0, 21, 0, 0, 1)");
    company.Exec(
        "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, MYYNTYYPPI, POSTINO, POSTITOIMI, "
        "HENKKUNTAID, SIDOSLAJITUNNUS, VALINNAT, HINTARYHMA, AKTIIVI, TILA, TAPAHTUMA) "
        "VALUES (1001, 'ALFA', 1001, 0, 0, '', 0, 0, 0, 0, 0, 0, 1)");
    company.Exec(
        "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, NIMI2, LAHIOSOITE, POSTIOSOITE, MAA, PUHELIN, "
        "FAKSI, EMAIL, LASKUSIDOSID, MAKSEHTOID, TOIMEHTOID, TOIMTAPAID, VALUUTTAID, VERSIO, TAPAHTUMA) "
        "VALUES (1001, 1, 'Asiakas Alfa', '', 'Katu 1', '00100 HELSINKI', 'Suomi', '', '', '', 0, 901, "
        "0, 0, 0, 0, 1)");
    TDB1ATuoteryhma groups(nullptr, true);
    COB1Tuoteryhma group;
    group.Ryhmaindex = group.Ryhma = "G1";
    group.Ryhmanimi = "Ryhmä";
    group.Alvkoodi = 1;
    ASSERT_EQ(groups.AppendFromObject(&group), 0);
    TDB1ATuotteet products(nullptr, true);
    product.Tuoteindex = "G1P1";
    product.Tuotenumero = "P1";
    product.Tuotenimi = "Tuote Yksi";
    product.Ryhmaindex = "G1";
    product.Yksikko = "kpl";
    product.Hinta[0] = 50;
    product.Varastossa = 100;
    ASSERT_EQ(products.AppendFromObject(&product), 0);
}

}  // namespace salestest
