/*
 * Moves BLOB contents between a field and strings, streams or files. Each access opens a fresh
 * stream on the dataset through OpenStream and closes it when the owning pointer goes away, so the
 * field code keeps no copy of the bytes. File loading goes through a memory stream into
 * LoadFromStream, and file saving takes its bytes from GetAsString. Grid texts only tell null from
 * filled.
 */
#include "platform/vcl/TBlobField.h"

#include <fstream>
#include <sstream>

#include "platform/vcl/DBConsts.h"
#include "platform/vcl/TDataSet.h"

namespace vcl {

TBlobField::TBlobField(TComponent* owner) : TBlobField(owner, ftBlob) {}

TBlobField::TBlobField(TComponent* owner, TFieldType type) : TField(owner) {
    SetDataType(type);
}

TMemoField::TMemoField(TComponent* owner) : TBlobField(owner, ftMemo) {}

TGraphicField::TGraphicField(TComponent* owner) : TBlobField(owner, ftGraphic) {}

namespace {

// Callers own the stream and use it without a null test, so both error calls must leave by
// exception. The const_cast lets const readers use CreateBlobStream, which takes a non-const
// field.
std::unique_ptr<TStream> OpenStream(const TBlobField* field, TBlobStreamMode mode) {
    if (field->DataSet() == nullptr) DatabaseErrorFmt(SDataSetMissing, {field->DisplayName()});
    std::unique_ptr<TStream> stream =
        field->DataSet()->CreateBlobStream(const_cast<TBlobField*>(field), mode);
    if (!stream) DatabaseErrorFmt(SNotBlobField, {field->DisplayName()});
    return stream;
}

}  // namespace

int64_t TBlobField::BlobSize() const {
    // The temporary stream lives until the end of the full expression, so it is still open during
    // the call.
    return OpenStream(this, bmRead)->Size();
}

std::string TBlobField::GetAsString() const {
    return OpenStream(this, bmRead)->ReadRest();
}

void TBlobField::SetAsString(const std::string& value) {
    std::unique_ptr<TStream> stream = OpenStream(this, bmWrite);
    stream->WriteBuffer(value.data(), static_cast<int64_t>(value.size()));
}

void TBlobField::Clear() {
    // Opens a write stream and drops it at once; the result rests on how the dataset treats a
    // write stream that received no bytes.
    OpenStream(this, bmWrite);
}

void TBlobField::LoadFromStream(TStream& stream) {
    std::unique_ptr<TStream> blob = OpenStream(this, bmWrite);
    // Rewinds the source so that all of it is copied, wherever the caller left its position.
    stream.SetPosition(0);
    blob->CopyFrom(stream, stream.Size());
}

void TBlobField::SaveToStream(TStream& stream) const {
    std::unique_ptr<TStream> blob = OpenStream(this, bmRead);
    const std::string bytes = blob->ReadRest();
    // Writes at the target's current position, without rewinding it.
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TBlobField::LoadFromFile(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    // Fails before the BLOB is opened for writing, so a file that cannot be opened leaves the
    // field unchanged.
    if (!in) throw EStreamError("Cannot open file \"" + fileName + "\"");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    TMemoryStream stream(bytes.str());
    LoadFromStream(stream);
}

void TBlobField::SaveToFile(const std::string& fileName) const {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw EStreamError("Cannot create file \"" + fileName + "\"");
    const std::string bytes = GetAsString();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw EStreamError("Stream write error");
}

std::string TBlobField::GetDisplayText(bool) const {
    // Capitals mark a field with a value, mixed case a null one.
    return IsNull() ? "(Blob)" : "(BLOB)";
}

// Editing a memo shows its text; the grid shows only a marker.
std::string TMemoField::GetDisplayText(bool displayText) const {
    if (!displayText) return GetAsString();
    return IsNull() ? "(Memo)" : "(MEMO)";
}

}  // namespace vcl
