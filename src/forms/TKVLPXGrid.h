// The grid windows of the oldest generation, over TKVLPXTable:
//   TKVLPXGrid     the grid in a panel filling the window.
//   TKVLPXSplit    the grid on the left pane of a splitter (the right pane is the
//                  concrete window's).
//   TKVLPXGridval  a grid window for choosing rows: multi-select, no editing; Space
//                  and the choose menu select rows, a selected row is painted green.
// The grid is never wider than its columns need (measured when the window is made) and
// shrinks with a narrow window. A double-click opens the current record; F8 and the print
// commands print the grid. GUI thread only.
#pragma once

#include <QColor>

#include "forms/TKVLPXTable.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TDBGrid.h"

// What the grid and split windows share: the grid on the window's data source.
class PxGridWindow : public TKVLPXTable {
  public:
    PxGridWindow(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName);
    ~PxGridWindow() override;

    ui::TDBGrid* GridForm;
    int32_t NaturalGridWidth = 0;

    void PrintList() override { MenuTTulostaClick(nullptr); }
    void MenuTTulostaClick(QObject* sender) override;
    void GridFormDblClick();
    void FormCreate() override;
    virtual void FormResize() = 0;

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

class TKVLPXGrid : public PxGridWindow {
  public:
    TKVLPXGrid(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName);

    ui::TPanel* PanelForm;

    void FormResize() override;
};

class TKVLPXSplit : public PxGridWindow {
  public:
    TKVLPXSplit(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName);

    ui::TSplitter* SplitForm;
    // The right pane, the concrete window's.
    QWidget* SecondPane;

    void FormResize() override;
    int SplitPosition() const;
};

class TKVLPXGridval : public TKVLPXGrid {
  public:
    TKVLPXGridval(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName);

    ui::TMenuItem* MenuV;
    ui::TMenuItem* MenuVValitse;
    ui::TMenuItem* MenuVValkaikki;
    ui::TMenuItem* MenuVN1;
    ui::TMenuItem* MenuVValpois;
    ui::TMenuItem* MenuVPoiskaikki;

    // A selection list has no editor.
    int LoadEditForm() override { return 0; }
    int StoreEditForm() override { return 0; }
    bool IsAdding() override { return false; }
    bool IsEditFormOpen() override { return false; }
    void PrepareNextNew() override {}
    void AfterSave() override {}

    void FormKeyDown(int& key, Qt::KeyboardModifiers shift) override;
    void MenuVValitseClick(QObject* sender);
    void MenuVValkaikkiClick(QObject* sender);
    void MenuVValpoisClick(QObject* sender);
    void MenuVPoiskaikkiClick(QObject* sender);
    // Paints a selected row green.
    void GridFormGetCellParams(QColor& background);
};
