// "Valitse varastoryhmät inventarioon" (window id 35): makes the counting list of the
// current stock group. Each product of the group is locked in turn; its stock, unit
// price (the stock value rule) and date go into INVENTAR, the product is marked as
// under count, and it is listed. A product another workstation holds is left out, the
// rest are done, and the left-out products are named once the list is out. The list is printed, or exported
// into the work directory under a name made only of the group code's letters and digits. One group per run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/Ckvl3printfactory.h"
#include "products/TLPxVarryhmaVal.h"

class TUIL3InventTo;

// What a counting-list run did.
struct CountingListRun {
    int Listed = 0;
    int Skipped = 0;
    std::vector<std::string> LeftOut;  // numbers of the products held elsewhere
    bool Cancelled = false;
    std::string File;  // the workbook written, when exported
};

// "Inventointilista_" + the group code's letters and digits + ".xls" in the work directory.
std::string CountingListFileName(const std::string& groupCode);

class TLPxToinventVal : public TLPxVarryhmaVal {
  public:
    static constexpr int32_t kWindowId = 35;
    static constexpr int kOutputPrint = 1;
    static constexpr int kOutputFile = 2;

    TLPxToinventVal(ui::TForm* owner, TKVL1Database* module);

    ui::TMenuItem* MenuTSahkoinen;

    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MenuTTulostaClick(QObject*) override { MakeList(kOutputPrint); }
    void MenuTSahkoinenClick() { MakeList(kOutputFile); }
    // The printed list goes out at once on the default printer.
    CountingListRun MakeList(int output);

    // Called with the built list before it is written out (tests read it here).
    std::function<void(TUIL3InventTo&)> BeforeOutput;
    CountingListRun LastRun;

  private:
    // The list of the first marked group, written out.
    CountingListRun ListMarkedGroup(int output);
};
