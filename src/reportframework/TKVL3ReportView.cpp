#include "reportframework/TKVL3ReportView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

TKVL3ReportView::TKVL3ReportView(ui::TForm* owner) : ui::TForm(owner) {
    Position = ui::TPosition::poOwnerFormCenter;
    auto* layout = new QVBoxLayout(this);
    LblTitle = new ui::TLabel(this, "");
    QFont bold = LblTitle->font();
    bold.setBold(true);
    LblTitle->setFont(bold);
    LblPeriod = new ui::TLabel(this, "");
    layout->addWidget(LblTitle);
    layout->addWidget(LblPeriod);
    ViewRows = new QTreeWidget(this);
    ViewRows->setRootIsDecorated(true);
    ViewRows->setUniformRowHeights(true);
    ViewRows->setAlternatingRowColors(true);
    layout->addWidget(ViewRows, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSulje = new ui::TButton(this, "Sulje", ui::mrOk);
    BtnSulje->SetDefault(true);
    BtnSulje->SetCancel(true);
    buttons->addWidget(BtnSulje);
    layout->addLayout(buttons);
    resize(720, 480);
}

TKVL3ReportView::~TKVL3ReportView() = default;

void TKVL3ReportView::SetPeriod(const std::string& title, const std::string& period) {
    title_ = title;
    period_ = period;
    LblTitle->SetCaption(title);
    LblPeriod->SetCaption(period);
    SetCaption(title);
}

void TKVL3ReportView::ExpandAll() {
    ViewRows->expandAll();
}

int TKVL3ReportView::TopLevelCount() const {
    return ViewRows->topLevelItemCount();
}

QTreeWidgetItem* TKVL3ReportView::TopLevel(int index) const {
    return ViewRows->topLevelItem(index);
}

std::vector<std::string> TKVL3ReportView::Cells(const QTreeWidgetItem* row) {
    std::vector<std::string> cells;
    if (row == nullptr) return cells;
    for (int i = 0; i < row->columnCount(); ++i) cells.push_back(row->text(i).toStdString());
    return cells;
}

std::string TKVL3ReportView::CentsText(int64_t cents, bool blankZero) {
    if (cents == 0 && blankZero) return std::string();
    const int64_t whole = std::llabs(cents) / 100;
    const int64_t part = std::llabs(cents) % 100;
    return std::string(cents < 0 ? "-" : "") + std::to_string(whole) + "." + (part < 10 ? "0" : "") +
           std::to_string(part);
}

void TKVL3ReportView::SetColumns(const std::vector<Column>& columns) {
    columns_ = columns;
    QStringList titles;
    for (const Column& column : columns) titles << QString::fromStdString(column.Title);
    ViewRows->setColumnCount(static_cast<int>(columns.size()));
    ViewRows->setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        ViewRows->setColumnWidth(i, columns[size_t(i)].Width);
        if (columns[size_t(i)].AlignRight)
            ViewRows->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TKVL3ReportView::SetCells(QTreeWidgetItem* row, const std::vector<std::string>& cells) {
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        row->setText(i, QString::fromStdString(cells[size_t(i)]));
}

QTreeWidgetItem* TKVL3ReportView::AddTopLevel(const std::vector<std::string>& cells, int index) {
    auto* row = new QTreeWidgetItem;
    SetCells(row, cells);
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        if (columns_[size_t(i)].AlignRight) row->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    if (index < 0 || index >= ViewRows->topLevelItemCount())
        ViewRows->addTopLevelItem(row);
    else
        ViewRows->insertTopLevelItem(index, row);
    return row;
}

QTreeWidgetItem* TKVL3ReportView::AddItem(QTreeWidgetItem* group, const std::vector<std::string>& cells) {
    auto* row = new QTreeWidgetItem(group);
    SetCells(row, cells);
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i)
        if (columns_[size_t(i)].AlignRight) row->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

void TKVL3ReportView::MakeBold(QTreeWidgetItem* row) const {
    QFont font = row->font(0);
    font.setBold(true);
    for (int i = 0; i < ViewRows->columnCount(); ++i) row->setFont(i, font);
}
