// The number series: the list "Numerosarjat" (window 2, change only: no add, no delete),
// the edit window of one series' current value, and the business class behind them.
//
// Other workstations take numbers while the edit window is open, so the window does not
// hold the row: the value is read without a lock and the change is a compare-and-set
// under the row's lock. Only when the stored value is still the one the window showed
// is the new value written (LUKUARVO alone; the other fields stay as stored); otherwise
// nothing is written, the user is told the current value and may save again. A number
// taken meanwhile is therefore never handed out a second time by mistake. GUI thread only.
#pragma once

#include <memory>

#include "data/CKVL3Business.h"
#include "forms/TKVL3Editdb.h"
#include "forms/TKVL3Tablelist.h"

class TDB3Numesarj;
class TKVL3Grid;

// Shown when the series moved on since the edit window read it.
std::string SeriesMovedText(int32_t current);
inline constexpr const char* kSeriesInUseText =
    "Numerosarja on käytössä toisella työasemalla. Yritä uudelleen.";

class CBUS3Numesarj : public CKVL3Business {
  public:
    std::unique_ptr<CKVL3Dao> CreateDao(TKVL3Table* table) override;
    void AssignNewIds() override {}
    // Reads the current row without locking it and remembers its value.
    int Read() override;
    // The compare-and-set; a new series is never made here.
    int Save(bool isNew) override;
    int32_t ReadValue() const { return readValue_; }

  private:
    int32_t readValue_ = 0;
};

class TUIL3Numesarj : public TKVL3Tablelist {
  public:
    explicit TUIL3Numesarj(ui::TForm* owner);
    ~TUIL3Numesarj() override;

    TKVL3Grid* GridForm;
    // The table module behind the list; its business object's DAO owns it.
    TDB3Numesarj* TableForm = nullptr;

    void InitWindowState() override;
    void SearchByNumber() override;
    void SearchByText() override;
    void Delete() override {}
    std::unique_ptr<CKVL3Business> CreateBusiness() override;
    std::unique_ptr<ui::TForm> CreateEditForm(uint8_t addFlag) override;
    void DefineGridColumns() override;
    // Positions on the first series whose description begins with the text.
    void FindSeries(const std::string& text);
};

class TUIE3Numesarj : public TKVL3Editdb {
  public:
    TUIE3Numesarj(ui::TForm* owner, DA3QuorvObj* object, uint8_t addFlag);

    ui::TEntryField* EditSarja;
    ui::TEntryField* NumArvo;

    bool IsModified() override;
    int IsValid() override;
    void ClearModified() override;
    void FocusFirstField() override;
    void UpdateCaption() override;
    void ObjectToControls() override;
    void ControlsToObject() override;
};
