// The frame through which the program reaches one QDB table: it owns the
// table component KVLTable, knows the table's names (id field, key field,
// Finnish caption, table name) and maps the current row to a record object and
// back through the virtual operations of its modules.
//
// Results: the reads and writes return 0 or 1, the creating reads an object or
// null; an exception of the vcl::Exception family inside them becomes that
// result. Engine errors of edit and post are shown to the user here, once, in
// Finnish (duplicate key, row locked by another user, row gone), before the
// result reaches the caller; other failures are silent.
//
// An access module names its table by calling SetupNames(1) in its own
// constructor (a base constructor cannot reach it). GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TComponent.h"
#include "platform/vcl/Variant.h"

class CKVL3Oblist;
#include "data/DA3QuorvObj.h"
class TKVL3Database;

namespace qdb {
class TQDBTable;
}
namespace vcl {
class TDataSet;
class TField;
class EDatabaseError;
}  // namespace vcl

// Texts of the engine errors of edit and post.
inline constexpr const char* kDuplicateSuffix = " on jo olemassa !!!";
inline constexpr const char* kRowLockedText = "Tiedot toisen käyttäjän käytössä !!!\nYritä kohta uudelleen.";
inline constexpr const char* kRowGoneText =
    "Toinen käyttäjä on muuttanut tai poistanut tiedot !!!\nHae tiedot uudelleen.";
// A new row of a table whose ids come from sequence 1 without an id.
inline constexpr const char* kNoIdText = "Tiedoille ei saatu tunnusta !!!\nTietoja ei taltioitu.";

// The message box of an engine error of edit or post.
void ShowEngineError(uint16_t code, const std::string& text);

class TKVL3Table : public vcl::TComponent {
  public:
    // On the session's database.
    explicit TKVL3Table(vcl::TComponent* owner);
    // On the given database, without owner.
    explicit TKVL3Table(TKVL3Database* database);
    ~TKVL3Table() override;

    // 1
    virtual void OpenIfClosed();
    // 2: edit state (the row locked), a new object filled from it; null on failure.
    virtual std::unique_ptr<DA3QuorvObj> ReadForUpdate();
    // 3
    virtual int ReadIntoForUpdate(DA3QuorvObj* object);
    // 4: without locking.
    virtual std::unique_ptr<DA3QuorvObj> ReadNew();
    // 5
    virtual int ReadInto(DA3QuorvObj* object);
    // 6: append, map, post; on failure the pending row is dropped.
    virtual int Insert(DA3QuorvObj* object);
    // 7: on failure the dataset stays as the failure left it.
    virtual int Update(DA3QuorvObj* object, bool edit);
    // 8: physical delete of the current row.
    virtual int Delete();
    // 9: the value upper-cased by the Windows ANSI rules.
    virtual std::string FieldText(const std::string& fieldName);
    // 10: names of the table; flag 1 sets them, 0 leaves them empty.
    virtual void SetupNames(int flag) = 0;
    // 11: a new, cleared record object of the table's class, or null.
    virtual std::unique_ptr<DA3QuorvObj> CreateObject() = 0;
    // 12: the read map.
    virtual void RecordToObject(DA3QuorvObj* object) = 0;
    // 13: the write map; sets TAPAHTUMA to the database's transaction number.
    virtual void ObjectToRecord(DA3QuorvObj* object) = 0;

    // Names.
    void ResetNames();
    // Null: the session's database.
    void SetDatabase(TKVL3Database* database);
    TKVL3Database* Database() const { return database_; }
    void SetTableName(const std::string& name);
    void SetIndexName(const std::string& name);
    bool TableExists();
    const std::string& IdField() const { return idField_; }
    const std::string& KeyField() const { return keyField_; }
    const std::string& Caption() const { return caption_; }
    const std::string& TableName() const { return tableName_; }

    // Positioning and searching.
    bool FindById(int32_t id);
    bool LocateKeys(const std::vector<vcl::Variant>& values, int count);
    bool LocateFields(const std::string& fields, const std::vector<vcl::Variant>& values, int count);
    bool LocateInt(const std::string& field, int32_t value);
    bool LocateText(const std::string& field, const std::string& value);
    void LocatePartial(const std::string& field, const std::string& value);
    bool LocateActiveInt(const std::string& field, int32_t value);
    bool LocateActiveInt2(const std::string& fields, int32_t value1, int32_t value2);
    bool LocateActiveText(const std::string& field, const std::string& value);
    bool LocateActiveTextInt(const std::string& fields, const std::string& text, int32_t value);
    void GotoNearestInt(const std::string& field, int32_t value);
    void GotoNearestText(const std::string& field, const std::string& value);
    bool FindNextContaining(const std::string& field, const std::string& text);
    void SetRangeTo(int32_t value);
    void SetFilter(const std::string& filter);
    void FilterEquals(const std::string& field, int32_t value);
    void ClearFilter();

    // Whole table and fields.
    std::unique_ptr<CKVL3Oblist> ReadAll();
    double SumField(const std::string& field);
    void EmptyTable();
    int32_t GetFieldInt(const std::string& field);
    void SetFieldInt(const std::string& field, int32_t value);
    // KVLTable's field of that name (ignoring case), as FieldByName finds it and
    // raising as it does. The maps read and write the fields in the table's
    // order, so the field after the one found last is tried first.
    vcl::TField* FieldNamed(const std::string& name);

    // Flushes the table's buffers to disk when it was written outside a
    // transaction since the last flush; a transaction's writes are on disk
    // once it committed (with a forced flush), or gone when it rolled back.
    // AfterPost and AfterDelete of KVLTable are the frame's, to know it.
    void FlushIfWritten();
    bool UnflushedWrites() const { return unflushedWrites_; }

    // Event handlers of KVLTable.
    void KVLTableEditError(vcl::TDataSet* dataSet, vcl::EDatabaseError& error, vcl::TDataAction& action);
    void KVLTablePostError(vcl::TDataSet* dataSet, vcl::EDatabaseError& error, vcl::TDataAction& action);

    std::unique_ptr<qdb::TQDBTable> KVLTable;
    // Set when an engine error of edit or post has been shown.
    bool ErrorShown = false;

  protected:
    void SetIdField(const std::string& value) { idField_ = value; }
    void SetKeyField(const std::string& value) { keyField_ = value; }
    void SetCaption(const std::string& value) { caption_ = value; }
    // For the write maps: the id to store, taken from sequence 1 when it is 0.
    // Raises vcl::Exception(kNoIdText) when no id could be taken.
    int32_t IdForWrite(int32_t id);
    // The modules whose ids come from sequence 1 set it: such a table never
    // gets a row with id 0.
    bool SequenceIds = false;

  private:
    void BindEvents();
    bool LocateWith(const std::string& fields, const vcl::Variant& values, bool caseInsensitive,
                    bool partial);
    void RefuseZeroId();

    void NoteWrite();

    TKVL3Database* database_ = nullptr;
    bool unflushedWrites_ = false;
    // Where FieldNamed looks first; only a hint, checked against the name.
    int nextField_ = 0;
    std::string idField_;
    std::string keyField_;
    std::string caption_;
    std::string tableName_;
};
