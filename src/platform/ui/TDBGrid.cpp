#include "platform/ui/TDBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/GridCellDelegate.h"
#include "platform/vcl/DateTimeFields.h"
#include "platform/vcl/NumericFields.h"
#include "platform/vcl/SysUtils.h"

namespace ui {

using vcl::TDataSet;
using vcl::TField;

namespace {

Qt::Alignment QtAlignment(vcl::TAlignment a) {
    switch (a) {
        case vcl::taRightJustify:
            return Qt::AlignRight;
        case vcl::taCenter:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

// A header whose size across is fixed: its size hint is that size, so the view does
// not measure the titles of up to two hundred sections to lay out what is fixed anyway.
class FixedHeader : public QHeaderView {
  public:
    FixedHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override {
        if (orientation() == Qt::Vertical && minimumWidth() == maximumWidth())
            return {minimumWidth(), defaultSectionSize()};
        if (orientation() == Qt::Horizontal && minimumHeight() == maximumHeight())
            return {defaultSectionSize(), minimumHeight()};
        return QHeaderView::sizeHint();
    }
};

}  // namespace

class TDBGrid::Model : public QAbstractTableModel {
  public:
    explicit Model(TDBGrid& grid) : grid_(grid) {}
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : grid_.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        return grid_.CellData(index.row(), index.column(), role);
    }
    // A painted cell asks for its roles at once: its record is made active once.
    void multiData(const QModelIndex& index, QModelRoleDataSpan roles) const override {
        grid_.FillCell(index.row(), index.column(), roles);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        return grid_.HeaderData(section, orientation, role);
    }
    // Adds a column at the end, add() putting it among the grid's columns.
    template <typename Add>
    void InsertColumn(int at, Add&& add) {
        beginInsertColumns(QModelIndex(), at, at);
        add();
        endInsertColumns();
    }
    // Takes a new row count or column layout.
    void Reset(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }
    int Rows() const { return rows_; }

  private:
    TDBGrid& grid_;
    int rows_ = 0;
};

class TDBGrid::Link : public vcl::TDataLink {
  public:
    explicit Link(TDBGrid& grid) : grid_(grid) {}

  protected:
    void ActiveChanged() override { grid_.LinkActiveChanged(); }
    void LayoutChanged() override { grid_.LinkActiveChanged(); }
    void DataSetChanged() override { grid_.LinkDataChanged(); }
    void DataSetScrolled(int) override { grid_.LinkDataChanged(); }
    void RecordChanged(TField*) override { grid_.LinkRecordChanged(); }
    void EditingChanged() override { grid_.LinkRecordChanged(); }

  private:
    TDBGrid& grid_;
};

// The footer row under the data rows, in the button face colour.
class TDBGrid::Footer : public QWidget {
  public:
    explicit Footer(TDBGrid& grid) : QWidget(&grid), grid_(grid) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(0, 0, width(), 0);
        const int offset = grid_.viewport()->x();
        const int count = grid_.ColumnCount();
        std::vector<std::string> texts(static_cast<size_t>(count));
        std::vector<Qt::Alignment> alignments(static_cast<size_t>(count), Qt::AlignLeft);
        for (int c = 0; c < count; ++c) {
            if (grid_.isColumnHidden(c)) continue;
            const QRect cell(offset + grid_.columnViewportPosition(c), 1, grid_.columnWidth(c), height() - 1);
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            if (grid_.OnGetFooterText) texts[size_t(c)] = grid_.FooterText(c, &alignments[size_t(c)]);
        }
        p.setPen(palette().color(QPalette::ButtonText));
        for (int c = 0; c < count; ++c) {
            if (grid_.isColumnHidden(c) || texts[size_t(c)].empty()) continue;
            QRect cell(offset + grid_.columnViewportPosition(c), 1, grid_.columnWidth(c), height() - 1);
            // A left-aligned text wider than its cell ("Yhteensä" in a narrow first
            // column) runs on over the following cells that show nothing.
            const int needed = fontMetrics().horizontalAdvance(ToQ(texts[size_t(c)])) + 7;
            if (!(alignments[size_t(c)] & (Qt::AlignRight | Qt::AlignHCenter)))
                for (int n = c + 1; n < count && cell.width() < needed && texts[size_t(n)].empty(); ++n)
                    if (!grid_.isColumnHidden(n)) cell.setWidth(cell.width() + grid_.columnWidth(n));
            p.drawText(cell.adjusted(3, 0, -4, 0), static_cast<int>(alignments[size_t(c)] | Qt::AlignVCenter),
                       ToQ(texts[size_t(c)]));
        }
    }

