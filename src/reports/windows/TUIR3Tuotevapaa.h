// "Tuote vapaamuotoinen": the products, of every stock group or of one, with
// the columns the user chooses from the product fields. Opened from the main
// menu into its slot 59. GUI thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/Ckvl3formfactory.h"
#include "reports/windows/FreeFormReportWindow.h"

class COB1Tuoteryhma;
class TKVL1Database;
class TQRATuotevapaa;

class TUIR3Tuotevapaa : public FreeFormReportWindow {
  public:
    static constexpr int32_t kWindowId = 59;
    static constexpr int kHelpContext = 4390;

    // Null module: the session's report database.
    explicit TUIR3Tuotevapaa(ui::TForm* owner, TKVL1Database* module = nullptr);
    ~TUIR3Tuotevapaa() override;

    void InitWindowState() override;

    // F5 and the speed button: the stock-group list as a lookup.
    void MenuVVarryhmaClick();
    void MenuVTyhjennaClick();
    // The stock group of the list; a built list is built again.
    void ChooseGroup(const COB1Tuoteryhma& group);

    std::unique_ptr<TQRATuotevapaa> Query;
    std::unique_ptr<COB1Tuoteryhma> Group;
    ui::TLabel* LblRyhma;
    ui::TToolButton* SBRyhma;
    ui::TEntryField* ViewRyhma;
    ui::TMenuItem* MenuVVarryhma;
    ui::TMenuItem* MenuVTyhjenna;
    ui::TForm* GroupLookup() const { return groupLookup_.List(); }

  protected:
    void BuildStatement() override;
    void OnLookupAccepted(ui::TMessage& message) override;
    void OnChildClosed(ui::TMessage& message) override;

  private:
    LookupChild groupLookup_;
};
