#include "paradox/CDAO1Myyntila.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <vector>

#include "common/Ckvl3lib.h"
#include "common/Ckvl3virhe.h"
#include "data/CDAO3Asiakas.h"
#include "data/CF4DBReadKey.h"
#include "data/TKVL3Database.h"
#include "data/TO4Alvkoodi.h"
#include "dbengine/components/TQDBTable.h"
#include "paradox/LegacyTransaction.h"
#include "paradox/TDB1AMyynrivi.h"
#include "paradox/TDB1ATuotteet.h"
#include "paradox/TKVL1Database.h"
#include "platform/legacydb/EDBEngineError.h"
#include "platform/legacydb/TTable.h"

namespace {

constexpr int kHeaderMissing = 22;

// A frame on the same table as the given one, in the same session, so that
// one transaction covers both.
std::unique_ptr<TDB1AMyynkeyt> BesideOf(TDB1AMyynkeyt* frame, const std::string& tableName) {
    auto made = std::make_unique<TDB1AMyynkeyt>(frame->Module(), false, tableName);
    made->KVLTable->SetSessionName(frame->KVLTable->SessionName());
    made->KVLTable->SetDatabaseName(frame->KVLTable->DatabaseName());
    made->KVLTable->Open();
    return made;
}

// Writes the list's row of a phase table: over its row when it has one.
void PutRow(TDB1AMyynkeyt& frame, int list, const MyynkeytRec* rec) {
    int result;
    if (frame.Locate("Lista", list)) {
        frame.KVLTable->Edit();
        result = frame.WriteRec(rec, 1);
    } else {
        result = frame.WriteRec(rec, 0);
    }
    if (result != 0) throw vcl::Exception("");
}

// Deletes the current row; a refusal (a row held elsewhere) is shown as an
// edit's would be and raises, so the move around it is undone.
void DeleteShown(TDB1AMyynkeyt& frame) {
    try {
        frame.KVLTable->Delete();
    } catch (const legacydb::EDBEngineError& error) {
        if (error.ErrorCount() > 0)
            TKVL1AFRTable::ShowEngineError(error.Errors(0).ErrorCode, error.Message());
        throw;
    }
}

// FINVOICE30 on the session's database, opened; null when there is no
// database or table to open.
std::unique_ptr<TDB3Finvoice30> OpenFinvoice() {
    try {
        return std::make_unique<TDB3Finvoice30>(nullptr, uint8_t(1));
    } catch (...) {
        return nullptr;
    }
}

void CancelFinvoiceEdit(TDB3Finvoice30& frame) {
    try {
        const vcl::TDataSetState state = frame.KVLTable->State();
        if (state == vcl::dsEdit || state == vcl::dsInsert) frame.KVLTable->Cancel();
    } catch (...) {
    }
}

// The list's Finvoice texts into the header. Without a row the texts are
// emptied, so an object reused for another list does not keep the last one's.
void ReadFinvoice(TDB3Finvoice30* frame, int list, COB1Myyntila* header) {
    if (frame == nullptr) return;
    try {
        if (frame->FindById(list)) {
            frame->ReadInto(header);
        } else {
            for (std::string* text :
                 {&header->BUYERREFERENCEIDENTIFIER, &header->ACCOUNTDIMENSIONTEXT, &header->DELIVERYSITECODE,
                  &header->CLASSIFICATIONCODE, &header->CLASSIFICATIONTEXT, &header->TENDERREFERENCE})
                text->clear();
        }
    } catch (...) {
    }
}

// The list's FINVOICE30 row updated from the header, or appended when there is
// none and the header has texts. Inside the caller's transaction when one is
// open, else in one of its own.
void SaveFinvoice(TDB3Finvoice30* frame, int list, COB1Myyntila* header) {
    if (!frame) return;
    TKVL3Database* database = frame->Database();
    bool started = false;
    int result = 1;
    try {
        const bool found = frame->FindById(list);
        if (!found && header->FinvoiceEmpty()) return;
        started = database->StartTransaction();
        result = found ? frame->Update(header, true) : frame->Insert(header);
    } catch (...) {
        result = 1;
    }
    if (result != 0) CancelFinvoiceEdit(*frame);
    if (started) {
        try {
            database->EndTransaction(result);
        } catch (...) {
        }
    }
}

}  // namespace

CDAO1Myyntila::CDAO1Myyntila(const std::string& phaseTable)
    : phase_(std::make_unique<TDB1AMyynkeyt>(nullptr, true, phaseTable)),
      header_(std::make_unique<TDB1AMyyntila>(nullptr, true)),
      finvoice_(OpenFinvoice()) {}

CDAO1Myyntila::~CDAO1Myyntila() = default;

int CDAO1Myyntila::ReadInvoice(int list, COB1Myynkeyt* phaseRow, COB1Myyntila* header) {
    if (!phase_->Locate("LISTA", list)) {
        ShowError(kHeaderMissing, "");
        return 1;
    }
    int result = phase_->ReadCurrent(phaseRow);
    if (result != 0) return result;
    if (!header_->FindKey(list)) {
        ShowError(kHeaderMissing, "");
        return 1;
    }
    result = header_->ReadCurrent(header);
    if (result == 0) ReadFinvoice(finvoice_.get(), list, header);
    return result;
}

std::unique_ptr<TDB1AMyynkeyt> CDAO1Myyntila::OpenPhaseTable(int phaseCode) {
    switch (phaseCode) {
        case kPhaseReceivable:
            return std::make_unique<TDB1AMyynsaat>(nullptr, true);
        case kPhasePaid:
            return std::make_unique<TDB1AMyynmaks>(nullptr, true);
        default: {
            const std::string table = SalesPhaseTable(phaseCode);
            if (table.empty()) return nullptr;
            return std::make_unique<TDB1AMyynkeyt>(nullptr, true, table);
        }
    }
}

