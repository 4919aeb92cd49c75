// The small customer registry and staff of the free-form list tests.
#pragma once

#include <QListWidget>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/report/ReportTestSupport.h"
#include "reportframework/TUIP3Vapaarap.h"
#include "support/NewCompany.h"
#include "support/OpenpyxlRows.h"

namespace freeformtestdata {

// Two salespeople (and one deleted), a customer group, a title; customers 501 (three
// contacts, one deleted), 502 (none), 503 (inactive), 504 (deleted).
inline void AddCustomerRegistry(testsupport::NewCompany& company) {
    // A live row has TILA 0 and a deleted one carries its own id there, as 9003, 9304 and 9403 do.
    // AKTIIVI is 1 on the inactive customer 503 and 0 on the others. Rows refer to each other by
    // id: contacts and SIDOSDET rows find their customer through SIDOSID, so a changed customer id
    // has to change there too. Ordering by AAKKOSID puts 501 first, while ordering by NIMI puts
    // Bertta Oy first and Yritys A last, so the two orders can be told apart.
    for (const char* sql : {
             "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, PROVISIOPROS, SOTU, TILA) "
             "VALUES (9001, 'MA', 'Aalto', 'Matti', 1250, '010170-123A', 0)",
             "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, PROVISIOPROS, SOTU, TILA) "
             "VALUES (9002, 'LB', 'Berg', 'Liisa', 0, '020280-456B', 0)",
             "INSERT INTO HENKKUNTA (HENKKUNTAID, TUNNUS, SUKUNIMI, ETUNIMET, TILA) VALUES (9003, 'XP', "
             "'Poistettu', 'Pekka', 9003)",
             "INSERT INTO SIDOSLAJI (SIDOSLAJIID, SIDOSLAJITUNNUS, SIDOSLAJINIMI, SIDOSTYYPPI, TILA) VALUES "
             "(9101, 91, 'Tukku', 1, 0)",
             "INSERT INTO TITTELI (TITTELIID, TITTELINIMI, TILA) VALUES (9201, 'Johtaja', 0)",
             "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, HENKKUNTAID, SIDOSLAJIID, HINTARYHMA, "
             "AKTIIVI, "
             "TILA) VALUES (9301, 'YRITYS A', 501, 9001, 9101, 2, 0, 0)",
             "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, HENKKUNTAID, SIDOSLAJIID, HINTARYHMA, "
             "AKTIIVI, "
             "TILA) VALUES (9302, 'YRITYS B', 502, 9002, 0, 0, 0, 0)",
             "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, HENKKUNTAID, SIDOSLAJIID, HINTARYHMA, "
             "AKTIIVI, "
             "TILA) VALUES (9303, 'YRITYS C', 503, 9001, 0, 1, 1, 0)",
             "INSERT INTO ASIAKAS (SIDOSID, AAKKOSID, ASIAKASNO, HENKKUNTAID, SIDOSLAJIID, HINTARYHMA, "
             "AKTIIVI, "
             "TILA) VALUES (9304, 'YRITYS D', 504, 9002, 0, 0, 0, 9304)",
             "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, POSTIOSOITE) VALUES (9301, 1, 'Yritys A', "
             "'00100 Helsinki')",
             "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, POSTIOSOITE) VALUES (9302, 1, 'Bertta Oy', "
             "'20100 Turku')",
             "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, POSTIOSOITE) VALUES (9303, 1, 'Celsius Ky', "
             "'33100 Tampere')",
             "INSERT INTO SIDOSDET (SIDOSID, SIDOSTYYPPI, NIMI, POSTIOSOITE) VALUES (9304, 1, 'Poistettu "
             "Oy', "
             "'90100 Oulu')",
             "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, TITTELIID, TILA) "
             "VALUES "
             "(9401, 1, 9301, 'Kalle', '040 1', 9201, 0)",
             "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, TITTELIID, TILA) "
             "VALUES "
             "(9402, 1, 9301, 'Ville', '040 2', 0, 0)",
             "INSERT INTO SIDOSHENK (SIDOSHENKID, SIDOSTYYPPI, SIDOSID, NIMI, PUHELIN, TITTELIID, TILA) "
             "VALUES "
             "(9403, 1, 9301, 'Poistettu', '040 3', 0, 9403)",
         })
        company.Exec(sql);
}

// Chooses the columns of these titles in the chooser ("" none) and ends it with OK
// (or with "Peruuta").
inline void ChooseColumns(ui::TForm& form, const std::vector<std::string>& titles, bool ok = true) {
    // The cast is to a reference, so a form of another type throws std::bad_cast here instead of
    // giving a null chooser.
    auto& chooser = dynamic_cast<TUIP3Vapaarap&>(form);
    for (const std::string& title : titles) {
        // The whole title has to match; a title that is just a part of a longer one finds nothing.
        // The empty title goes through the same search, so it needs a list item whose text is
        // empty.
        const auto found =
            chooser.VaihtoehtoLista->findItems(QString::fromStdString(title), Qt::MatchExactly);
        // A failed ASSERT returns from this helper alone: the titles left are skipped, neither
        // closing button is clicked, and the caller continues.
        ASSERT_FALSE(found.isEmpty()) << title;
        // The click on BtnLisaa carries no title, so the item has to be current before it. The
        // clicks follow the order of titles.
        chooser.VaihtoehtoLista->setCurrentItem(found.front());
        chooser.BtnLisaa->Click();
    }
    (ok ? chooser.ButtonOk : chooser.ButtonPer)->Click();
}

// The workbook's rows as "|"-joined cells, read with openpyxl; empty when no
// interpreter has openpyxl.
inline std::vector<std::string> WorkbookRows(const std::string& path, const std::string& scratchDir) {
    // An empty result can mean that no interpreter was found, so a caller has to tell that case
    // apart before comparing rows.
    return testsupport::OpenpyxlRows(path, scratchDir);
}

}  // namespace freeformtestdata
