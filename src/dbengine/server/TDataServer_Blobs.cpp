// The main listener's BLOB, filter and stream requests on an open cursor.
#include <algorithm>
#include <vector>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/cursor/TCachedUpdates.h"
#include "dbengine/cursor/TCursorBlobs.h"
#include "dbengine/cursor/TCursorCallbacks.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/cursor/TFilter.h"
#include "dbengine/cursor/TTableStream.h"
#include "dbengine/error/EngineErrorCodes.h"
#include "dbengine/error/TErrorReporter.h"
#include "dbengine/server/ServerRequestSupport.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

using namespace serverrequests;

namespace {

// The start of a BLOB request: cursor, field number and the client's record.
struct TBlobAddress {
    TDataCursor* Cursor = nullptr;
    uint16_t Field = 0;
    std::vector<uint8_t> Record;
};

TBlobAddress UnpackBlobAddress(TBaseThread& t) {
    TBlobAddress a;
    a.Cursor = &UnpackOpenCursor(t);
    a.Field = t.Codec.UnpackU16();
    a.Record = UnpackRecord(t.Codec, *a.Cursor);
    return a;
}

// A BLOB never grows past the cap through a client's offsets and sizes.
void CheckBlobExtent(TDataCursor& cursor, uint64_t end) {
    if (end > kMaxBlobBytes)
        RaiseEngineError(nullptr, QDB_BLOBLIMIT, {}, {}, cursor.GetDataDirectory().Name,
                         cursor.GetTableName());
}

// Filters travel as session-wide numbers kept in the filter itself; 0 means every
// filter of the cursor, and a number the cursor does not hold is the engine's 10050.
TFilter* FilterOf(TDataCursor& cursor, uint32_t handle) {
    if (handle == 0) return nullptr;
    for (size_t i = 0; i < cursor.Filters().GetFilterCount(); ++i)
        if (uint32_t(cursor.Filters().GetFilter(i)->RemoteHandle) == handle)
            return cursor.Filters().GetFilter(i);
    RaiseEngineError(nullptr, QDB_NOSUCHFILTER, {}, {}, cursor.GetDataDirectory().Name,
                     cursor.GetTableName());
}

uint32_t NameFilter(TBaseThread& t, TFilter* filter) {
    if (filter == nullptr) return 0;
    filter->RemoteHandle = int32_t(SessionOf(t).Handles.NewFilterHandle());
    return uint32_t(filter->RemoteHandle);
}

// The filter options after the second, where clients older than 4.11 put one more item.
bool UnpackThirdFilterOption(TBaseThread& t) {
    if (t.ClientVersion() < kVersionNoFilterExtraItem) t.Codec.SkipUnpack();
    return t.Codec.UnpackBool();
}

void AddExpressionFilter(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    const uint32_t length = t.Codec.UnpackU32();
    const std::vector<uint8_t> packed = UnpackExact(t.Codec, length);
    t.Codec.UnpackBool();  // the client's own ownership flag: the tree here is always the filter's
    const bool second = t.Codec.UnpackBool();
    const bool third = UnpackThirdFilterOption(t);
    TExpToken* expression = nullptr;
    UnpackExpressionTokensFromPeer(packed.data(), packed.size(), expression, t.ClientVersion());
    if (expression == nullptr || cursor.Filters().GetFilterCount() >= kMaxCursorFilters) {
        FreeExpressionTokens(expression);
        RaiseEngineError(nullptr, expression == nullptr ? QDB_INVALIDFILTER : QDB_INTERNALLIMIT, {}, {},
                         cursor.GetDataDirectory().Name, cursor.GetTableName());
    }
    // A tree from a peer is checked against this cursor's fields as a filter typed here
    // would be: its types, sizes and operands must agree before anything evaluates it.
    try {
        cursor.Filters().VerifyFilter(expression);
    } catch (...) {
        FreeExpressionTokens(expression);
        throw;
    }
    // From here the filter owns the tree, also when it fails to be made.
    TFilter* filter =
        cursor.Filters().AddFilter(0, nullptr, expression, true, nullptr, second, third, false, false);
    t.Codec.PackU32(NameFilter(t, filter));
    t.Codec.PackU8(filter != nullptr ? uint8_t(filter->OptimizeLevel) : 0);
}

void AddCallbackFilter(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    const bool second = t.Codec.UnpackBool();
    const bool third = UnpackThirdFilterOption(t);
    TFilter* filter =
        cursor.Filters().AddFilter(0, nullptr, nullptr, false, FilterCallback, second, third, false, false);
    t.Codec.PackU32(NameFilter(t, filter));
}

template <typename Work>
std::function<void(TBaseThread&)> OnFilter(Work work) {
    return [work](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        CheckPosition(t.Codec, cursor);
        TFilter* filter = FilterOf(cursor, t.Codec.UnpackU32());
        work(t, cursor, filter);
        PackCursorInfo(t.Codec, cursor);
    };
}

void LoadFromStream(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckRight(t, cursor, drInsert);
    CheckPosition(t.Codec, cursor);
    const uint32_t length = t.Codec.UnpackU32();
    const std::vector<uint8_t> stream = UnpackExact(t.Codec, length);
    const bool newer = t.ClientVersion() >= kVersionStreamMode;
    const uint8_t mode = newer ? t.Codec.UnpackU8() : 0;
    const bool progress = t.Codec.UnpackBool();
    const bool cacheErrors = newer && t.Codec.UnpackBool();
    if (progress) cursor.Callbacks().SetProgressCallback(0, ProgressCallback);
    if (cacheErrors && mode == 2) cursor.CachedUpdates().SetCacheErrorCallback(0, CacheErrorCallback);
    TTableStream(cursor).LoadFromStream(stream.data(), stream.size(), mode, false, false);
    PackCursorInfo(t.Codec, cursor);
}

void SaveToStream(TBaseThread& t) {
    TDataCursor& cursor = UnpackOpenCursor(t);
    CheckPosition(t.Codec, cursor);
    const uint8_t mode = t.ClientVersion() >= kVersionStreamMode ? t.Codec.UnpackU8() : 0;
    if (t.Codec.UnpackBool()) cursor.Callbacks().SetProgressCallback(0, ProgressCallback);
    std::vector<uint8_t> stream;
    TTableStream(cursor).SaveToStream(stream, mode, false);
    t.Codec.PackU32(uint32_t(stream.size()));
    t.Codec.Pack(stream.data(), uint32_t(stream.size()));
    PackCursorInfo(t.Codec, cursor);
}

}  // namespace

