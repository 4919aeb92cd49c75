/*
 * Keeps a stored record of each card payment request as it moves between states. OpenRequest
 * inserts the row and returns the id that the later calls use; RecordOutcome and Settle change it
 * through ChangeRow, which wraps lookup, change and update in one transaction. CloseBySave takes
 * similar steps but starts no transaction, since it works within its caller's. Rows are tied to a
 * workstation by name, and BlockingRows picks out its own by that name.
 */
#include "till/terminal/CDAO3Maksupyynto.h"

#include <unistd.h>

#include <climits>
#include <cmath>

#include "data/CKVL3Istunto.h"
#include "data/DO3Kayttaja.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"
#include "till/terminal/CardNumberMask.h"
#include "till/terminal/TDB3Maksupyynto.h"

namespace {

std::string& WorkstationName() {
    // Set up once, on first use; the returned reference lets SetTillWorkstation replace it later.
    // One byte of the zeroed buffer is held back so the host name stays terminated even when cut
    // short.
    static std::string name = [] {
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return std::string("KASSA");
        return std::string(host);
    }();
    return name;
}

std::string SettlingUser() {
    if (!CKVL3Istunto::Exists()) return "";
    return CKVL3Istunto::Current().User().LOGINTUNNUS;
}

// Runs change on the row of id in a transaction of its own; 0 when it was stored.
template <class Change>
int ChangeRow(int32_t id, Change change) {
    TKVL3Database* database = SessionDatabase();
    if (!database->StartTransaction()) return 1;
    // Failure is the starting value, so a missing row, an empty read, a refused change or a caught
    // exception ends with 1; only Update can turn it into 0.
    int result = 1;
    try {
        TDB3Maksupyynto module(database, 1);
        if (module.FindById(id)) {
            std::unique_ptr<DA3QuorvObj> read = module.ReadForUpdate();
            if (read) {
                auto& row = dynamic_cast<DO3Maksupyynto&>(*read);
                if (change(row)) {
                    row.MUUTOSHETKI = vcl::Now();
                    result = module.Update(&row, false);
                } else {
                    module.KVLTable->Cancel();
                }
            }
        }
    } catch (const std::exception&) {
        result = 1;
    }
    // Reached after success, refusal and caught exceptions alike, once the module has gone out of
    // scope, so the transaction does not stay open.
    database->EndTransaction(result);
    return result;
}

}  // namespace

std::string TillWorkstation() {
    return WorkstationName();
}

void SetTillWorkstation(const std::string& name) {
    // Rows stored under the earlier name no longer match in BlockingRows, which compares names
    // exactly.
    WorkstationName() = name;
}

int32_t AmountCents(double amount) {
    // Rounding matters because 0.29 * 100 comes out just under 29, and truncation would lose a
    // cent. The wide type lets the range be checked before narrowing; the largest amount that fits
    // is 21474836.47.
    const long long cents = std::llround(amount * 100);
    if (cents > INT32_MAX || cents < INT32_MIN) throw vcl::Exception("Summa on liian suuri !!!");
    return int32_t(cents);
}

std::string BlockingRequestText(const DO3Maksupyynto& row) {
    const std::string amount = vcl::FormatFloat("0.00", row.SENTIT / 100.0);
    const std::string when = vcl::FormatDateTime("dd.mm.yyyy hh:nn", row.PYYNTOHETKI);
    if (row.VAIHE == PyyntoVaihe::Approved)
        return "Maksupäätteellä on hyväksytty korttimaksu, jota ei ole taltioitu:\n" + amount + " EUR " +
               when + ".";
    return "Maksupäätteen korttimaksun tulos on tuntematon:\n" + amount + " EUR " + when + ".";
}

std::unique_ptr<TKVL3Table> CDAO3Maksupyynto::CreateTable(TKVL3Database* database) {
    return std::make_unique<TDB3Maksupyynto>(database, 1);
}

