// The key-and-number dialog: a customer's (or supplier's) alphabetic key and
// number, confirmed or changed. Mode 1 shows the number without letting it be
// changed, mode 2 the key; mode 0 lets both be changed. The callers upper-case
// the key they read. Shown modally by its caller.
#pragma once

#include <cstdint>
#include <string>

#include "forms/TKVL3OK.h"

class TUIP3Aakkosno : public TKVL3OK {
  public:
    TUIP3Aakkosno(ui::TForm* owner, const std::string& caption, const std::string& keyLabel, int keyLength,
                  const std::string& numberLabel, int mode);

    ui::TLabel* LblAakkos;
    ui::TLabel* LblNumero;
    ui::TEntryField* EditAakkos;
    ui::TEntryField* NumNumero;

    // An empty key leaves the field as it is.
    void SetKey(const std::string& key);
    void SetNumber(int32_t number);
    std::string Key() const;
    int32_t Number() const;
};
