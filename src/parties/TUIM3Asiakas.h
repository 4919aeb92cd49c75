// The memo of one customer ("Asiakkaan muistio"): free text and the choice of
// showing it when a sales order for the customer is opened (option bit 1 of
// VALINNAT). Saving writes the memo row (inserted the first time) and, when
// the choice changed, the option bit in a transaction of its own; only when
// both succeeded is the window marked saved and closed. A failed save says
// "Taltiointi virhe" and keeps the window and its text. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "data/DO3Asiakas.h"
#include "data/DO3Sidoskom.h"
#include "forms/TKVL3Memo.h"

class CKVL3Business;

inline constexpr const char* kAsiakasMemoSaveFailedText = "Taltiointi virhe";

class TUIM3Asiakas : public TKVL3Memo {
  public:
    explicit TUIM3Asiakas(ui::TForm* owner);
    ~TUIM3Asiakas() override;

    ui::TEntryField* ViewNimi;
    ui::TCheckBox* CBNayttoon;

    // 0 when the window is ready (also for null), 1 when a read failed.
    int SetCustomer(const DO3Asiakas* customer);
    int SaveMemo() override;
    bool IsModified() { return EditMemo->Modified() || IsChangedExtra() != 0; }
    bool MemoExists() const { return memoExists_; }

  protected:
    void InitWindowState() override;
    int IsChangedExtra() override;

  private:
    DO3Sidoskom* Memo();

    std::unique_ptr<CKVL3Business> memoBusiness_;
    std::unique_ptr<DO3Asiakas> customer_;
    bool storedFlag_ = false;
    bool memoExists_ = false;
};