void RegisterBlobRequests(TRequestHandlers& h) {
    Register(h, REQUEST_OPENBLOB, [](TBaseThread& t) {
        TBlobAddress a = UnpackBlobAddress(t);
        const uint8_t mode = t.Codec.UnpackU8();
        const bool physical = t.Codec.UnpackBool();
        const int32_t size =
            a.Cursor->Blobs().OpenBlob(a.Field, a.Record.data(), false, false, physical, mode);
        std::vector<uint8_t> bytes(size_t(std::max(size, 0)));
        const int32_t read = a.Cursor->Blobs().GetBlob(a.Field, a.Record.data(), 0, bytes.data(),
                                                       int32_t(bytes.size()), physical);
        t.Codec.Pack(a.Record.data(), uint32_t(a.Record.size()));
        t.Codec.PackU32(uint32_t(std::max(size, 0)));
        t.Codec.Pack(bytes.data(), uint32_t(std::max(read, 0)));
    });
    Register(h, REQUEST_FREEBLOB, [](TBaseThread& t) {
        TBlobAddress a = UnpackBlobAddress(t);
        a.Cursor->Blobs().FreeBlob(a.Field, a.Record.data(), t.Codec.UnpackBool());
    });
    Register(h, REQUEST_FREEALLBLOBS, [](TBaseThread& t) {
        TDataCursor& cursor = UnpackOpenCursor(t);
        cursor.Blobs().FreeAllBlobs(t.Codec.UnpackBool(), false);
    });
    Register(h, REQUEST_GETBLOB, [](TBaseThread& t) {
        TBlobAddress a = UnpackBlobAddress(t);
        const uint32_t offset = t.Codec.UnpackU32();
        const uint32_t length = t.Codec.UnpackU32();
        const bool physical = t.Codec.UnpackBool();
        // Never more room than the BLOB has bytes past the offset.
        const int64_t size = a.Cursor->Blobs().GetBlobSize(a.Field, a.Record.data(), physical);
        const int64_t available = std::max<int64_t>(0, size - int64_t(offset));
        std::vector<uint8_t> bytes(size_t(std::min<int64_t>(length, available)));
        int32_t read = 0;
        if (!bytes.empty())
            read = a.Cursor->Blobs().GetBlob(a.Field, a.Record.data(), int32_t(offset), bytes.data(),
                                             int32_t(bytes.size()), physical);
        t.Codec.PackU32(uint32_t(std::max(read, 0)));
        t.Codec.Pack(bytes.data(), uint32_t(std::max(read, 0)));
    });
    Register(h, REQUEST_PUTBLOB, [](TBaseThread& t) {
        TBlobAddress a = UnpackBlobAddress(t);
        const uint32_t offset = t.Codec.UnpackU32();
        const uint32_t length = t.Codec.UnpackU32();
        const std::vector<uint8_t> bytes = UnpackExact(t.Codec, length);
        const bool physical = t.Codec.UnpackBool();
        CheckBlobExtent(*a.Cursor, uint64_t(offset) + length);
        // Bytes go where the BLOB has bytes or at its end: an offset past the end
        // would make the server hold a gap the client never sent.
        const int64_t size = a.Cursor->Blobs().GetBlobSize(a.Field, a.Record.data(), physical);
        if (int64_t(offset) > size)
            RaiseEngineError(nullptr, QDB_INVALIDBLOBOFFSET, {}, {}, a.Cursor->GetDataDirectory().Name,
                             a.Cursor->GetTableName());
        a.Cursor->Blobs().PutBlob(a.Field, a.Record.data(), int32_t(offset), bytes.data(), int32_t(length),
                                  physical);
        t.Codec.Pack(a.Record.data(), uint32_t(a.Record.size()));
    });
    Register(h, REQUEST_TRUNCATEBLOB, [](TBaseThread& t) {
        TBlobAddress a = UnpackBlobAddress(t);
        const uint32_t size = t.Codec.UnpackU32();
        const bool physical = t.Codec.UnpackBool();
        CheckBlobExtent(*a.Cursor, size);
        // Truncation only shortens, for the same reason.
        if (int64_t(size) > a.Cursor->Blobs().GetBlobSize(a.Field, a.Record.data(), physical))
            RaiseEngineError(nullptr, QDB_INVALIDBLOBLEN, {}, {}, a.Cursor->GetDataDirectory().Name,
                             a.Cursor->GetTableName());
        a.Cursor->Blobs().TruncateBlob(a.Field, a.Record.data(), int32_t(size), physical);
        t.Codec.Pack(a.Record.data(), uint32_t(a.Record.size()));
    });
    Register(h, REQUEST_GETBLOBSIZE, [](TBaseThread& t) {
        TBlobAddress a = UnpackBlobAddress(t);
        const bool physical = t.Codec.UnpackBool();
        t.Codec.PackU32(uint32_t(a.Cursor->Blobs().GetBlobSize(a.Field, a.Record.data(), physical)));
    });
    Register(h, REQUEST_ADDEXPRFILTER, AddExpressionFilter);
    Register(h, REQUEST_ADDCALLBACKFILTER, AddCallbackFilter);
    Register(h, REQUEST_DROPFILTER, OnFilter([](TBaseThread&, TDataCursor& c, TFilter* filter) {
                 c.Filters().DropFilter(filter, false);
             }));
    Register(h, REQUEST_ACTIVATEFILTER, OnFilter([](TBaseThread& t, TDataCursor& c, TFilter* filter) {
                 c.Filters().ActivateFilter(filter);
                 if (t.ClientVersion() >= kVersionFilterBuildTime)
                     t.Codec.PackDouble(c.Filters().GetLastFilterTime());
             }));
    Register(h, REQUEST_DEACTIVATEFILTER, OnFilter([](TBaseThread&, TDataCursor& c, TFilter* filter) {
                 c.Filters().DeactivateFilter(filter);
             }));
    Register(h, REQUEST_LOADFROMSTREAM, LoadFromStream);
    Register(h, REQUEST_SAVETOSTREAM, SaveToStream);
}

}  // namespace qdb