int32_t CDAO3Maksupyynto::OpenRequest(double amount) {
    auto row = CreateRecord<DO3Maksupyynto>();
    row->TYOASEMA = TillWorkstation();
    row->PYYNTOHETKI = vcl::Now();
    row->MUUTOSHETKI = row->PYYNTOHETKI;
    // An amount out of range throws here, before the transaction starts, so there is nothing to
    // roll back.
    row->SENTIT = AmountCents(amount);
    row->VAIHE = PyyntoVaihe::Sent;
    TKVL3Database* database = SessionDatabase();
    if (!database->StartTransaction()) return 0;
    int result = 1;
    try {
        TDB3Maksupyynto module(database, 1);
        result = module.Insert(row.get());
    } catch (const std::exception&) {
        result = 1;
    }
    // The commit forces the row to disk before the request may be sent.
    database->EndTransaction(result);
    return result == 0 ? row->RecordId : 0;
}

int CDAO3Maksupyynto::RecordOutcome(int32_t id, PaymentOutcome outcome, const DO3Kassamaksu& payment) {
    return ChangeRow(id, [&](DO3Maksupyynto& row) {
        switch (outcome) {
            case PaymentOutcome::Approved:
                row.VAIHE = PyyntoVaihe::Approved;
                // Only the masked form goes into the row. The other outcomes leave the card fields
                // as they were.
                row.KORTTINO = till::MaskCardNumber(payment.KORTTINO);
                row.TAPAHTUMANO = payment.TAPAHTUMANO;
                break;
            case PaymentOutcome::Failed:
                row.VAIHE = PyyntoVaihe::Refused;
                break;
            case PaymentOutcome::Unknown:
                row.VAIHE = PyyntoVaihe::Unknown;
                break;
        }
        return true;
    });
}

int CDAO3Maksupyynto::Settle(int32_t id, bool charged) {
    const std::string user = SettlingUser();
    return ChangeRow(id, [&](DO3Maksupyynto& row) {
        // Tested on the row as just read inside the transaction, so a row that has stopped
        // blocking in the meantime is not updated and the caller gets 1.
        if (!row.Blocks()) return false;
        row.VAIHE = charged ? PyyntoVaihe::Approved : PyyntoVaihe::NotCharged;
        row.KUITTAAJA = user;
        return true;
    });
}

int CDAO3Maksupyynto::CloseBySave(int32_t id, int32_t receipt, int16_t origin) {
    try {
        TDB3Maksupyynto module(SessionDatabase(), 1);
        if (!module.FindById(id)) return 1;
        std::unique_ptr<DA3QuorvObj> read = module.ReadForUpdate();
        if (!read) return 1;
        auto& row = dynamic_cast<DO3Maksupyynto&>(*read);
        row.VAIHE = PyyntoVaihe::Saved;
        row.KASSAMYYNID = receipt;
        row.RIVI = origin;
        row.MUUTOSHETKI = vcl::Now();
        return module.Update(&row, false);
    } catch (const std::exception&) {
        // The caller learns of an exception through the result and can end its own transaction
        // accordingly.
        return 1;
    }
}

std::vector<std::unique_ptr<DO3Maksupyynto>> CDAO3Maksupyynto::BlockingRows() {
    std::vector<std::unique_ptr<DO3Maksupyynto>> rows;
    TDB3Maksupyynto module(SessionDatabase(), 1);
    module.KVLTable->Refresh();
    // The filter narrows by state only; the workstation and Blocks() are tested per row below, and
    // Blocks() has the last word.
    module.SetFilter("(VAIHE = " + std::to_string(int(PyyntoVaihe::Sent)) +
                     ") OR (VAIHE = " + std::to_string(int(PyyntoVaihe::Approved)) +
                     ") OR (VAIHE = " + std::to_string(int(PyyntoVaihe::Unknown)) + ")");
    const std::string workstation = TillWorkstation();
    for (module.KVLTable->First(); !module.KVLTable->Eof(); module.KVLTable->Next()) {
        auto row = CreateRecord<DO3Maksupyynto>();
        module.RecordToObject(row.get());
        if (row->TYOASEMA == workstation && row->Blocks()) rows.push_back(std::move(row));
    }
    return rows;
}

std::unique_ptr<DO3Maksupyynto> CDAO3Maksupyynto::Read(int32_t id) {
    TDB3Maksupyynto module(SessionDatabase(), 1);
    module.KVLTable->Refresh();
    if (!module.FindById(id)) return nullptr;
    auto row = CreateRecord<DO3Maksupyynto>();
    module.RecordToObject(row.get());
    return row;
}
