// The layer-4 order-style base: the layer-3 one with two objects, the second always
// its own, the first its own only when it was handed over with ownership.
#pragma once

#include <memory>

#include "data/DA3QuorvObj.h"
#include "forms/TKVL3Tilaus.h"

class TKVL4Tilaus : public TKVL3Tilaus {
  public:
    using TKVL3Tilaus::TKVL3Tilaus;

    DA3QuorvObj* FirstObject() const { return first_; }
    void SetFirstObject(DA3QuorvObj* object, bool owns) {
        ownedFirst_.reset(owns ? object : nullptr);
        first_ = object;
    }
    bool OwnsFirst() const { return ownedFirst_ != nullptr; }
    std::unique_ptr<DA3QuorvObj> SecondObject;

  private:
    DA3QuorvObj* first_ = nullptr;
    std::unique_ptr<DA3QuorvObj> ownedFirst_;
};
