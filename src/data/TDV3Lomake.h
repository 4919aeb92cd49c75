// View module of LOMAKE for its list: every print form until a print type is
// chosen; tells its window when the current row moves.
#pragma once

#include <cstdint>

#include "data/TDB3Lomake.h"

namespace ui {
class TForm;
}

class TDV3Lomake : public TDB3Lomake {
  public:
    explicit TDV3Lomake(vcl::TComponent* owner);
    // Opens the table when openFlag is 1.
    TDV3Lomake(TKVL3Database* database, uint8_t openFlag);

    // The active forms of one print type.
    void SetTulosteFilter(int16_t printType);
    // The window told of row changes; null: none.
    void SetWindow(ui::TForm* window) { window_ = window; }

  private:
    void AddViewFields();
    ui::TForm* window_ = nullptr;
};
