// The product search window "Tuotehaku" and its criteria dialog "Haetaan tuotteita".
//
// The window lists the products whose number and name contain the two texts (either may
// be empty, not both), with the quantity free for sale. Accepting a row ("&Hyväksy", the
// accept button, Space) sends kMsgRowTaken with kTakenSearchRow to the owner, which reads
// the current row, and closes the window. "&Hae tuotteita" asks for new texts;
// "&Hintaikkuna" shows the current product in the information dialog, taking nothing.
// Run modally by its opener, which frees it. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "forms/TKVL3OK.h"
#include "reportframework/TKVL3Rapoform.h"

class TDQ1Tuotehaku;
class TKVL1Database;

class TUIP3Tuotehaku : public TKVL3OK {
  public:
    explicit TUIP3Tuotehaku(ui::TForm* owner);

    ui::TEntryField* EditTuotenumero;
    ui::TEntryField* EditTuotenimi;
};

class TUIH3Tuotehaku : public TKVL3Rapoform {
  public:
    static constexpr int32_t kWindowId = 241;

    // module: the query's database module (the session's report module when null).
    TUIH3Tuotehaku(ui::TForm* owner, const std::string& numberText, const std::string& nameText,
                   TKVL1Database* module = nullptr);
    ~TUIH3Tuotehaku() override;

    ui::TEntryField* ViewTuotenumero;
    ui::TEntryField* ViewTuotenimi;
    ui::TMenuItem* MenuHHaeTuotteita;
    ui::TMenuItem* MenuN;
    ui::TMenuItem* MenuNHintaikk;
    std::unique_ptr<TDQ1Tuotehaku> Query;

    void RunSearch();
    void MenuHHaeClick();
    void MenuValitseClick();
    void MenuNHintaikkClick();
    // TuoteID of the current row; 0 when there is none.
    int32_t CurrentProductId();
    // The current row's field text; empty when there is no row.
    std::string CurrentText(const std::string& field);

    void UpdateTitle() override { SetCaption(Title); }
    void SetupColumns() override;
    void InitWindowState() override;

  protected:
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;

  private:
    TKVL1Database* module_;
};
