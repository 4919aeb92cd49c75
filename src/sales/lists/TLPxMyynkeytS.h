// The split phase list: the phase rows above, the order rows (MYYNRIVI) of the
// current row below, the delivery and billing customer on the right. Rows are
// chosen with the selection menu or the space bar (selected rows green).
// GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/TDataSource.h"
#include "sales/lists/TLPxMyynkeyt.h"

class TDB1AMyynrivi;
class TDB1AMyyntila;

class TLPxMyynkeytS : public TLPxMyynkeyt {
  public:
    TLPxMyynkeytS(ui::TForm* owner, int32_t windowId, TKVL1Database* module, const std::string& alias);
    ~TLPxMyynkeytS() override;

    ui::TSplitter* SplitForm;
    ui::TSplitter* SplitVaaka;
    ui::TDBGrid* GridVaaka;
    ui::TPanel* PanelAsiakas;
    ui::TLabel *ViewToimasno, *ViewToimnimi, *ViewToimosasto, *ViewLaskuasno, *ViewLaskunimi,
        *ViewLaskuosasto;
    legacydb::TTable* TableMyynrivi;
    vcl::TDataSource DtsrcMyynrivi;
    ui::TMenuItem *MenuV, *MenuVValinta, *MenuVValkaikki, *MenuVN1, *MenuVValpois, *MenuVPoiskaikki;
    ui::TMenuItem *MenuNayta, *MenuNRahkirno;
    uint8_t SpaceToggle = 1;

    void PrepareTable(const std::string& databaseName) override;
    void FormCreate() override;
    void FormResize() override;
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MenuVValintaClick(QObject* sender);
    void MenuVValkaikkiClick(QObject* sender);
    void MenuVValpoisClick(QObject* sender);
    void MenuVPoiskaikkiClick(QObject* sender);
    bool CurrentSelected();
    // Toggles the current row's selection.
    void ToggleCurrent();
    int SelectedCount();
    // Fills the customer panel from the current row and its header.
    void ShowCustomers();

  protected:
    // The order headers, the source of the department columns.
    void OpenHeaders();
    // Adds an upper-grid column.
    void Column(const std::string& field, const std::string& title, int width);
    // The lists of deliveries show the delivery week "Toimvko" (yyww).
    uint8_t DeliveryWeek = 0;

  private:
    std::unique_ptr<TDB1AMyynrivi> rows_;
    std::unique_ptr<TDB1AMyyntila> headers_;
};
