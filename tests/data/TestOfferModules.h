// Small offer modules for the data layer's tests: a header (TARJOUS, ids from
// sequence 1, unique TARJOUSNO) with its rows (TARJOUSRIVI keyed by
// TARJOUSID and RIVI), their access objects, and a business class that saves
// a whole offer in one transaction. A failure can be injected at a row.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/DA3QuorvDbObj.h"
#include "data/TKVL3Database.h"
#include "data/TKVL3Table.h"
#include "dbengine/components/TQDBTable.h"
#include "platform/vcl/SysUtils.h"

namespace datatest {

// A row of an offer. It has no id of its own: RecordId holds the header's TARJOUSID, so the rows
// of one saved offer share it and RIVI tells them apart.
class OfferRow : public DA3QuorvDbObj {
  public:
    void Clear() override {
        DA3QuorvDbObj::Clear();
        RIVI = 0;
        NIMIKE.clear();
        MAARA = 0;
        AHINTA = 0;
    }
    // A source of another type, or null, fails the cast and leaves the four fields declared here
    // as they were; only the base class gets to use it.
    void Assign(const DA3QuorvObj* source) override {
        DA3QuorvDbObj::Assign(source);
        if (const auto* o = dynamic_cast<const OfferRow*>(source)) {
            RIVI = o->RIVI;
            NIMIKE = o->NIMIKE;
            MAARA = o->MAARA;
            AHINTA = o->AHINTA;
        }
    }
    int32_t RIVI = 0;
    std::string NIMIKE;
    double MAARA = 0;
    double AHINTA = 0;
};

// An offer header that owns its rows. OfferTable reads and writes the header's fields only;
// OfferBusiness saves the rows one by one.
class Offer : public DA3QuorvDbObj {
  public:
    void Clear() override {
        DA3QuorvDbObj::Clear();
        TARJOUSNO = 0;
        OTSIKKO.clear();
        Rows.clear();
    }
    // Copies the header only. Rows holds unique_ptrs, which can't be copied, so the target keeps
    // the rows it had before the call.
    void Assign(const DA3QuorvObj* source) override {
        DA3QuorvDbObj::Assign(source);
        if (const auto* o = dynamic_cast<const Offer*>(source)) {
            TARJOUSNO = o->TARJOUSNO;
            OTSIKKO = o->OTSIKKO;
        }
    }
    int32_t TARJOUSNO = 0;
    std::string OTSIKKO;
    std::vector<std::unique_ptr<OfferRow>> Rows;
};

class OfferTable : public TKVL3Table {
  public:
    // The names must be set before the table is opened. Any openFlag but 1 skips the opening here.
    // SetupNames is virtual, but called from this constructor it runs this class's version.
    OfferTable(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
        SetupNames(1);
        SequenceIds = true;
        if (openFlag == 1) OpenIfClosed();
    }
    // Any flag but 1 leaves the names as ResetNames left them.
    void SetupNames(int flag) override {
        ResetNames();
        if (flag != 1) return;
        SetIdField("TARJOUSID");
        SetKeyField("TARJOUSNO");
        SetTableName("TARJOUS");
        SetCaption("Tarjous");
    }
    std::unique_ptr<DA3QuorvObj> CreateObject() override { return CreateRecord<Offer>(); }
    void RecordToObject(DA3QuorvObj* object) override {
        auto& o = dynamic_cast<Offer&>(*object);
        o.RecordId = GetFieldInt("TARJOUSID");
        o.TARJOUSNO = GetFieldInt("TARJOUSNO");
        o.TILA = GetFieldInt("TILA");
        o.OTSIKKO = KVLTable->FieldByName("OTSIKKO")->AsString();
        o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
    }
    // TAPAHTUMA comes from the database's transaction number, not from the object, so a value read
    // by RecordToObject is not written back.
    void ObjectToRecord(DA3QuorvObj* object) override {
        auto& o = dynamic_cast<Offer&>(*object);
        SetFieldInt("TARJOUSID", o.RecordId);
        SetFieldInt("TARJOUSNO", o.TARJOUSNO);
        SetFieldInt("TILA", o.TILA);
        KVLTable->FieldByName("OTSIKKO")->SetAsString(o.OTSIKKO);
        SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
    }
};

class OfferRowTable : public TKVL3Table {
  public:
    OfferRowTable(TKVL3Database* database, uint8_t openFlag) : TKVL3Table(database) {
        SetupNames(1);
        SequenceIds = true;
        if (openFlag == 1) OpenIfClosed();
    }
    void SetupNames(int flag) override {
        ResetNames();
        if (flag != 1) return;
        // Both columns of the primary key, as TARJOUSID alone repeats for every row of an offer.
        SetIdField("TARJOUSID;RIVI");
        SetKeyField("");
        SetTableName("TARJOUSRIVI");
        SetCaption("Tarjousrivi");
    }
    std::unique_ptr<DA3QuorvObj> CreateObject() override { return CreateRecord<OfferRow>(); }
    void RecordToObject(DA3QuorvObj* object) override {
        auto& o = dynamic_cast<OfferRow&>(*object);
        o.RecordId = GetFieldInt("TARJOUSID");
        o.RIVI = GetFieldInt("RIVI");
        o.NIMIKE = KVLTable->FieldByName("NIMIKE")->AsString();
        o.MAARA = KVLTable->FieldByName("MAARA")->AsFloat();
        o.AHINTA = KVLTable->FieldByName("AHINTA")->AsFloat();
        o.TAPAHTUMA = GetFieldInt("TAPAHTUMA");
    }
    void ObjectToRecord(DA3QuorvObj* object) override {
        auto& o = dynamic_cast<OfferRow&>(*object);
        SetFieldInt("TARJOUSID", o.RecordId);
        SetFieldInt("RIVI", o.RIVI);
        KVLTable->FieldByName("NIMIKE")->SetAsString(o.NIMIKE);
        KVLTable->FieldByName("MAARA")->SetAsFloat(o.MAARA);
        KVLTable->FieldByName("AHINTA")->SetAsFloat(o.AHINTA);
        SetFieldInt("TAPAHTUMA", Database()->TransactionNumber());
    }
};

class OfferDao : public CKVL3Dao {
  public:
    using CKVL3Dao::CKVL3Dao;
    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override {
        return std::make_unique<OfferTable>(database, 1);
    }
};

class OfferRowDao : public CKVL3Dao {
  public:
    using CKVL3Dao::CKVL3Dao;
    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override {
        return std::make_unique<OfferRowTable>(database, 1);
    }
};

// How the injected failure at a row shows itself.
enum class RowFailure { None, DuplicateKey, Thrown };

class OfferBusiness : public CKVL3Business {
  public:
    // Called from this class's own constructor, so virtual calls made inside Create reach the
    // CreateDao overrides below; from a base constructor they would not.
    OfferBusiness() { Create(); }

