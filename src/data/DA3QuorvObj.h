// Base of every record object: the record state and version every row carries.
#pragma once

#include <cstdint>

class DA3QuorvObj {
  public:
    DA3QuorvObj() = default;
    virtual ~DA3QuorvObj() = default;
    DA3QuorvObj(const DA3QuorvObj&) = delete;
    DA3QuorvObj& operator=(const DA3QuorvObj&) = delete;

    // Subclasses reset their own fields after calling the base.
    virtual void Clear();
    // Copies TILA and VERSIO; a null source leaves the object unchanged.
    virtual void Assign(const DA3QuorvObj* source);
    // Sets up owned members once, before the first Clear.
    virtual void Init() {}

    // 0 = active; a soft-deleted row holds its own record id.
    int32_t TILA = 0;
    int32_t VERSIO = 0;
};