  private:
    TDBGrid& grid_;
};

TDBGrid::TDBGrid(QWidget* parent)
    : QTableView(parent), model_(std::make_unique<Model>(*this)), link_(std::make_unique<Link>(*this)) {
    footer_ = new Footer(*this);
    footer_->setObjectName("GridFooter");
    footer_->hide();
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedHeader(Qt::Vertical, this));
    setModel(model_.get());
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SetDefaultRowHeight(17);
    SetTitleHeight(24);
    SetFooterHeight(22);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { RunHandler([this, action] { ScrollBarAction(action); }); });
}

TDBGrid::~TDBGrid() {
    // A grid going away shows nothing more: no new layout for its last link change.
    destroying_ = true;
    link_->SetDataSource(nullptr);
}

vcl::TDataSource* TDBGrid::DataSource() const {
    return link_->DataSource();
}

void TDBGrid::SetDataSource(vcl::TDataSource* source) {
    const int before = activeChanges_;
    link_->SetDataSource(source);
    // The link tells of a change of activity itself; lay out once either way.
    if (activeChanges_ == before) LinkActiveChanged();
}

TDataSet* TDBGrid::DataSet() const {
    return link_->Active() ? link_->DataSet() : nullptr;
}

TColumn& TDBGrid::AddColumn(const std::string& fieldName, const std::string& title, int width,
                            std::optional<vcl::TAlignment> alignment) {
    if (columns_.empty()) {
        // The first column takes the place of the default ones.
        columns_.push_back(TColumn{fieldName, title, width, alignment, {}, true});
        LayoutChanged();
        return columns_.back();
    }
    // Further columns go in at the end; the rows and the other columns stay as they are.
    const int at = ColumnCount();
    model_->InsertColumn(at, [&] {
        columns_.push_back(TColumn{fieldName, title, width, alignment, {}, true});
    });
    ApplyColumnWidth(at);
    return columns_.back();
}

void TDBGrid::ClearColumns() {
    columns_.clear();
    LayoutChanged();
}

int TDBGrid::ColumnCount() const {
    return static_cast<int>(columns_.empty() ? defaults_.size() : columns_.size());
}

const TColumn& TDBGrid::Column(int index) const {
    if (!columns_.empty()) return columns_.at(static_cast<size_t>(index));
    return defaults_.at(static_cast<size_t>(index));
}

void TDBGrid::BuildDefaultColumns() {
    defaults_.clear();
    TDataSet* ds = DataSet();
    if (ds == nullptr) return;
    for (TField* f : ds->Fields())
        if (f->Visible) {
            TColumn column;
            column.FieldName = f->FieldName();
            column.Width = std::clamp(f->DisplayWidth(), 4, 40) * 8;
            defaults_.push_back(column);
        }
}

TField* TDBGrid::ColumnField(int index) const {
    if (!paintFields_.empty() && index >= 0 && index < static_cast<int>(paintFields_.size()))
        return paintFields_[static_cast<size_t>(index)];
    TDataSet* ds = DataSet();
    if (ds == nullptr || index < 0 || index >= ColumnCount()) return nullptr;
    return ds->FindField(Column(index).FieldName);
}

void TDBGrid::LayoutChanged() {
    BuildDefaultColumns();
    model_->Reset(RowTotal());
    ApplyColumnWidths();
    SyncFromDataSet();
}

void TDBGrid::ApplyColumnWidths() {
    for (int c = 0; c < ColumnCount(); ++c) ApplyColumnWidth(c);
}

void TDBGrid::ApplyColumnWidth(int column) {
    const TColumn& col = Column(column);
    // A column is never narrower than its title, so no title is cut.
    setColumnWidth(
        column,
        std::max(col.Width, TitleWidth(HeaderData(column, Qt::Horizontal, Qt::DisplayRole).toString())));
    setColumnHidden(column, !col.Visible);
}

