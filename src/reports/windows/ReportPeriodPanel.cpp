#include "reports/windows/ReportPeriodPanel.h"

#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <algorithm>

namespace {

ui::TEntryField* NewPeriodDateField(ui::TPanel* panel) {
    auto* field = new ui::TEntryField(panel, ui::TEntryDataType::Date);
    field->SetMaxLength(10);
    // Room for the longest day beside the frame, the margins and the calendar button, which the
    // field's size hint counts around its seventeen "x".
    const QFontMetrics metrics(field->font());
    const int chrome = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
    field->setFixedWidth(std::max(96, chrome + metrics.horizontalAdvance(QStringLiteral("00.00.0000")) + 1));
    field->setEnabled(false);
    return field;
}

}  // namespace

void ReportPeriodPanel::Create(ui::TPanel* panel, const std::string& label, const std::string& hint) {
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    LblAikavali = new ui::TLabel(panel, label);
    SBAikavali = new ui::TToolButton(panel, 0, hint);
    SBAikavali->setIcon(QIcon());
    SBAikavali->setText("...");
    SBAikavali->setToolButtonStyle(Qt::ToolButtonTextOnly);
    DateAlku = NewPeriodDateField(panel);
    LblVali = new ui::TLabel(panel, "-");
    QFont bold = LblVali->font();
    bold.setBold(true);
    LblVali->setFont(bold);
    DateLoppu = NewPeriodDateField(panel);
    row->addWidget(LblAikavali);
    row->addWidget(SBAikavali);
    row->addWidget(DateAlku);
    row->addWidget(LblVali);
    row->addWidget(DateLoppu);
    row->addStretch(1);
}

void ReportPeriodPanel::Show(double start, double end) {
    if (start != 0)
        DateAlku->SetAsDateTime(start);
    else
        DateAlku->clear();
    if (end != 0)
        DateLoppu->SetAsDateTime(end);
    else
        DateLoppu->clear();
    // The day stays readable from its start in the narrow fields.
    DateAlku->setCursorPosition(0);
    DateLoppu->setCursorPosition(0);
}
