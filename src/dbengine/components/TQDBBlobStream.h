// The stream of a BLOB, memo or graphic field of an engine dataset. Nothing is
// copied: reads, writes, seeks, size changes and truncation go straight to
// the dataset's cursor, which keeps the BLOB of the record buffer that was
// active when the stream was made. A written stream tells the dataset that
// the field changed when it goes.
#pragma once

#include <cstdint>

#include "platform/vcl/DBTypes.h"
#include "platform/vcl/TStream.h"

namespace vcl {
class TField;
}

namespace qdb {

class TCursorBlobs;
class TQDBBaseDataSet;

class TQDBBlobStream : public vcl::TStream {
  public:
    // Writing modes need a modifiable field and, on a table dataset, an edit.
    TQDBBlobStream(vcl::TField* field, vcl::TBlobStreamMode mode);
    ~TQDBBlobStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    // The position may go past the end; a later write extends the BLOB.
    int64_t Seek(int64_t offset, vcl::TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    // Cuts the BLOB at the current position.
    void Truncate();
    int64_t GetBlobSize();

  private:
    // The BLOBs of the dataset's cursor; null without one.
    TCursorBlobs* Blobs() const;

    vcl::TField* field_;
    TQDBBaseDataSet* dataSet_;
    uint8_t* record_ = nullptr;
    uint16_t fieldNo_ = 0;
    bool physical_ = false;
    bool opened_ = false;
    bool modified_ = false;
    int64_t position_ = 0;
    vcl::TBlobStreamMode mode_;
};

}  // namespace qdb