int TDBGrid::TitleWidth(const QString& title) const {
    // Every grid opened asks again for the same few titles, and measuring one shapes its
    // text: the widths are kept for all grids, for as long as the header font stays.
    struct Widths {
        QFont font;
        int dpi = 0;
        QHash<QString, int> advances;
    };
    static Widths* const known = new Widths;  // never freed: no font work after the application
    QHeaderView* header = horizontalHeader();
    // Compared as fonts, not by their keys: a key is a text built anew at every call.
    const QFont& font = header->font();
    const int dpi = header->logicalDpiX();
    if (!(font == known->font) || dpi != known->dpi) {
        known->advances.clear();
        known->font = font;
        known->dpi = dpi;
    }
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    auto at = known->advances.find(title);
    if (at == known->advances.end())
        at = known->advances.insert(title, header->fontMetrics().horizontalAdvance(title));
    return *at + margins;
}

bool TDBGrid::ShowFooter() const {
    return !footer_->isHidden();
}

void TDBGrid::SetShowFooter(bool value) {
    footer_->setVisible(value);
    updateGeometries();
}

void TDBGrid::SetMultiSelect(bool value) {
    multiSelect_ = value;
    if (!value) selected_.Clear();
}

int TDBGrid::DefaultRowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

void TDBGrid::SetDefaultRowHeight(int height) {
    verticalHeader()->setMinimumSectionSize(std::min(height, 10));
    verticalHeader()->setDefaultSectionSize(height);
    UpdateBufferCount();
}

int TDBGrid::TitleHeight() const {
    return horizontalHeader()->height();
}

void TDBGrid::SetTitleHeight(int height) {
    horizontalHeader()->setFixedHeight(height);
}

int TDBGrid::FooterHeight() const {
    return footer_->height();
}

void TDBGrid::SetFooterHeight(int height) {
    footer_->resize(footer_->width(), height);
    updateGeometries();
}

int TDBGrid::VisibleRowCount() const {
    const int h = std::max(viewport()->height(), 1);
    return std::max(1, (h + DefaultRowHeight() - 1) / DefaultRowHeight());
}

int TDBGrid::RowTotal() const {
    TDataSet* ds = DataSet();
    if (ds == nullptr) return 0;
    if (ds->IsSequenced()) return std::max(ds->RecordCount(), 0);
    return link_->RecordCount();
}

void TDBGrid::UpdateBufferCount() {
    if (link_ == nullptr) return;
    const int wanted = VisibleRowCount();
    if (link_->BufferCount() == wanted) return;
    link_->SetBufferCount(wanted);
    SyncFromDataSet();
}

void TDBGrid::updateGeometries() {
    const int footer = ShowFooter() ? FooterHeight() : 0;
    const QMargins margins(verticalHeader()->isHidden() ? 0 : verticalHeader()->width(),
                           horizontalHeader()->height(), 0, footer);
    // Setting the margins lays the view's children out again even when they stay.
    if (viewportMargins() != margins) setViewportMargins(margins);
    QTableView::updateGeometries();
    if (ShowFooter()) {
        const QRect vp = viewport()->geometry();
        footer_->setGeometry(0, vp.bottom() + 1, width() - 2 * frameWidth(), footer);
        footer_->raise();
    }
    UpdateBufferCount();
    // The view's own range handling must not move the rows away from the ring.
    if (verticalScrollBar()->value() != windowTop_) {
        syncing_ = true;
        verticalScrollBar()->setValue(windowTop_);
        syncing_ = false;
    }
}

// A dataset error while the user moves (a record that cannot be read) is shown, and the
// grid stays where the dataset is.
bool TDBGrid::event(QEvent* event) {
    bool handled = true;
    RunHandler([&] { handled = QTableView::event(event); });
    return handled;
}

bool TDBGrid::viewportEvent(QEvent* event) {
    bool handled = true;
    // A paint asks for each column's field at every cell: it looks each up once, as
    // the fields cannot change while it paints.
    if (event->type() != QEvent::Paint || !paintFields_.empty()) {
        RunHandler([&] { handled = QTableView::viewportEvent(event); });
        return handled;
    }
    RunHandler([&] {
        // Dropped before an error is shown, for its message box lets the fields change.
        struct Drop {
            std::vector<TField*>& fields;
            ~Drop() { fields.clear(); }
        } drop{paintFields_};
        TDataSet* ds = DataSet();
        for (int c = 0; c < ColumnCount(); ++c)
            paintFields_.push_back(ds != nullptr ? ds->FindField(Column(c).FieldName) : nullptr);
        handled = QTableView::viewportEvent(event);
    });
    return handled;
}

void TDBGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    UpdateBufferCount();
}