    std::unique_ptr<CKVL3Dao> CreateDao() override { return std::make_unique<OfferDao>(); }
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override {
        return std::make_unique<OfferDao>(table);
    }

    Offer& Document() { return dynamic_cast<Offer&>(*Dao()->Obj()); }

    // Takes a sequence value only when the header has none, so saving an offer again keeps its id.
    // The rows get the header's id each time: with RecordId 0 and 5000 as the next id, header and
    // rows all become 5000; with RecordId 7 they all become 7 and nothing is taken.
    void AssignNewIds() override {
        Offer& offer = Document();
        if (offer.RecordId == 0) offer.RecordId = Dao()->Table()->Database()->NextId();
        for (auto& row : offer.Rows) row->RecordId = offer.RecordId;
    }

    // The header and its rows in one transaction.
    int Save(bool isNew) override {
        // A failed step returns 1 at once, so the rows after it aren't tried; 0 is returned only
        // after the last row. The ids are assigned first because both the header and the rows are
        // written with them.
        return InTransaction([&] {
            AssignNewIds();
            if (isNew && !HasId()) return 1;
            if (Dao()->Write(isNew) != 0) return 1;
            int index = 0;
            for (auto& row : Document().Rows) {
                // Counts from 1, so the default FailAtRow of 0 matches no row.
                ++index;
                // Leaves the lambda before this row is inserted: with FailAtRow 3, rows 1 and 2
                // have already been inserted when the exception is thrown.
                if (index == FailAtRow && Failure == RowFailure::Thrown)
                    throw vcl::Exception("Rivin kirjoitus keskeytetty");
                // Repeats the first row's RIVI under the same TARJOUSID, so the insert below
                // breaks the primary key. This needs FailAtRow 2 or more, as row 1 would only get
                // its own number back. The changed RIVI stays in the object afterwards.
                if (index == FailAtRow && Failure == RowFailure::DuplicateKey)
                    row->RIVI = Document().Rows[0]->RIVI;
                if (rows_.Table()->Insert(row.get()) != 0) return 1;
            }
            return 0;
        });
    }

    // Works only together with Failure: with either one at its default, nothing is injected.
    int FailAtRow = 0;
    RowFailure Failure = RowFailure::None;

  private:
    OfferRowDao rows_;
};

// An offer of one header and count rows.
inline void FillOffer(Offer& offer, int32_t number, int count) {
    // Empties Rows first, so filling the same offer twice doesn't add to the old rows. Number 7
    // and count 2 give "Tarjous 7" with the rows "Tuote 1" (MAARA 1) and "Tuote 2" (MAARA 2). The
    // rows' RecordId is left to AssignNewIds.
    offer.Clear();
    offer.TARJOUSNO = number;
    offer.OTSIKKO = "Tarjous " + std::to_string(number);
    for (int i = 1; i <= count; ++i) {
        auto row = CreateRecord<OfferRow>();
        row->RIVI = i;
        row->NIMIKE = "Tuote " + std::to_string(i);
        row->MAARA = i;
        row->AHINTA = 9.95;
        offer.Rows.push_back(std::move(row));
    }
}

}  // namespace datatest
