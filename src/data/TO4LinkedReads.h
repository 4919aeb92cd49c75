// A layer-4 transaction whose every read also reads the rows its record links to,
// one level deep: a linked row read here does not read its own links, so rows that
// refer to each other end. The depth is kept per kind of transaction.
#pragma once

#include <memory>

#include "data/TO4Transaction.h"

template <class Derived>
class TO4LinkedReads : public TO4Transaction {
  public:
    using TO4Transaction::TO4Transaction;

    std::unique_ptr<DA3QuorvObj> DaoReadForUpdate() override {
        std::unique_ptr<DA3QuorvObj> object = TO4Transaction::DaoReadForUpdate();
        Complete(object.get());
        return object;
    }
    std::unique_ptr<DA3QuorvObj> DaoReadCurrent() override {
        std::unique_ptr<DA3QuorvObj> object = TO4Transaction::DaoReadCurrent();
        Complete(object.get());
        return object;
    }
    int DaoReadInto(DA3QuorvObj* object) override {
        const int result = TO4Transaction::DaoReadInto(object);
        if (result == 0) Complete(object);
        return result;
    }

  protected:
    // Reads what the record links to; an object of another kind is left alone.
    virtual void ReadLinked(DA3QuorvObj* object) = 0;

  private:
    void Complete(DA3QuorvObj* object) {
        static bool completing = false;
        if (!object || completing) return;
        completing = true;
        try {
            ReadLinked(object);
        } catch (...) {
            completing = false;
            throw;
        }
        completing = false;
    }
};
