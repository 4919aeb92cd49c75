/*
 * Gives report windows their common frame and drives a report from its criteria to the grid, the
 * footer and the printed output. A concrete window calls InitReport or InitQueryReport after this
 * constructor, and Table then returns the data set that the grid and the outputs read. RunBuild
 * empties or opens the scratch table, lets the window fill it, has SetupColumns show it and
 * enables the outputs by the result. Changed criteria and accepted lookups lead back to the
 * virtual Build once a grid is shown. The outputs run with Busy set, which ClosesWhenDeactivated
 * takes into account.
 */
#include "reportframework/TKVL3Rapoform.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "common/Ckvl3lib.h"
#include "common/Ckvl4struc.h"
#include "dbengine/components/TQDBTable.h"
#include "forms/TKVL3Grid.h"
#include "platform/ui/TDBGrid.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/TDataSet.h"
#include "reportframework/TDR3Raportti.h"
#include "reportframework/TUIP3Aikavali.h"

namespace {

constexpr const char* kFooterLabel = "Yhteensä";

// The build button's image: rows being stacked into a sheet.
QIcon BuildIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(30, 90, 40));
    painter.setBrush(QColor(60, 150, 70));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    painter.setPen(QPen(Qt::white, 1.5));
    for (int y : {5, 8, 11}) painter.drawLine(QPointF(4, y), QPointF(12, y));
    return QIcon(pixmap);
}

// Moves an item's action to stand before another in its menu.
void PlaceBefore(ui::TMenuItem* parent, ui::TMenuItem* item, ui::TMenuItem* before) {
    QMenu* menu = parent->Menu();
    menu->removeAction(item->Action());
    menu->insertAction(before->Action(), item->Action());
}

}  // namespace