void TDBGrid::LinkActiveChanged() {
    ++activeChanges_;
    if (destroying_) return;
    selected_.items_.clear();
    BuildDefaultColumns();
    model_->Reset(RowTotal());
    ApplyColumnWidths();
    UpdateBufferCount();
    SyncFromDataSet();
}

void TDBGrid::LinkDataChanged() {
    SyncFromDataSet();
}

void TDBGrid::LinkRecordChanged() {
    viewport()->update();
    verticalHeader()->viewport()->update();
    footer_->update();
}

void TDBGrid::SyncFromDataSet() {
    if (syncing_) return;
    TDataSet* ds = DataSet();
    if (ds == nullptr || ds->IsEmpty()) {
        windowTop_ = 0;
        activeRow_ = -1;
    } else {
        const int recNo = ds->IsSequenced() ? ds->RecNo() : -1;
        if (recNo > 0) {
            activeRow_ = recNo - 1;
            windowTop_ = activeRow_ - link_->ActiveRecord();
        } else {
            windowTop_ = 0;
            activeRow_ = link_->ActiveRecord();
        }
    }
    syncing_ = true;
    if (RowTotal() != model_->Rows()) {
        model_->Reset(RowTotal());
        ApplyColumnWidths();
    }
    verticalScrollBar()->setValue(windowTop_);
    if (activeRow_ >= 0 && ColumnCount() > 0)
        setCurrentIndex(model_->index(activeRow_, std::max(currentIndex().column(), 0)));
    syncing_ = false;
    viewport()->update();
    verticalHeader()->viewport()->update();
    footer_->update();
}

void TDBGrid::ScrollBarAction(int action) {
    TDataSet* ds = DataSet();
    if (syncing_ || ds == nullptr) return;
    switch (action) {
        case QAbstractSlider::SliderToMinimum:
            ds->First();
            break;
        case QAbstractSlider::SliderToMaximum:
            ds->Last();
            break;
        default:
            ScrollTo(verticalScrollBar()->sliderPosition());
            break;
    }
    SyncFromDataSet();
    syncing_ = true;
    verticalScrollBar()->setSliderPosition(windowTop_);
    syncing_ = false;
}

