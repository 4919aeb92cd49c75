/*
 * Puts a grid on the legacy-table window and keeps it no wider than its columns need. The base
 * class makes the grid, and a panel or split variant places it and defines FormResize. FormCreate
 * measures the columns into NaturalGridWidth, and both FormResize versions do nothing while that
 * is 0, so the columns must be added before the creation step. The last class adds the marking of
 * several rows by key, menu and button.
 */
#include "forms/TKVLPXGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <algorithm>
#include <functional>
#include <vector>

#include "common/Ckvl3lib.h"
#include "forms/Ckvl3printfactory.h"
#include "forms/ListCommands.h"
#include "forms/TKVL3Grid.h"

namespace {

// Room the panel and the splitter leave around the grid.
constexpr int kPanelMarginHeight = 8;
constexpr int kFormMarginWidth = 16;
constexpr int kSplitMarginHeight = 12;
constexpr int kSplitMarginWidth = 10;
constexpr int kSplitPosition = 347;

// Calls back when the watched widget has been resized. The panel is sized by
// the layout after the window's own resize, so the grid follows the panel.
class PanelResizeHook : public QObject {
  public:
    // The panel becomes the parent, so the hook lives as long as the widget it watches.
    PanelResizeHook(QObject* panel, std::function<void()> resized)
        : QObject(panel), resized_(std::move(resized)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The panel already has its new size when Qt delivers this event. The event is then passed
        // on, so the panel still handles it itself.
        if (event->type() == QEvent::Resize) resized_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> resized_;
};

}  // namespace

PxGridWindow::PxGridWindow(ui::TForm* owner, int32_t windowId, TKVL1Database* module,
                           std::string databaseName)
    : TKVLPXTable(owner, windowId, module, std::move(databaseName)) {
    // No parent yet: the derived constructor puts the grid into its panel or pane.
    GridForm = new ui::TDBGrid(nullptr);
    GridForm->SetDataSource(&DtsrcForm);
    GridForm->SetShowIndicator(true);
    GridForm->OnDblClick = [this](QObject*) { GridFormDblClick(); };
    TBTulosta->OnClick = [this](QObject* s) { MenuTTulostaClick(s); };
    MenuTEsikatselu->OnClick = [this](QObject*) { MenuTTulostaClick(MenuTEsikatselu->Action()); };
    MenuTTulosta->OnClick = [this](QObject*) { MenuTTulostaClick(MenuTTulosta->Action()); };
}

PxGridWindow::~PxGridWindow() {
    // The grid must let go of the member data source, which is destroyed before the child widgets
    // are.
    GridForm->SetDataSource(nullptr);
}

void PxGridWindow::FormCreate() {
    TKVLPXTable::FormCreate();
    // The concrete window has added its columns by now.
    std::vector<int32_t> widths;
    for (int i = 0; i < GridForm->ColumnCount(); ++i) widths.push_back(GridForm->Column(i).Width);
    NaturalGridWidth = GridFormWidth(widths, 0);
    FormResize();
}

void PxGridWindow::resizeEvent(QResizeEvent* event) {
    TKVLPXTable::resizeEvent(event);
    FormResize();
}

void PxGridWindow::GridFormDblClick() {
    if (!ListIsEmpty(TableForm.get())) AddOrModify(0);
}

void PxGridWindow::MenuTTulostaClick(QObject* sender) {
    if (ListIsEmpty(TableForm.get())) return;
    PrintGridReport(this, sender, *GridForm, *TableForm, 1, Caption(), "", 0);
}

TKVLPXGrid::TKVLPXGrid(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName)
    : PxGridWindow(owner, windowId, module, std::move(databaseName)) {
    PanelForm = new ui::TPanel(ClientArea(), ui::TBevelCut::bvLowered, ui::TBevelCut::bvLowered);
    ClientArea()->layout()->addWidget(PanelForm);
    GridForm->setParent(PanelForm);
    GridForm->move(4, 4);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    GridForm->show();
    PanelForm->installEventFilter(new PanelResizeHook(PanelForm, [this] { FormResize(); }));
}

void TKVLPXGrid::FormResize() {
    if (NaturalGridWidth == 0) return;
    // At window width 640 a grid needing 700 gets 624, and one needing 500 keeps 500. A panel 300
    // high gives 292: with the grid at y 4, 4 pixels stay free below.
    GridForm->resize(std::min(Width() - kFormMarginWidth, NaturalGridWidth),
                     std::max(0, PanelForm->height() - kPanelMarginHeight));
}

TKVLPXSplit::TKVLPXSplit(ui::TForm* owner, int32_t windowId, TKVL1Database* module, std::string databaseName)
    : PxGridWindow(owner, windowId, module, std::move(databaseName)) {
    SplitForm = new ui::TSplitter(ClientArea(), Qt::Horizontal);
    ClientArea()->layout()->addWidget(SplitForm);
    auto* firstPane = new QWidget(SplitForm);
    GridForm->setParent(firstPane);
    GridForm->move(4, 4);
    GridForm->show();
    SecondPane = new QWidget(SplitForm);
    // The order matters: SplitPosition reads the size at index 0 as that of the grid's pane.
    SplitForm->addWidget(firstPane);
    SplitForm->addWidget(SecondPane);
    // The grid's pane keeps its width when the window is resized.
    SplitForm->setStretchFactor(0, 0);
    SplitForm->setStretchFactor(1, 1);
    // In a window 640 wide this asks for 347 and 293; the second size never falls below 1.
    SplitForm->setSizes({kSplitPosition, std::max(1, Width() - kSplitPosition)});
    // Dragging the splitter does not resize the window, so the grid is refitted here too.
    QObject::connect(SplitForm, &QSplitter::splitterMoved, SplitForm, [this] { FormResize(); });
}

int TKVLPXSplit::SplitPosition() const {
    return SplitForm->sizes().value(0);
}

void TKVLPXSplit::FormResize() {
    if (NaturalGridWidth == 0) return;
    // With the splitter at 347 the grid gets at most 337. A pane narrower than 10 would give a
    // negative width, hence the lower bound of 0.
    GridForm->resize(std::max(0, std::min(SplitPosition() - kSplitMarginWidth, NaturalGridWidth)),
                     std::max(0, SplitForm->height() - kSplitMarginHeight));
}

TKVLPXGridval::TKVLPXGridval(ui::TForm* owner, int32_t windowId, TKVL1Database* module,
                             std::string databaseName)
    : TKVLPXGrid(owner, windowId, module, std::move(databaseName)) {
    GridForm->SetMultiSelect(true);
    ToolBarForm->SetButtonVisible(TBLisaa, false);
    ToolBarForm->SetButtonVisible(TBMuuta, false);
    Separator2->setVisible(false);
    MenuMuokkaa->SetVisible(false);
    ToolBarForm->SetButtonVisible(TBCustom2, true);
    ToolBarForm->SetButtonVisible(TBCustom3, true);
    Separator6->setVisible(true);
    MenuV = MenuForm.Add("&Valitse");
    MenuVValitse = MenuV->Add("&Valitse");
    MenuVValkaikki = MenuV->Add("V&alitse kaikki");
    MenuVN1 = MenuV->AddSeparator();
    MenuVValpois = MenuV->Add("&Poista valinta");
    MenuVPoiskaikki = MenuV->Add("P&oista kaikki valinnat");
    TBCustom2->OnClick = [this](QObject* s) { MenuVValitseClick(s); };
    TBCustom3->OnClick = [this](QObject* s) { MenuVValkaikkiClick(s); };
    MenuVValitse->OnClick = [this](QObject* s) { MenuVValitseClick(s); };
    MenuVValkaikki->OnClick = [this](QObject* s) { MenuVValkaikkiClick(s); };
    MenuVValpois->OnClick = [this](QObject* s) { MenuVValpoisClick(s); };
    MenuVPoiskaikki->OnClick = [this](QObject* s) { MenuVPoiskaikkiClick(s); };
}

void TKVLPXGridval::FormKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // Remembered first because the base handler sets key to 0 when it takes Space to accept a row
    // in lookup mode; only a Space it left alone toggles the mark of the current row.
    const bool space = key == Qt::Key_Space;
    TKVLPXGrid::FormKeyDown(key, shift);
    if (space && key != 0 && !ListIsEmpty(TableForm.get())) {
        key = 0;
        ui::TBookmarkList& rows = GridForm->SelectedRows();
        rows.SetCurrentRowSelected(!rows.CurrentRowSelected());
    }
}

void TKVLPXGridval::MenuVValitseClick(QObject*) {
    if (!ListIsEmpty(TableForm.get()) && !GridForm->SelectedRows().CurrentRowSelected())
        GridForm->SelectedRows().SetCurrentRowSelected(true);
}

void TKVLPXGridval::MenuVValkaikkiClick(QObject*) {
    if (!ListIsEmpty(TableForm.get())) GridForm->SelectAll();
}

void TKVLPXGridval::MenuVValpoisClick(QObject*) {
    if (!ListIsEmpty(TableForm.get()) && GridForm->SelectedRows().CurrentRowSelected())
        GridForm->SelectedRows().SetCurrentRowSelected(false);
}

void TKVLPXGridval::MenuVPoiskaikkiClick(QObject*) {
    // Clearing needs no current row, so it goes without the empty check of the other commands.
    GridForm->SelectedRows().Clear();
}

void TKVLPXGridval::GridFormGetCellParams(QColor& background) {
    // The test looks at the current row, so the row being painted must be the current one when
    // this is called.
    if (!ListIsEmpty(TableForm.get()) && GridForm->SelectedRows().CurrentRowSelected())
        background = kSelectedRowColour;
}
