// BLOB, memo and graphic fields. Their value is read and written through the
// dataset's BLOB streams; AsString gives the bytes (memo text is UTF-8).
#pragma once

#include <memory>

#include "platform/vcl/TField.h"
#include "platform/vcl/TStream.h"

namespace vcl {

class TBlobField : public TField {
  public:
    explicit TBlobField(TComponent* owner);
    bool IsBlob() const override { return true; }
    int DataSize() const override { return 0; }
    // The BLOB's size, read through a stream.
    int64_t BlobSize() const;
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;
    void SetAsString(const std::string& value) override;
    void Clear() override;

  protected:
    TBlobField(TComponent* owner, TFieldType type);
    std::string GetAsString() const override;
    Variant GetAsVariant() const override { return Variant(GetAsString()); }
    void SetVariantValue(const Variant& value) override { SetAsString(value.ToString()); }
    std::string GetDisplayText(bool displayText) const override;
    bool IsValidFieldType(TFieldType type) const override { return IsBlobType(type); }
};

class TMemoField : public TBlobField {
  public:
    explicit TMemoField(TComponent* owner);

  protected:
    std::string GetDisplayText(bool displayText) const override;
};

class TGraphicField : public TBlobField {
  public:
    explicit TGraphicField(TComponent* owner);
};

}  // namespace vcl
