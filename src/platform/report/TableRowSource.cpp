/*
 * Keeps a table in memory and serves it to a report record by record. Each row holds exactly one
 * value per column, which AddColumn and AddRow maintain together, so a column index from Require
 * is valid in every row.
 */
#include "platform/report/TableRowSource.h"

#include <QString>

#include "platform/report/ReportFormat.h"

namespace report {

void ThrowUnknownField(const std::string& name) {
    throw EReportError("Kenttää " + name + " ei löydy");
}

int TableRowSource::AddColumn(const std::string& name, const std::string& displayFormat) {
    columns_.push_back({name, displayFormat});
    // Rows added earlier get a null for the new column, so columns may also be added after data.
    for (auto& row : rows_) row.emplace_back();
    return ColumnCount() - 1;
}

void TableRowSource::AddRow(std::vector<FieldValue> values) {
    if (values.size() > columns_.size()) throw EReportError("Rivillä on enemmän arvoja kuin sarakkeita");
    values.resize(columns_.size());
    rows_.push_back(std::move(values));
}

// Case is ignored through QString, which also covers letters such as Ä and ä; with duplicate names
// the first column wins.
int TableRowSource::IndexOf(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    for (size_t i = 0; i < columns_.size(); ++i)
        if (QString::fromStdString(columns_[i].Name).compare(wanted, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int TableRowSource::Require(const std::string& name) const {
    const int i = IndexOf(name);
    if (i < 0) ThrowUnknownField(name);
    return i;
}

FieldValue TableRowSource::Value(const std::string& name) const {
    // The name is checked before the end of data, so an unknown field raises an error even when
    // the table is empty.
    const int i = Require(name);
    if (Eof()) return {};
    return rows_[current_][static_cast<size_t>(i)];
}

std::string TableRowSource::DisplayText(const std::string& name) const {
    const int i = Require(name);
    if (Eof()) return "";
    return FormatFieldValue(columns_[static_cast<size_t>(i)].DisplayFormat,
                            rows_[current_][static_cast<size_t>(i)]);
}

void TableRowSource::SetValue(const std::string& name, FieldValue value) {
    const int i = Require(name);
    if (Eof()) throw EReportError("Ei nykyistä tietuetta");
    rows_[current_][static_cast<size_t>(i)] = std::move(value);
}

}  // namespace report
