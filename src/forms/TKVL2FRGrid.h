// The grid frame of the older generation's list windows: a data source and a data grid
// filling the frame; a double-click posts the grid double-click message to the form the
// frame lies on. GUI thread only.
#pragma once

#include "forms/TKVL3Grid.h"

class TKVL2FRGrid : public GridFrameBase {
  public:
    explicit TKVL2FRGrid(QWidget* parent) : GridFrameBase(parent) {}

    vcl::TDataSource& KVLSource = *Source();
};
