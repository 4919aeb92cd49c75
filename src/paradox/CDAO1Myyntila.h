// Operations on a whole sales order across its tables: the phase table of a
// phase code, phase rows read, written, appended, put and deleted, the move
// between the receivables and paid-invoice tables, the header in MYYNTILA with
// its Finvoice 3.0 texts in FINVOICE30 (the session's QDB database), and its
// phase.
//
// A phase move is one engine transaction over the source and target phase
// tables (and, for MovePhase, the header): either the order's row is in the
// target table and gone from the source, or nothing changed and the result is
// 1. An order is never left in two phase tables.
//
// Results: 0 done, 1 not done; engine errors have been shown by the frames.
// A missing header shows error 22. A phase table that cannot be opened raises
// the engine's error to the caller.
//
// FINVOICE30 never changes a result: when it cannot be opened, read or
// written, the header's own table still answers. A header read from a list
// without a FINVOICE30 row has empty Finvoice texts.
#pragma once

#include <memory>
#include <string>

#include "paradox/TDB1AMyynkeyt.h"
#include "paradox/TDB1AMyyntila.h"
#include "paradox/TDB3Finvoice30.h"

namespace legacydb {
class TTable;
}
class TDB1ATuotteet;

class CDAO1Myyntila {
  public:
    // Keeps a phase table, MYYNTILA and FINVOICE30 open, for reading invoice
    // after invoice.
    explicit CDAO1Myyntila(const std::string& phaseTable);
    ~CDAO1Myyntila();
    // The phase row of the list (no lock) and its header with its Finvoice texts.
    int ReadInvoice(int list, COB1Myynkeyt* phaseRow, COB1Myyntila* header);

    // A new open frame on the phase's table; null for a code without one.
    static std::unique_ptr<TDB1AMyynkeyt> OpenPhaseTable(int phaseCode);
    // Locks the current row and reads it.
    static int ReadPhaseRowForEdit(legacydb::TTable* table, MyynkeytRec* rec);
    static int ReadPhaseRow(legacydb::TTable* table, MyynkeytRec* rec);
    // Overwrites the current row, locked by ReadPhaseRowForEdit, and posts.
    static int WritePhaseRow(legacydb::TTable* table, const MyynkeytRec* rec);
    static int AppendPhaseRow(int phaseCode, const MyynkeytRec* rec);
    // Overwrites the list's row of the phase table, or appends one.
    static int PutPhaseRow(int phaseCode, int list, const MyynkeytRec* rec);
    // The same on an open frame of the phase's table.
    static int PutPhaseRow(TDB1AMyynkeyt& frame, int list, const MyynkeytRec* rec);
    // Deletes the list's row; 0 also when there is none.
    static int DeletePhaseRow(legacydb::TTable* table, int list);
    // Moves the source's current row into the target table: 0 when moved.
    static int MoveToTable(TDB1AMyynkeyt* source, const std::string& targetTable);
    // Moves the order from one phase to another: its row written into the
    // target phase table, deleted from the source one, the header's phase set.
    static int MovePhase(int list, int fromPhase, int toPhase, const MyynkeytRec* rec);
    static int LoadHeader(int list, COB1Myyntila* header);
    // Appends or updates the list's header, then its FINVOICE30 row: updated
    // when there is one, appended only when the header has Finvoice texts.
    // The result is MYYNTILA's. Without finvoice only the header is written:
    // inside an older tables' transaction the company database's FINVOICE30
    // cannot be reached, and SaveFinvoiceOf writes it once that has ended.
    static int SaveHeader(int list, COB1Myyntila* header, bool finvoice = true);
    // The header only, through an open frame of MYYNTILA.
    static int SaveHeader(TDB1AMyyntila& frame, int list, COB1Myyntila* header);
    static void SaveFinvoiceOf(int list, COB1Myyntila* header);
    // The same through an open frame of FINVOICE30; nothing when it is null.
    static void SaveFinvoiceOf(TDB3Finvoice30* frame, int list, COB1Myyntila* header);
    static int SetPhase(int list, int phaseCode);

  private:
    std::unique_ptr<TDB1AMyynkeyt> phase_;
    std::unique_ptr<TDB1AMyyntila> header_;
    // Null when FINVOICE30 could not be opened.
    std::unique_ptr<TDB3Finvoice30> finvoice_;
};
