/*
 * Finds the invoiced orders whose comments contain a given text, such as a serial number. Build
 * walks the selected sales rows, scans the comments of each row's order and calls AddRow at the
 * first match. The set listed_ holds the orders already dealt with in this build, so further rows
 * of the same order are passed over.
 */
#include "reportframework/TDR3Tuotesarjano.h"

#include <exception>

#include "data/CKVL3Istunto.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TKVL1Istunto.h"

TDR3Tuotesarjano::TDR3Tuotesarjano(vcl::TComponent* owner) : TDR3Raportti(owner) {}

void TDR3Tuotesarjano::AddRow(const COB1Myynrivi& line, TDB1AMyyntila& headers) {
    // A second match of the same order adds nothing.
    if (listed_.count(line.Lista) != 0) return;
    COB1Myyntila header;
    if (!headers.FindKey(line.Lista) || headers.ReadCurrent(&header) != 0) return;
    // Remembered before the invoice test, so an order not yet invoiced is not looked up again for
    // its other rows. An order whose header could not be read is not remembered.
    listed_.insert(line.Lista);
    if (header.Laskunumero == 0) return;
    DO3Raportti row;
    row.LISTA = line.Lista;
    row.NIMI = header.Toimnimi;
    row.LASKUNO = header.Laskunumero;
    row.LASKUPAIVA = header.Laskupaiva;
    Insert(&row);
}

void TDR3Tuotesarjano::Build(const std::string& rowFilter, const std::string& searchText,
                             TKVL1Database* module) {
    listed_.clear();
    if (module == nullptr) module = TKVL1Istunto::ReportDatabase();
    try {
        OpenIfClosed();
        // The find below would match an empty text in every comment, so the search is skipped and
        // no rows are added.
        if (!searchText.empty()) {
            BuildScope scope(*this);
            TDB1AMyynrivi rows(module, true);
            TDB1AMyynkomm comments(module, true);
            TDB1AMyyntila headers(module, true);
            rows.SetFilter(rowFilter);
            COB1Myynrivi line;
            COB1Kommrivi comment;
            for (rows.KVLTable->First(); !rows.KVLTable->Eof(); rows.KVLTable->Next()) {
                if (rows.ReadCurrent(&line) != 0 || listed_.count(line.Lista) != 0) continue;
                // The range covers the whole order, so the matching comment need not belong to the
                // selected row.
                comments.SetRangeInt(line.Lista);
                for (comments.KVLTable->First(); !comments.KVLTable->Eof(); comments.KVLTable->Next()) {
                    if (comments.ReadCurrent(&comment) != 0) continue;
                    if (comment.Teksti.find(searchText) == std::string::npos) continue;
                    AddRow(line, headers);
                    break;
                }
            }
            comments.KVLTable->CancelRange();
            rows.ClearFilter();
        }
        SetSortOrder(170);
        Built = 1;
    } catch (const std::exception&) {
        Built = 0;
    }
    listed_.clear();
    if (KVLTable->Active()) KVLTable->First();
}