int CDAO1Myyntila::ReadPhaseRowForEdit(legacydb::TTable* table, MyynkeytRec* rec) {
    TDB1AMyynkeyt frame(table);
    return frame.ReadRec(rec, 1);
}

int CDAO1Myyntila::ReadPhaseRow(legacydb::TTable* table, MyynkeytRec* rec) {
    TDB1AMyynkeyt frame(table);
    return frame.ReadRec(rec, 2);
}

int CDAO1Myyntila::WritePhaseRow(legacydb::TTable* table, const MyynkeytRec* rec) {
    TDB1AMyynkeyt frame(table);
    return frame.WriteRec(rec, 1);
}

int CDAO1Myyntila::AppendPhaseRow(int phaseCode, const MyynkeytRec* rec) {
    auto frame = OpenPhaseTable(phaseCode);
    if (!frame) return 1;
    return frame->WriteRec(rec, 0);
}

int CDAO1Myyntila::PutPhaseRow(int phaseCode, int list, const MyynkeytRec* rec) {
    auto frame = OpenPhaseTable(phaseCode);
    if (!frame) return 1;
    return PutPhaseRow(*frame, list, rec);
}

int CDAO1Myyntila::PutPhaseRow(TDB1AMyynkeyt& frame, int list, const MyynkeytRec* rec) {
    if (frame.Locate("Lista", list)) {
        // A row held elsewhere shows the locked-record message and raises to the caller.
        frame.KVLTable->Edit();
        const int result = frame.WriteRec(rec, 1);
        if (result != 0) CancelPendingEdit(frame.KVLTable);
        return result;
    }
    return frame.WriteRec(rec, 0);
}

int CDAO1Myyntila::DeletePhaseRow(legacydb::TTable* table, int list) {
    TDB1AMyynkeyt frame(table);
    if (!frame.Locate("Lista", list)) return 0;
    return frame.DeleteCurrent();
}

int CDAO1Myyntila::MoveToTable(TDB1AMyynkeyt* source, const std::string& targetTable) {
    legacydb::TTable* table = source->KVLTable;
    int result = 1;
    try {
        auto target = BesideOf(source, targetTable);
        LegacyTransaction transaction({table, target->KVLTable});
        std::unique_ptr<DA3QuorvObj> row(source->EditToObject());
        if (row) result = target->AppendFromObject(row.get());
        if (result == 0) {
            table->Cancel();
            DeleteShown(*source);
            transaction.Commit();
        }
    } catch (...) {
        result = 1;
    }
    CancelPendingEdit(table);
    try {
        table->Refresh();
    } catch (...) {
    }
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    return result;
}

int CDAO1Myyntila::MovePhase(int list, int fromPhase, int toPhase, const MyynkeytRec* rec) {
    auto source = OpenPhaseTable(fromPhase);
    auto target = OpenPhaseTable(toPhase);
    if (!source || !target) return 1;
    TDB1AMyyntila header(nullptr, true);
    try {
        LegacyTransaction transaction({source->KVLTable, target->KVLTable, header.KVLTable});
        PutRow(*target, list, rec);
        if (fromPhase != toPhase && source->Locate("Lista", list)) DeleteShown(*source);
        if (!header.FindKey(list)) {
            ShowError(kHeaderMissing, "");
            throw vcl::Exception("");
        }
        COB1Myyntila object;
        if (header.EditAndRead(&object) != 0) throw vcl::Exception("");
        object.Tila = int16_t(toPhase);
        if (header.UpdateFromObject(&object, false) != 0) throw vcl::Exception("");
        transaction.Commit();
        return 0;
    } catch (...) {
        CancelPendingEdit(target->KVLTable);
        CancelPendingEdit(header.KVLTable);
        return 1;
    }
}

int CDAO1Myyntila::LoadHeader(int list, COB1Myyntila* header) {
    TDB1AMyyntila frame(nullptr, true);
    if (!frame.FindKey(list)) {
        ShowError(kHeaderMissing, "");
        return 1;
    }
    const int result = frame.ReadCurrent(header);
    if (result == 0) ReadFinvoice(OpenFinvoice().get(), list, header);
    return result;
}

void CDAO1Myyntila::SaveFinvoiceOf(int list, COB1Myyntila* header) {
    SaveFinvoice(OpenFinvoice().get(), list, header);
}

void CDAO1Myyntila::SaveFinvoiceOf(TDB3Finvoice30* frame, int list, COB1Myyntila* header) {
    SaveFinvoice(frame, list, header);
}

int CDAO1Myyntila::SaveHeader(int list, COB1Myyntila* header, bool finvoice) {
    TDB1AMyyntila frame(nullptr, true);
    const int result = SaveHeader(frame, list, header);
    if (result == 0 && finvoice) SaveFinvoiceOf(list, header);
    return result;
}

int CDAO1Myyntila::SaveHeader(TDB1AMyyntila& frame, int list, COB1Myyntila* header) {
    const int result =
        frame.FindKey(list) ? frame.UpdateFromObject(header, true) : frame.AppendFromObject(header);
    if (result != 0) CancelPendingEdit(frame.KVLTable);
    return result;
}

int CDAO1Myyntila::SetPhase(int list, int phaseCode) {
    TDB1AMyyntila frame(nullptr, true);
    if (!frame.FindKey(list)) {
        ShowError(kHeaderMissing, "");
        return 1;
    }
    COB1Myyntila object;
    int result = frame.EditAndRead(&object);
    if (result == 0) {
        object.Tila = int16_t(phaseCode);
        result = frame.UpdateFromObject(&object, false);
    }
    if (result != 0) CancelPendingEdit(frame.KVLTable);
    return result;
}
