/*
 * Wires the grid's cell painting to its selection colouring and records that columns were added,
 * leaving the column work itself to the base frame.
 */
#include "forms/TKVL4Grid.h"

TKVL4Grid::TKVL4Grid(QWidget* parent) : GridFrameBase(parent) {
    DBGrid->OnGetCellParams = [this](vcl::TField*, QColor& background, QColor&, bool) {
        DBGridGetCellParams(background);
    };
}

TKVL4Grid::~TKVL4Grid() = default;

void TKVL4Grid::AddColumn(const std::string& fieldName, uint8_t textColumn, int width,
                          const std::string& title) {
    GridFrameBase::AddColumn(fieldName, textColumn, width, title);
    ColumnsAdded = 1;
}
