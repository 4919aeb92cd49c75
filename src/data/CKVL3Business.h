// Base of the business classes of the QDB generation: owns one data access
// object and runs every write inside one transaction of the session's
// database, ended by the operation's result (a commit flushes to disk),
// followed by a flush of the DAO's table when it holds writes made outside
// the transaction.
//
// Writes never nest: when a transaction is open already, a write returns 1
// and leaves that transaction to its owner. A write is also refused while a
// pause of the number series lets the windows run (SaveBlocked), so a second
// click cannot start a second save. New ids are taken inside the write's
// transaction (AssignNewIds), so they cannot be 0 unnoticed: a new record
// still without an id is not written. Results 0 success, 1 failure. An
// exception passes to the caller after the rollback and the flush.
#pragma once

#include <functional>
#include <memory>

class CKVL3Dao;
class TKVL3Table;

// A new record left without an id.
inline constexpr const char* kRecordWithoutIdText = "Tiedoille ei saatu tunnusta !!!\nTietoja ei taltioitu.";

class CKVL3Business {
  public:
    // The DAO from CreateDao() / CreateDao(table): call Create after
    // construction (a base constructor cannot reach them).
    CKVL3Business() = default;
    virtual ~CKVL3Business();
    CKVL3Business(const CKVL3Business&) = delete;
    CKVL3Business& operator=(const CKVL3Business&) = delete;

    // Makes the DAO: over the table module when one is given, else by CreateDao().
    void Create(TKVL3Table* table = nullptr);

    // 1: the DAO's Read; no transaction.
    virtual int Read();
    // 2
    virtual int Save(bool isNew);
    // 3: physical delete inside a transaction.
    virtual int Delete();
    // 4: TILA := the record's own id, written back inside a transaction.
    virtual int SoftDelete();
    // 5
    virtual std::unique_ptr<CKVL3Dao> CreateDao();
    // 6
    virtual std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) = 0;
    // 7: new ids where they are 0, for the record and its sub-records.
    virtual void AssignNewIds() = 0;

    CKVL3Dao* Dao() const { return dao_.get(); }

  protected:
    // Runs work in a transaction of its own: 1 without running it when one is
    // open already or a save is blocked; otherwise the work's result, ending
    // the transaction with it on every path, then flushing the DAO's table.
    // The AssignNewIds of a class's own Save runs inside it.
    int InTransaction(const std::function<int()>& work);
    // True when the DAO's record is stored or has an id to be stored with;
    // shows kRecordWithoutIdText otherwise.
    bool HasId();

  private:
    std::unique_ptr<CKVL3Dao> dao_;
};
