// The frame every older-generation table class derives from: it owns one legacy
// table, knows the table's key fields, the name of one record for messages and
// the table's base name, and copies rows to and from record objects by field
// position. Each subclass defines its table's fields and indexes in
// DefineTable, so a missing table can be created from the class alone.
//
// The virtual operations answer 0 for done and 1 for failed (or null) and catch
// every exception; an engine error on Edit or Post is shown once by the frame
// and sets the error flag. Finders, getters and setters let errors pass.
#pragma once

#include <memory>
#include <string>

#include "data/DA3QuorvObj.h"
#include "platform/legacydb/TTable.h"

class TKVL1Database;

class TKVL1AFRTable {
  public:
    virtual ~TKVL1AFRTable();
    TKVL1AFRTable(const TKVL1AFRTable&) = delete;
    TKVL1AFRTable& operator=(const TKVL1AFRTable&) = delete;

    virtual DA3QuorvObj* EditToObject();
    virtual DA3QuorvObj* ReadToObject();
    virtual int AppendFromObject(DA3QuorvObj* object);
    virtual int UpdateFromObject(DA3QuorvObj* object, bool doEdit);
    virtual int DeleteCurrent();
    // Subclasses call the base first, then set their names and alias.
    virtual void InitNames(bool useAlias);
    virtual DA3QuorvObj* NewObject() = 0;
    virtual void RecordToObject(DA3QuorvObj* object) = 0;
    virtual void ObjectToRecord(DA3QuorvObj* object) = 0;
    // Makes the table from the class's definitions when it does not exist.
    virtual int CreateTable();

    void SetSession(TKVL1Database* module);
    // Opens unless open; a failure shows error 13 and raises an empty exception.
    void Open();
    int EditAndRead(DA3QuorvObj* object);
    int ReadCurrent(DA3QuorvObj* object);
    bool FindKey(int value);
    bool FindKeyStr(const std::string& value);
    bool LocateKey(const vcl::Variant* values, int count);
    bool Locate(const std::string& field, int value);
    bool LocateText(const std::string& field, const std::string& value);
    bool LocateFields(const std::string& fields, const vcl::Variant* values, int count);
    void LocatePartial(const std::string& field, const std::string& value);
    void FindNearest(const std::string& field, int value);
    void FindNearestStr(const std::string& field, const std::string& value);
    bool SearchText(const std::string& field, const std::string& text);
    void SetRangeInt(int value);
    void SetRangeText(const char* value);
    void SetFilter(const std::string& filter);
    void FilterEquals(const std::string& field, int value);
    void ClearFilter();
    void EmptyTable();
    double GetFloat(const std::string& field);
    int GetInt(const std::string& field);
    std::string GetString(const std::string& field);
    void SetInt(const std::string& field, int value);
    void SetString(const std::string& field, const std::string& value);
    void SetIndexName(const std::string& name);
    bool Exists();
    void SetTableName(const std::string& name);

    // The message of an engine error, shown with caption "Virhe".
    static void ShowEngineError(int code, const std::string& text);
    static std::string EngineErrorText(int code, const std::string& text);

    legacydb::TTable* KVLTable = nullptr;
    const std::string& KeyFields() const { return keyFields_; }
    const std::string& EntityCaption() const { return entityCaption_; }
    const std::string& TableBaseName() const { return tableBaseName_; }
    bool ErrorFlag() const { return errorFlag_; }
    void ClearErrorFlag() { errorFlag_ = false; }
    TKVL1Database* Module() const { return module_; }

  protected:
    TKVL1AFRTable();
    // Work on a table of somebody else; the frame never closes it.
    explicit TKVL1AFRTable(legacydb::TTable* table);
    // The construction steps the subclass runs once it is whole: its
    // definitions, its names, and the session (owned tables only).
    void Construct(TKVL1Database* module, bool useAlias = true);
    // The table's FieldDefs and IndexDefs.
    virtual void DefineTable() = 0;
    // Sets a text field cut to its size, so an over-long text never overflows.
    void SetText(int index, const std::string& value);
    vcl::TField* Field(int index) const;
    // A day number, 0 clearing the date; and back.
    void SetDay(int index, int day);
    int GetDay(int index) const;
    // Field sizes of the definitions (text fields), by name.
    void SetDefSize(const std::string& field, int size);

    std::string keyFields_, entityCaption_, tableBaseName_;
    bool errorFlag_ = false;
    bool ownsTable_ = true;

  private:
    void HookErrors();
    std::unique_ptr<legacydb::TTable> ownTable_;
    TKVL1Database* module_ = nullptr;
};

// Seconds since 1 January 1970 UTC, the time stamp of the stamped tables.
int CurrentUnixSeconds();
