// The DAO of LOMKENTTA: lists the fields of one print form.
#pragma once

#include "data/QO4Dao.h"

class QO4Lomkentta : public QO4Dao {
  public:
    using QO4Dao::QO4Dao;

    // The form's fields as DO3Lomkentta objects; the table is left closed and
    // unfiltered, also when the list fails (null).
    std::unique_ptr<CKVL3Oblist> ListByLomake(int32_t lomakeId);
};
