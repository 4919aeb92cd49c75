// An address label of a mailing list (row of SIDOSTARRA): the list, the
// party and, for a label addressed to a contact, the contact person.
#pragma once

#include <memory>

#include "data/DA3QuorvDbObj.h"
#include "data/DO3Postlista.h"
#include "data/DO3Sidosdet.h"
#include "data/DO3Sidoshenk.h"

class DO3Sidostarra : public DA3QuorvDbObj {
  public:
    void Init() override;
    void Clear() override;
    void Assign(const DA3QuorvObj* source) override;

    // POSTLISTAID
    std::unique_ptr<DO3Postlista> Postlista;
    // SIDOSID; the label row also keeps the party's AAKKOSID, postal code and kind.
    std::unique_ptr<DO3Sidosdet> Sidos;
    // SIDOSHENKID; null: the label is for the party itself.
    std::unique_ptr<DO3Sidoshenk> Henkilo;
};