void TDBGrid::ScrollTo(int top) {
    TDataSet* ds = DataSet();
    const int shown = link_->RecordCount();
    if (ds == nullptr || shown == 0 || activeRow_ < 0) return;
    top = std::clamp(top, 0, std::max(0, RowTotal() - shown));
    if (top == windowTop_) return;
    const int keep = activeRow_;
    ds->DisableControls();
    try {
        // A far jump places the ring by record number, then comes the short way.
        if (std::abs(top - windowTop_) > 2 * link_->BufferCount() && ds->IsSequenced())
            ds->SetRecNo(std::clamp(keep, top, top + shown - 1) + 1);
        const int current = ds->RecNo() - 1;
        const int ringTop = current - link_->ActiveRecord();
        if (top < ringTop) {
            // Moving above the ring's first record makes it the first.
            ds->MoveBy(top - current);
            if (keep >= top && keep < top + shown) ds->MoveBy(keep - top);
        } else if (top > ringTop) {
            const int bottom = top + shown - 1;
            ds->MoveBy(bottom - current);
            if (keep >= top && keep <= bottom) ds->MoveBy(keep - bottom);
        }
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

QVariant TDBGrid::CellData(int row, int column, int role) const {
    QModelRoleData data(role);
    FillCell(row, column, QModelRoleDataSpan(data));
    return data.data();
}

void TDBGrid::FillCell(int row, int column, QModelRoleDataSpan roles) const {
    bool wantText = false, wantColours = false;
    for (QModelRoleData& data : roles) {
        data.clearData();
        wantText = wantText || data.role() == Qt::DisplayRole;
        wantColours = wantColours || data.role() == Qt::BackgroundRole || data.role() == Qt::ForegroundRole;
    }
    TField* field = ColumnField(column);
    const int r = row - windowTop_;
    if (field == nullptr || r < 0 || r >= link_->RecordCount()) return;
    const TColumn& col = Column(column);
    QString text;
    QColor background, foreground;
    const QPalette& colours = palette();
    if (wantText || wantColours) {
        const int saved = link_->ActiveRecord();
        link_->SetActiveRecord(r);
        try {
            if (wantText) text = ToQ(FieldText(field, col));
            if (wantColours) {
                bool highlight = row == activeRow_;
                if (multiSelect_ && !selected_.items_.empty())
                    highlight = selected_.Contains(DataSet()->GetBookmark());
                background = colours.color(highlight ? QPalette::Highlight : QPalette::Base);
                foreground = colours.color(highlight ? QPalette::HighlightedText : QPalette::Text);
                if (OnGetCellParams) OnGetCellParams(field, background, foreground, highlight);
            }
        } catch (...) {
            link_->SetActiveRecord(saved);
            throw;
        }
        link_->SetActiveRecord(saved);
    }
    for (QModelRoleData& data : roles) {
        switch (data.role()) {
            case Qt::DisplayRole:
                data.setData(text);
                break;
            case Qt::TextAlignmentRole:
                data.setData(QVariant::fromValue(QtAlignment(col.Alignment.value_or(field->Alignment)) |
                                                 Qt::AlignVCenter));
                break;
            // A cell in the view's own colours answers none, so the view paints it plainly,
            // with the very same pixels, without setting up a brush of its own for it.
            case Qt::BackgroundRole:
                if (background != colours.color(QPalette::Base)) data.setData(background);
                break;
            case Qt::ForegroundRole:
                if (foreground != colours.color(QPalette::Text)) data.setData(foreground);
                break;
            default:
                break;
        }
    }
}

std::string TDBGrid::FieldText(TField* field, const TColumn& column) const {
    if (!column.DisplayFormat.empty() && !field->IsNull()) {
        if (dynamic_cast<vcl::TNumericField*>(field) != nullptr)
            return vcl::FormatFloat(column.DisplayFormat, field->AsFloat());
        if (dynamic_cast<vcl::TDateTimeField*>(field) != nullptr)
            return vcl::FormatDateTime(column.DisplayFormat, field->AsDateTime());
    }
    return field->DisplayText();
}

QVariant TDBGrid::HeaderData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= ColumnCount()) return {};
        const TColumn& col = Column(section);
        TField* field = ColumnField(section);
        if (role == Qt::DisplayRole) {
            if (!col.Title.empty()) return ToQ(col.Title);
            return field != nullptr ? ToQ(field->DisplayName()) : ToQ(col.FieldName);
        }
        if (role == Qt::TextAlignmentRole) {
            const vcl::TAlignment a =
                col.Alignment.value_or(field != nullptr ? field->Alignment : vcl::taLeftJustify);
            return QVariant::fromValue(QtAlignment(a) | Qt::AlignVCenter);
        }
        return {};
    }
    // The indicator: the current record, and whether it is being edited or inserted.
    if (role != Qt::DisplayRole || section != activeRow_)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    TDataSet* ds = DataSet();
    if (ds == nullptr) return {};
    if (ds->State() == vcl::dsEdit) return QStringLiteral("I");
    if (ds->State() == vcl::dsInsert) return QStringLiteral("*");
    return QString::fromUtf8("▶");
}

std::string TDBGrid::CellText(int row, int column) const {
    return FromQ(CellData(row, column, Qt::DisplayRole).toString());
}

std::string TDBGrid::FooterText(int column, Qt::Alignment* alignment) const {
    std::string text;
    Qt::Alignment align = Qt::AlignLeft;
    if (OnGetFooterText && column >= 0 && column < ColumnCount())
        OnGetFooterText(column, ColumnField(column), text, align);
    if (alignment != nullptr) *alignment = align;
    return text;
}

void TDBGrid::RedrawFooter() {
    footer_->update();
}

void TDBGrid::ClickRow(int row) {
    TDataSet* ds = DataSet();
    if (ds == nullptr || activeRow_ < 0 || row == activeRow_) return;
    ds->MoveBy(row - activeRow_);
    SyncFromDataSet();
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!syncing_ && current.isValid() && current.row() != activeRow_) ClickRow(current.row());
}

QModelIndex TDBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    TDataSet* ds = DataSet();
    if (ds == nullptr || ds->IsEmpty()) return QTableView::moveCursor(action, modifiers);
    const int page = std::max(VisibleRowCount() - 1, 1);
    switch (action) {
        case MoveDown:
            ds->Next();
            break;
        case MoveUp:
            ds->Prior();
            break;
        case MovePageDown:
            ds->MoveBy(page);
            break;
        case MovePageUp:
            ds->MoveBy(-page);
            break;
        case MoveHome:
            if (!(modifiers & Qt::ControlModifier)) return QTableView::moveCursor(action, modifiers);
            ds->First();
            break;
        case MoveEnd:
            if (!(modifiers & Qt::ControlModifier)) return QTableView::moveCursor(action, modifiers);
            ds->Last();
            break;
        default:
            return QTableView::moveCursor(action, modifiers);
    }
    SyncFromDataSet();
    return model_->index(activeRow_, std::max(currentIndex().column(), 0));
}

void TDBGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // Rows follow the dataset; only the columns scroll on their own.
    if (!index.isValid()) return;
    const int x = columnViewportPosition(index.column());
    if (x < 0 || x + columnWidth(index.column()) > viewport()->width()) {
        const int saved = verticalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        syncing_ = true;
        verticalScrollBar()->setValue(saved);
        syncing_ = false;
    }
}

void TDBGrid::mousePressEvent(QMouseEvent* event) {
    QTableView::mousePressEvent(event);
    if (multiSelect_ && (event->modifiers() & Qt::ControlModifier) && indexAt(event->pos()).isValid())
        selected_.SetCurrentRowSelected(!selected_.CurrentRowSelected());
}

void TDBGrid::wheelEvent(QWheelEvent* event) {
    TDataSet* ds = DataSet();
    if (ds == nullptr || ds->IsSequenced()) {
        QTableView::wheelEvent(event);
        return;
    }
    // Without record numbers there is no scroll range: each notch moves three records.
    const int notches = event->angleDelta().y() / 120;
    if (notches != 0) ds->MoveBy(-3 * notches);
    event->accept();
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (OnDblClick) OnDblClick(this);
}

void TDBGrid::SelectAll() {
    TDataSet* ds = DataSet();
    if (ds == nullptr || !multiSelect_) return;
    const vcl::TBookmark place = ds->GetBookmark();
    ds->DisableControls();
    try {
        selected_.items_.clear();
        for (ds->First(); !ds->Eof(); ds->Next()) selected_.items_.push_back(ds->GetBookmark());
        std::sort(selected_.items_.begin(), selected_.items_.end(),
                  [ds](const vcl::TBookmark& a, const vcl::TBookmark& b) {
                      return ds->CompareBookmarks(a.data(), b.data()) < 0;
                  });
        if (!place.empty()) ds->GotoBookmark(place);
    } catch (...) {
        ds->EnableControls();
        throw;
    }
    ds->EnableControls();
}

int TBookmarkList::Find(const vcl::TBookmark& bookmark, bool& found) const {
    TDataSet* ds = grid_.DataSet();
    int lo = 0, hi = static_cast<int>(items_.size()) - 1;
    found = false;
    while (ds != nullptr && lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = ds->CompareBookmarks(items_[static_cast<size_t>(mid)].data(), bookmark.data());
        if (c == 0) {
            found = true;
            return mid;
        }
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return lo;
}

bool TBookmarkList::Contains(const vcl::TBookmark& bookmark) const {
    if (bookmark.empty()) return false;
    bool found;
    Find(bookmark, found);
    return found;
}

void TBookmarkList::Validate() {
    TDataSet* ds = grid_.DataSet();
    if (ds == nullptr) {
        items_.clear();
        return;
    }
    std::erase_if(items_, [ds](vcl::TBookmark& b) { return !ds->BookmarkValid(b.data()); });
}

int TBookmarkList::Count() {
    Validate();
    return static_cast<int>(items_.size());
}

const std::vector<vcl::TBookmark>& TBookmarkList::Items() {
    Validate();
    return items_;
}

bool TBookmarkList::CurrentRowSelected() const {
    // Painted rows ask at every cell; with nothing selected there is no bookmark to take.
    if (items_.empty()) return false;
    TDataSet* ds = grid_.DataSet();
    return ds != nullptr && Contains(ds->GetBookmark());
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
    TDataSet* ds = grid_.DataSet();
    if (ds == nullptr || !grid_.MultiSelect()) return;
    const vcl::TBookmark bookmark = ds->GetBookmark();
    if (bookmark.empty()) return;
    bool found;
    const int at = Find(bookmark, found);
    if (value && !found) items_.insert(items_.begin() + at, bookmark);
    if (!value && found) items_.erase(items_.begin() + at);
    grid_.viewport()->update();
}

void TBookmarkList::Clear() {
    items_.clear();
    grid_.viewport()->update();
}

}  // namespace ui
