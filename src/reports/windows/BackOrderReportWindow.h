// What the two back-order windows share: a report window that its order
// editor owns and fills for one party, whose grid selects several rows (Space
// toggles the current row), whose "H&yväksy" sends the accept message
// (WParam the window id) to the editor at once, and from which the editor
// takes the selected rows and removes each row once it is on the order. The
// rows print and export as a grid with the party as the subtitle. No criteria
// and no build of its own. GUI thread.
#pragma once

#include <string>

#include "reportframework/TKVL3Rapoform.h"

class CKVL3Oblist;
class DO3Raportti;

class BackOrderReportWindow : public TKVL3Rapoform {
  public:
    explicit BackOrderReportWindow(ui::TForm* owner);

    void UpdateTitle() override;
    void MenuTTulostaClick(QObject* sender) override;

    // The rows selected in the grid as DO3Raportti objects, in the order they
    // were selected; the list and its objects belong to the grid frame and live
    // until the next call. Empty when nothing is selected.
    CKVL3Oblist* SelectedRows();
    // Removes the report row of the object's LISTA;RIVI; nothing when it is gone.
    void RemoveRow(const DO3Raportti& row);
    // Sends the accept message to the owner; the window stays open.
    void MenuHyvaksyClick();

    ui::TMenuItem* MenuVValitse;
    ui::TMenuItem* MenuVValkaikki;
    ui::TMenuItem* MenuVValpois;
    ui::TMenuItem* MenuVPoiskaikki;
    ui::TMenuItem* MenuHyvaksy;
    ui::TLabel* LblOsapuoli;
    ui::TLabel* ViewOsapuoli;

  protected:
    // The window's own parts: the panel label, the subtitle prefix and file name.
    void CreateParts(const std::string& partyLabel, const std::string& subtitlePrefix,
                     const std::string& exportName);
    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    // The four selection items, the second custom button and the accept button.
    void EnableSelection(bool enabled);

  private:
    std::string Subtitle() const;
    std::string subtitlePrefix_;
    std::string exportName_;
};
