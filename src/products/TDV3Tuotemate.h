// The links of products to materials (TUOTEMATE): the list's module with the query
// of one product's active materials, the data access object and the business class.
// A link holds the product's TuoteID of the older register and the material's id;
// links to a deleted material stay but are not shown. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/CKVL3Business.h"
#include "data/CKVL3Dao.h"
#include "data/TKVL3Query.h"
#include "products/DO3Tuotemate.h"
#include "products/TDB3Tuotemate.h"

class TDV3Tuotemate : public TDB3Tuotemate {
  public:
    TDV3Tuotemate(TKVL3Database* database, uint8_t openFlag);
    ~TDV3Tuotemate() override;

    // MATERIAALITUNNUS, MATERIAALITEXT and TUOTEMATEID of the product's links to
    // active materials, by code.
    void OpenForProduct(int32_t productId);

    std::unique_ptr<TKVL3Query> TuotemateQuery;
};

class CDAO3Tuotemate : public CKVL3Dao {
  public:
    explicit CDAO3Tuotemate(TKVL3Table* table = nullptr) : CKVL3Dao(table) {}

    std::unique_ptr<TKVL3Table> CreateTable(TKVL3Database* database) override;
    void FilterByTuote(int32_t productId);
};

class CBUS3Tuotemate : public CKVL3Business {
  public:
    explicit CBUS3Tuotemate(TKVL3Table* table);

    // The link, then its material by id ("Materiaalia ei löydy" when it is gone; the
    // link keeps its own material id then).
    int Read() override;
    int Save(bool isNew) override;
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // TUOTEMATEID := a new record id when it is 0.
    virtual void AssignNewId();

    DO3Tuotemate* Link();
};
