#include "data/TO4Alvkoodi.h"

#include "common/Ckvl3virhe.h"
#include "data/CF4DBReadKey.h"
#include "data/DO3Alvkoodi.h"
#include "data/DO3Kptili.h"
#include "data/TDB3Alvkoodi.h"
#include "data/TKVL3Database.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

std::array<VatRate, kVatRateCodes> VatRateTable{};

namespace {

void ReadAccount(std::unique_ptr<DO3Kptili>& account) {
    if (DO3Kptili::IdOf(account.get()) == 0) return;
    CF4DBReadKey::ReadKptili(account->RecordId, account.get(), 0);
}

constexpr int kMissingVatCodes = 20;

}  // namespace

std::string VatCodeOutOfRangeText(int code) {
    return "Alvkoodia " + std::to_string(code) + " ei voi käyttää: alvkoodit ovat 0 - " +
           std::to_string(kVatRateCodes - 1);
}

const VatRate& VatRateOfCode(int code) {
    if (code < 0 || code >= kVatRateCodes) throw vcl::Exception(VatCodeOutOfRangeText(code));
    return VatRateTable[static_cast<size_t>(code)];
}

int TO4Alvkoodi::CheckVatCodes() {
    try {
        TDB3Alvkoodi table(SessionDatabase(), 0);
        if (!table.TableExists()) {
            ShowError(kMissingVatCodes, "");
            return 1;
        }
        table.OpenIfClosed();
        std::unique_ptr<DA3QuorvObj> object = table.CreateObject();
        auto& code = dynamic_cast<DO3Alvkoodi&>(*object);
        for (table.KVLTable->First(); !table.KVLTable->Eof(); table.KVLTable->Next()) {
            table.RecordToObject(object.get());
            if (code.TILA != 0) continue;
            if (code.ALVTUNNUS < 0 || code.ALVTUNNUS >= kVatRateCodes) {
                ShowError(0, VatCodeOutOfRangeText(code.ALVTUNNUS));
                continue;
            }
            VatRateTable[static_cast<size_t>(code.ALVTUNNUS)] = {code.ALVPROS, code.ALVSISPROS};
        }
    } catch (const std::exception&) {
        ShowError(0, "Virhe luettaessa alvkoodeja");
        return 1;
    }
    return 0;
}

TO4Alvkoodi::TO4Alvkoodi(TKVL3Table* table) : TO4LinkedReads(static_cast<QO4Dao*>(nullptr)) {
    MakeDao(table);
}

TO4Alvkoodi::TO4Alvkoodi(QO4Dao* dao) : TO4LinkedReads(dao) {}

void TO4Alvkoodi::ReadLinked(DA3QuorvObj* object) {
    auto* code = dynamic_cast<DO3Alvkoodi*>(object);
    if (!code) return;
    ReadAccount(code->MyyntiTili);
    ReadAccount(code->OstoTili);
}
