// Pairs one older-generation table frame with one record object, so a list
// window can read the current row under lock and save it back, or add one.
#pragma once

#include <string>

#include "data/DA3QuorvObj.h"
#include "paradox/TKVL1AFRTable.h"

class TKVL1Database;

class CKVL1Dao {
  public:
    // The frame will be made on the data module by Table.
    CKVL1Dao();
    // A given frame, which the DAO never deletes.
    explicit CKVL1Dao(TKVL1AFRTable* frame);
    virtual ~CKVL1Dao();
    CKVL1Dao(const CKVL1Dao&) = delete;
    CKVL1Dao& operator=(const CKVL1Dao&) = delete;

    // Clears the object, then locks and reads the current row: 0, or 1.
    virtual int Read();
    // Appends (isNew) or posts the row Read left in edit state: 0, or 1.
    virtual int Save(bool isNew);
    virtual DA3QuorvObj* NewObject() = 0;
    virtual TKVL1AFRTable* CreateTableFrame(TKVL1Database* module) = 0;
    virtual std::string SearchField() = 0;

    DA3QuorvObj* Object();
    TKVL1AFRTable* Table();
    // For a frame not yet open: its session, then Open.
    void OpenOn(TKVL1Database* module);
    void FindNearest(const std::string& value);

  protected:
    // The frame made at once on the module; derived constructors call it.
    void CreateOn(TKVL1Database* module);

  private:
    DA3QuorvObj* object_ = nullptr;
    TKVL1AFRTable* frame_ = nullptr;
    bool ownsFrame_ = true;
};