TKVL3Rapoform::TKVL3Rapoform(ui::TForm* owner) : TKVL3Listform(owner) {
    resize(760, 480);
    MenuTMuodosta = MenuTiedosto->Add("&Muodosta", QKeySequence(Qt::Key_F2));
    MenuTN2 = MenuTiedosto->AddSeparator();
    // Each call puts its item directly before the preview item, so the order of the two calls
    // gives build, separator, preview.
    PlaceBefore(MenuTiedosto, MenuTMuodosta, MenuTEsikat);
    PlaceBefore(MenuTiedosto, MenuTN2, MenuTEsikat);
    MenuTSahkoinen = MenuTiedosto->Add("Tulosta sä&hköinen");
    PlaceBefore(MenuTiedosto, MenuTSahkoinen, MenuTN1);
    MenuTSulje->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    MenuHae->SetEnabled(false);
    MenuHae->SetVisible(false);
    MenuValitse = MenuForm.Add("&Valitse");

    ToolBarB1->SetButtonVisible(TBHae, false);
    SeparatorB2->setVisible(false);
    ToolBarB3->SetButtonVisible(TBCustom1, true);
    TBCustom1->setIcon(BuildIcon());
    TBCustom1->setToolTip("Muodosta");

    PanelRapo = new ui::TPanel(ClientArea(), ui::TBevelCut::bvRaised, ui::TBevelCut::bvLowered);
    PanelRapo->setFixedHeight(30);
    GridForm = new TKVL3Grid(ClientArea());
    ClientArea()->layout()->addWidget(PanelRapo);
    ClientArea()->layout()->addWidget(GridForm);
    // The panel has a fixed height and the grid takes the rest. The cast relies on the client area
    // having a vertical box layout.
    static_cast<QVBoxLayout*>(ClientArea()->layout())->setStretchFactor(GridForm, 1);
    GridForm->DBGrid->SetFooterHeight(22);
    GridForm->DBGrid->SetShowFooter(true);
    // Called for each footer cell. A column without a field, or a hidden grid, gets an empty text,
    // and the label column keeps the alignment it came with.
    GridForm->DBGrid->OnGetFooterText = [this](int, vcl::TField* field, std::string& text,
                                               Qt::Alignment& alignment) {
        text = field != nullptr && GridVisible() ? FooterText(field->FieldName()) : std::string();
        // Totals stand under their right-aligned amounts.
        if (field != nullptr && field->FieldName() != footerLabelField_)
            alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    DBNavigator->SetDataSource(&GridForm->KVLSource);

    // The handlers call the virtual functions at the time of the click, so they reach the concrete
    // window's own Build and help although they are set in the base constructor.
    MenuTMuodosta->OnClick = [this](QObject*) { Build(); };
    TBCustom1->OnClick = [this](QObject*) { Build(); };
    TBApua->OnClick = [this](QObject*) { TBApuaClick(); };

    HandleMessage(ui::kMsgChildClosed, [this](ui::TMessage& m) { OnChildClosed(m); });
    HandleMessage(ui::kMsgLookupAccepted, [this](ui::TMessage& m) { OnLookupAccepted(m); });
    HandleMessage(ui::kMsgRecordChanged, [this](ui::TMessage& m) { OnDataChanged(m); });

    Title.clear();
    StartDate = 0;
    EndDate = 0;
    MenuTSahkoinen->SetVisible(true);
    // Nothing can be printed before a build; RunBuild decides this again each time.
    EnableOutputs(false);
    ColumnsDefined = 0;
    NudgeStep = 1;
}

TKVL3Rapoform::~TKVL3Rapoform() {
    // The grid and the navigator let go of the table before the module drops it.
    GridForm->KVLSource.SetDataSet(nullptr);
    DBNavigator->SetDataSource(nullptr);
    // TableForm only points into module_, so it is cleared before the module is destroyed.
    TableForm = nullptr;
    module_.reset();
}

void TKVL3Rapoform::InitReport(int32_t windowId, const std::string& title,
                               std::unique_ptr<TDR3Raportti> module) {
    WindowId = windowId;
    module_ = std::move(module);
    // TableForm is the plain pointer used everywhere else, while module_ keeps the ownership.
    TableForm = module_.get();
    // The window id makes the table name: window 57 gets "RAP57". Two windows with the same id
    // would therefore ask for the same name.
    TableForm->Init("RAP" + std::to_string(windowId), 1);
    Title = title;
    SetCaption(title);
    GridForm->DBGrid->setVisible(TableForm->Built == 1);
    GridForm->KVLSource.SetDataSet(TableForm->KVLTable.get());
    DBNavigator->SetDataSource(&GridForm->KVLSource);
}

// The query is borrowed: the window keeps a plain pointer and doesn't delete it. TableForm is not
// set here, so RunBuild, SetupGrid and ChooseSort, which read it, are meant for windows started
// with InitReport.
void TKVL3Rapoform::InitQueryReport(int32_t windowId, const std::string& title, vcl::TDataSet* query) {
    WindowId = windowId;
    query_ = query;
    Title = title;
    SetCaption(title);
    GridForm->DBGrid->setVisible(false);
    GridForm->KVLSource.SetDataSet(query);
    DBNavigator->SetDataSource(&GridForm->KVLSource);
}

// A query takes precedence over the module's table. One of the two Init methods must have run
// before this is called.
vcl::TDataSet& TKVL3Rapoform::Table() const {
    if (query_ != nullptr) return *query_;
    return *TableForm->KVLTable;
}

void TKVL3Rapoform::ArrangeToolBars() {
    TKVL3Listform::ArrangeToolBars();
    const int needed = ToolBarB3->sizeHint().width();
    // Only widens the bar; a width that already suffices is kept.
    if (needed > ToolBarB3Width()) SetToolBarB3Width(needed);
}

void TKVL3Rapoform::NextRecord() {
    // The data set is null before the window is initialised and closed before the first build, and
    // the key then does nothing.
    if (vcl::TDataSet* data = GridForm->KVLSource.DataSet(); data != nullptr && data->Active()) data->Next();
}

void TKVL3Rapoform::PriorRecord() {
    if (vcl::TDataSet* data = GridForm->KVLSource.DataSet(); data != nullptr && data->Active()) data->Prior();
}

void TKVL3Rapoform::EnableOutputs(bool enabled) {
    MenuTSahkoinen->SetEnabled(enabled);
    MenuTTulosta->SetEnabled(enabled);
    MenuTEsikat->SetEnabled(enabled);
    TBTulosta->setEnabled(enabled);
}

bool TKVL3Rapoform::AskDateRange() {
    auto dialog = std::make_unique<TUIP3Aikavali>(this);
    // The dialog gets whole days: floor turns 45000.75 into 45000. The stored dates change only
    // when the user accepts.
    dialog->SetStartDate(std::floor(StartDate));
    dialog->SetEndDate(std::floor(EndDate));
    if (dialog->ShowModal() != ui::mrOk) return false;
    StartDate = dialog->GetStartDate();
    EndDate = dialog->GetEndDate();
    UpdateTitle();
    return true;
}

bool TKVL3Rapoform::AskDate() {
    auto dialog = std::make_unique<TUIP3Aikapaiva>(this);
    dialog->SetDate(std::floor(StartDate));
    if (dialog->ShowModal() != ui::mrOk) return false;
    // Only StartDate is set, so an EndDate from elsewhere stays and still counts in PeriodCaption.
    StartDate = dialog->GetDate();
    UpdateTitle();
    return true;
}

// A missing end is left blank around the dash, so a start date alone gives the date followed by "
// - ". With neither date the text is empty, prefix included.
std::string TKVL3Rapoform::PeriodCaption(uint8_t withPrefix) const {
    if (!HasPeriod()) return {};
    std::string text = withPrefix == 1 ? "Aikavälillä : " : "";
    if (StartDate != 0) text += vcl::DateToStr(StartDate);
    text += " - ";
    if (EndDate != 0) text += vcl::DateToStr(EndDate);
    return text;
}

void TKVL3Rapoform::AddGridColumn(const std::string& fieldName, uint8_t alignLeft, const std::string& title,
                                  int width) {
    GridForm->AddColumn(fieldName, alignLeft == 1 ? 1 : 0, width, title);
    // Marks the columns as made, which keeps SetupGrid from adding them a second time at the next
    // build.
    ColumnsDefined = 1;
}

// Zero means an open end, so 0 itself can't be a limit. 100 and 200 give "(LUKU1 >= 100) AND
// (LUKU1 <= 200)", 100 and 0 only the first part, and two zeros an empty filter.
std::string TKVL3Rapoform::NumberRangeFilter(int32_t from, int32_t to) {
    std::string text;
    if (from != 0) text += "(LUKU1 >= " + std::to_string(from) + ")";
    if (from != 0 && to != 0) text += " AND ";
    if (to != 0) text += "(LUKU1 <= " + std::to_string(to) + ")";
    return text;
}

void TKVL3Rapoform::NudgeGridWidth() {
    // The sign turns at each call, so the width goes one pixel down and then back up: 760, 759,
    // 760. The size really changes every time, yet the grid doesn't drift.
    NudgeStep = -NudgeStep;
    GridForm->resize(GridForm->width() + NudgeStep, GridForm->height());
    GridForm->DBGrid->RedrawFooter();
}

bool TKVL3Rapoform::GridVisible() const {
    // isHidden tells only whether the grid itself was hidden. isVisible would also be false while
    // the window around it is not shown, and a built report would then look unbuilt.
    return !GridForm->DBGrid->isHidden();
}

int TKVL3Rapoform::ProductNumberColumnWidth(int productNumberLength) {
    // Dividing by 24.0 keeps the fraction. Length 30 gives 208.75, cut to 208, and length 10 gives
    // 69, raised to 88; the name column then gets 126 and 246.
    const int width = static_cast<int>(std::trunc(productNumberLength / 24.0 * 167));
    return std::max(width, 88);
}

int TKVL3Rapoform::ProductNameColumnWidth(int productNumberLength) {
    return 334 - ProductNumberColumnWidth(productNumberLength);
}

// The totals are kept as pointers and read whenever the footer asks for its text, so a new sum
// shows without another call. The numbers pointed to must live as long as the footer can be drawn.
void TKVL3Rapoform::SetFooter(const std::string& labelField,
                              std::vector<std::pair<std::string, const double*>> totals) {
    footerLabelField_ = labelField;
    footerTotals_ = std::move(totals);
}

std::string TKVL3Rapoform::FooterText(const std::string& fieldName) const {
    // The label is tested first, so a column that is both label and total shows the label.
    if (!footerLabelField_.empty() && fieldName == footerLabelField_) return kFooterLabel;
    int decimals = 2;
    // The loop runs to the end, so the last setting for a field wins.
    for (const auto& [field, places] : footerDecimals_)
        if (field == fieldName) decimals = places;
    for (const auto& [field, total] : footerTotals_)
        if (field == fieldName && total != nullptr) return FooterNumber(*total, decimals);
    return {};
}

// Two decimals give the format "0.00"; zero or fewer give "0" without a decimal point.
std::string TKVL3Rapoform::FooterNumber(double value, int decimals) {
    // The cells' own display format, so the total reads as the amounts above it.
    return vcl::FormatFloat(decimals > 0 ? "0." + std::string(size_t(decimals), '0') : "0", value);
}

void TKVL3Rapoform::SetFooterDecimals(const std::string& fieldName, int decimals) {
    footerDecimals_.emplace_back(fieldName, decimals);
}

void TKVL3Rapoform::RunBuild(const std::function<void()>& fill) {
    vcl::TDataSet& table = Table();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    table.DisableControls();
    // Its destructor runs when RunBuild is left, after the columns and outputs are set, so the
    // grid starts following the table again only when the build is finished.
    struct Restore {
        vcl::TDataSet& table;
        ~Restore() {
            table.EnableControls();
            QApplication::restoreOverrideCursor();
        }
    } restore{table};
    if (TableForm->Built == 1)
        TableForm->Reset();
    else
        TableForm->OpenIfClosed();
    // fill has to leave Built at its final value, because the columns, the grid and the outputs
    // below are all decided by it.
    fill();
    SetupColumns();
    // An unbuilt report shows no grid, so there is nothing to print either.
    EnableOutputs(TableForm->Built == 1 && table.Active() && !table.IsEmpty());
}

void TKVL3Rapoform::SetupGrid(const std::function<void()>& addColumns) {
    GridForm->DBGrid->setVisible(TableForm->Built == 1);
    // Relies on addColumns going through AddGridColumn, which sets the mark tested here.
    if (ColumnsDefined == 0) addColumns();
    if (TableForm->Built == 1) SetActiveControl(GridForm->DBGrid);
}

void TKVL3Rapoform::CriteriaChanged() {
    UpdateTitle();
    if (GridVisible()) Build();
}

// Items are compared by pointer, so an item from another menu, or null, simply unticks everything.
void TKVL3Rapoform::TickItem(ui::TMenuItem* menu, ui::TMenuItem* item) {
    for (int i = 0; i < menu->Count(); ++i) {
        ui::TMenuItem* other = menu->Item(i);
        if (!other->IsSeparator()) other->SetChecked(other == item);
    }
}

void TKVL3Rapoform::ChooseSort(ui::TMenuItem* menu, ui::TMenuItem* item, int32_t sortCode) {
    TickItem(menu, item);
    // The order may change which row is current, so the first row is selected after it.
    TableForm->SetSortOrder(sortCode);
    Table().First();
}

void TKVL3Rapoform::ChooseFilter(ui::TMenuItem* menu, ui::TMenuItem* item,
                                 const std::function<void()>& filter) {
    // Returns before the tick, so the menu of an unbuilt report never shows a filter that isn't in
    // force.
    if (!GridVisible()) return;
    TickItem(menu, item);
    filter();
    NudgeGridWidth();
}

// The message is matched by the child's window id, so the closing of another window is ignored.
// child is a reference to the caller's own pointer: clearing it here also makes a later message
// for the same child do nothing. deleteLater puts off the deletion until control is back in the
// event loop, as the child may still be handling an event.
void TKVL3Rapoform::LookupChildClosed(const ui::TMessage& message, ListWindowBase*& child) {
    if (child == nullptr || message.WParam != child->WindowId) return;
    child->deleteLater();
    child = nullptr;
    if (GridVisible()) GridForm->DBGrid->setFocus();
}

void TKVL3Rapoform::LookupChildAccepted(const ui::TMessage& message, ListWindowBase*& child,
                                        const std::function<bool()>& take) {
    // An acceptance is matched by LookupId, unlike a closing, which is matched by WindowId.
    if (child == nullptr || message.WParam != child->LookupId) return;
    // Runs while the child still exists, so that the chosen row can be read from it.
    const bool taken = take();
    // The child may not close itself as it goes: its own closing would post once more.
    child->CloseOnDeactivate = 0;
    child->deleteLater();
    child = nullptr;
    if (taken) UpdateTitle();
    if (GridVisible()) Build();
}

void TKVL3Rapoform::RunBusyOutput(const std::function<void()>& output) {
    Busy = true;
    // The destructor clears Busy also when the output throws; otherwise a window that closes on
    // deactivation would stay open from then on.
    struct Clear {
        bool& busy;
        ~Clear() { busy = false; }
    } clear{Busy};
    output();
}

// The six totals are passed on by position and unchanged, as in ExportReport, so their order must
// be the one the print function expects.
void TKVL3Rapoform::PrintReport(TPrintSender sender, std::array<int, 6> totals,
                                const std::string& extraTitle) {
    RunBusyOutput([&] {
        PrintSumReport(this, sender, *GridForm->DBGrid, Table(), Caption(), totals[0], totals[1], totals[2],
                       totals[3], totals[4], totals[5], extraTitle, 0, false);
    });
}

void TKVL3Rapoform::PrintGrid(TPrintSender sender, int linesPerRow, const std::string& extraTitle) {
    RunBusyOutput([&] {
        PrintGridReport(this, sender, *GridForm->DBGrid, Table(), linesPerRow, Caption(), extraTitle, 0);
    });
}

void TKVL3Rapoform::ExportReport(TPrintSender sender, std::array<int, 6> totals,
                                 const std::string& extraTitle, const std::string& fileName) {
    RunBusyOutput([&] {
        ExportReportToExcel(this, sender, *GridForm->DBGrid, Table(), Caption(), totals[0], totals[1],
                            totals[2], totals[3], totals[4], totals[5], extraTitle, fileName, false);
    });
}

// The base name comes without folder or extension: "Tilaukset" becomes Tilaukset.xls under
// WorkDir.
std::string TKVL3Rapoform::ExportFileName(const std::string& baseName) {
    // The print factory writes it as OOXML, "X.xls" becoming "X.xlsx".
    return WorkDir + "\\" + baseName + ".xls";
}

// A window opened as a lookup closes whenever it loses the activation, even while Busy. Others
// close only if they asked for it and no output is running, so a preview taking the focus doesn't
// close its own report.
bool TKVL3Rapoform::ClosesWhenDeactivated() const {
    return LookupId != 0 || (CloseWhenDeactivated && !Busy);
}
