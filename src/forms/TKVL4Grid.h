// The grid frame of the layer-4 code-table lists: the layer-3 grid's settings, with
// the selected rows painted green in multi-select mode and its own columns-added flag.
#pragma once

#include <memory>

#include "data/CKVL3Oblist.h"
#include "forms/TKVL3Grid.h"

class TKVL4Grid : public GridFrameBase {
  public:
    explicit TKVL4Grid(QWidget* parent);
    ~TKVL4Grid() override;

    vcl::TDataSource& DBSource = *Source();
    std::unique_ptr<CKVL3Oblist> Selection;
    uint8_t ColumnsAdded = 0;

    void AddColumn(const std::string& fieldName, uint8_t textColumn, int width, const std::string& title);
};
