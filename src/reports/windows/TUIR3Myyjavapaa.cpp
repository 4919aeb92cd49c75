/*
 * Offers a free choice of staff columns and builds the query from those chosen.
 */
#include "reports/windows/TUIR3Myyjavapaa.h"

#include "data/CKVL3Istunto.h"
#include "reportframework/TDR3Myyjavapaa.h"

TUIR3Myyjavapaa::TUIR3Myyjavapaa(ui::TForm* owner)
    : FreeFormReportWindow(owner),
      TableForm(std::make_unique<TDR3Myyjavapaa>(nullptr)),
      withIdentityCode_(TDR3Myyjavapaa::MayShowIdentityCode(CKVL3Istunto::Current().UserLevel())) {
    // One flag, set from the user's level, decides both what the catalogue offers here and what
    // BuildStatement puts in the query; the two must agree.
    InitFreeForm({kWindowId, "Myyjä vapaamuotoinen", "Valitse kentät vapaaseen myyjäraporttiin",
                  "Myyjavapaamuotoinen", true},
                 *TableForm, TDR3Myyjavapaa::MakeCatalogue(withIdentityCode_));
    MenuVKentat->SetCaption("&Kentat");
}

TUIR3Myyjavapaa::~TUIR3Myyjavapaa() {
    // Done here because TableForm is destroyed before the base destructor runs.
    ReleaseQuery();
}

void TUIR3Myyjavapaa::InitWindowState() {
    WindowId = kWindowId;
    TKVL3Rapoform::InitWindowState();
}

void TUIR3Myyjavapaa::BuildStatement() {
    TableForm->BuildQuery(Chosen, withIdentityCode_);
}
