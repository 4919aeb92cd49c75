// Byte streams: the abstract stream and the memory stream. Positions and sizes are
// 64-bit; a read past the end returns fewer bytes, never an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace vcl {

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class EStreamError : public Exception {
  public:
    using Exception::Exception;
};

class TStream {
  public:
    virtual ~TStream() = default;

    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual void SetSize(int64_t size) = 0;

    int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(int64_t position) { Seek(position, soBeginning); }
    int64_t Size();

    // Raise EStreamError when fewer bytes than asked could be moved.
    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies count bytes from the source's position, or the whole source when count is 0.
    int64_t CopyFrom(TStream& source, int64_t count);
    // Every byte from the current position to the end.
    std::string ReadRest();
};

class TMemoryStream : public TStream {
  public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::string bytes) : data_(std::move(bytes)) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    void SetSize(int64_t size) override;
    void Clear();

    const std::string& Bytes() const { return data_; }

  private:
    std::string data_;
    int64_t position_ = 0;
};

}  // namespace vcl
