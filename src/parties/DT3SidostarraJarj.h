// What goes on which line of a printed address label: per item 0 (not
// printed) or the label line 1 to 8. Kept by the label window while it is open.
#pragma once

#include <array>
#include <cstdint>

class DT3SidostarraJarj {
  public:
    // The items in their fixed order.
    enum Item { Titteli, Henknimi, Nimi, Nimi2, Nimi3, Lahiosoite, Postiosoite, Maa, ItemCount };

    // Contact, two name lines, street and postal address on lines 1 to 5.
    DT3SidostarraJarj() : lines_{0, 1, 2, 3, 0, 4, 5, 0} {}

    int32_t Line(int item) const { return lines_.at(item); }
    void SetLine(int item, int32_t line) { lines_.at(item) = line; }
    // The items that print; items sharing a line each count.
    int KeyCount() const {
        int count = 0;
        for (const int32_t line : lines_)
            if (line != 0) ++count;
        return count;
    }

  private:
    std::array<int32_t, ItemCount> lines_;
};
