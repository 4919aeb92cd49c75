// The three registries of the code tables' shared objects.
#include "data/CS4Dao.h"
#include "data/CS4Table.h"
#include "data/CS4Transaction.h"
#include "data/QO4Lomkentta.h"
#include "data/TDB3Alvkoodi.h"
#include "data/TDB3Henkkunta.h"
#include "data/TDB3Kayttaja.h"
#include "data/TDB3Kiermaksu.h"
#include "data/TDB3Kptili.h"
#include "data/TDB3Lomake.h"
#include "data/TDB3Lomkentta.h"
#include "data/TDB3Maksehto.h"
#include "data/TDB3Myynpiiri.h"
#include "data/TDB3Titteli.h"
#include "data/TDB3Toimehto.h"
#include "data/TDB3Toimtapa.h"
#include "data/TDB3Valuutta.h"
#include "data/TKVL3Database.h"
#include "data/TO4Alvkoodi.h"
#include "data/TO4Kayttaja.h"
#include "data/TO4Kptili.h"

namespace {

std::unique_ptr<TKVL3Table> MakeModule(int tableId) {
    // The database is read when the module is made and not again, so modules must be released
    // before the session database is replaced.
    TKVL3Database* database = SessionDatabase();
    switch (tableId) {
        case 1:
            return std::make_unique<TDB3Alvkoodi>(database, 0);
        case 3:
            return std::make_unique<TDB3Henkkunta>(database, 0);
        case 9:
            return std::make_unique<TDB3Kayttaja>(database, 0);
        case 10:
            return std::make_unique<TDB3Kiermaksu>(database, 0);
        case 11:
            return std::make_unique<TDB3Kptili>(database, 0);
        case 12:
            return std::make_unique<TDB3Lomake>(database, 0);
        case 13:
            return std::make_unique<TDB3Lomkentta>(database, 0);
        case 14:
            return std::make_unique<TDB3Maksehto>(database, 0);
        case 25:
            return std::make_unique<TDB3Myynpiiri>(database, 0);
        case 61:
            return std::make_unique<TDB3Titteli>(database, 0);
        case 62:
            return std::make_unique<TDB3Toimehto>(database, 0);
        case 64:
            return std::make_unique<TDB3Toimtapa>(database, 0);
        case 74:
            return std::make_unique<TDB3Valuutta>(database, 0);
        default:
            return nullptr;
    }
}

}  // namespace

CS4Table& CS4Table::Instance() {
    // Allocated once and not destroyed at program exit, so no module is freed during static
    // destruction; ReleaseCodeTableRegistries empties the map instead.
    static CS4Table* instance = new CS4Table;
    return *instance;
}

TKVL3Table* CS4Table::Get(int tableId) {
    auto found = tables_.find(tableId);
    if (found != tables_.end()) return found->second.get();
    std::unique_ptr<TKVL3Table> module = MakeModule(tableId);
    // Returns before tables_[tableId] is touched, so an unknown id such as 2 leaves no empty entry
    // that a later find would take for a module.
    if (!module) return nullptr;
    return (tables_[tableId] = std::move(module)).get();
}

CS4Dao& CS4Dao::Instance() {
    static CS4Dao* instance = new CS4Dao;
    return *instance;
}

QO4Dao* CS4Dao::Get(int tableId) {
    auto found = daos_.find(tableId);
    if (found != daos_.end()) return found->second.get();
    // Doubles as the check of the id: without a module there is no DAO. The DAO itself is given
    // only the id, not this pointer.
    TKVL3Table* table = CS4Table::Instance().Get(tableId);
    if (!table) return nullptr;
    std::unique_ptr<QO4Dao> dao =
        tableId == 13 ? std::make_unique<QO4Lomkentta>(tableId) : std::make_unique<QO4Dao>(tableId);
    return (daos_[tableId] = std::move(dao)).get();
}

CS4Transaction& CS4Transaction::Instance() {
    static CS4Transaction* instance = new CS4Transaction;
    return *instance;
}

TO4Transaction* CS4Transaction::Get(int tableId) {
    // Getting the DAO also makes the module, so one call for id 9 builds TDB3Kayttaja, a QO4Dao
    // and TO4Kayttaja, each kept in its own registry.
    QO4Dao* dao = CS4Dao::Instance().Get(tableId);
    if (!dao) return nullptr;
    // Indexing inserts an empty slot, which is why the id is checked first. If a constructor below
    // throws, the slot stays null and the next call fills it.
    std::unique_ptr<TO4Transaction>& slot = transactions_[tableId];
    if (!slot) {
        // These are table ids, not the kinds of CF4Transaction: users are 9 here and 3 there,
        // ledger accounts 11 here and 4 there.
        switch (tableId) {
            case 1:
                slot = std::make_unique<TO4Alvkoodi>(dao);
                break;
            case 9:
                slot = std::make_unique<TO4Kayttaja>(dao);
                break;
            case 11:
                slot = std::make_unique<TO4Kptili>(dao);
                break;
            default:
                slot = std::make_unique<TO4Transaction>(dao);
                break;
        }
    }
    // Done on every call, not only the first, because a shared table may have been closed since.
    // If opening raises, the transaction stays registered and a later call tries to open again.
    dao->Table()->OpenIfClosed();
    return slot.get();
}

void ReleaseCodeTableRegistries() {
    // Users go before what they use: transactions were built on the DAOs, and the DAOs work on the
    // modules. Pointers obtained earlier from any of the three Get methods are invalid afterwards,
    // so callers must fetch them again.
    CS4Transaction::Instance().transactions_.clear();
    CS4Dao::Instance().daos_.clear();
    CS4Table::Instance().tables_.clear();
}
