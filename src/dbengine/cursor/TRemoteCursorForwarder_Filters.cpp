// Filters and word-index parameters of a cursor of a remote session. The
// server keeps the filters and their bitmaps; the client keeps the list (with
// each filter's server handle) so that handles, order and the callback
// filters' functions stay its own. A callback filter is asked by the server
// about each record it tests, while the request that made it test waits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TCursorFilters.h"
#include "dbengine/cursor/TDataCursorInternal.h"
#include "dbengine/cursor/TRemoteCursorForwarder.h"
#include "dbengine/cursor/TRemoteCursorRequests.h"
#include "dbengine/cursor/TWordIndex.h"
#include "dbengine/error/RemoteRequestCodes.h"
#include "dbengine/util/QdbStrings.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

namespace {

// Servers before 4.11 take one more item before the use-costs flag.
constexpr int64_t kVersionNoFilterExtraItem = 41100;
// Servers from 4.06 tell how long a filter took to build.
constexpr int64_t kVersionFilterBuildTime = 40600;
// A word count that means no stop-word list.
constexpr uint32_t kNoStopWordList = 0xFFFFFFFF;

}  // namespace

void TRemoteCursorForwarder::RemoteAddFilter(TFilter& filter, bool freeExpression, bool useCosts) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    const int64_t version = s.RemoteEngineVersion;
    if (filter.IsCallback) {
        r.Begin(REQUEST_ADDCALLBACKFILTER);
    } else {
        std::vector<uint8_t> tokens;
        PackExpressionTokensForPeer(filter.Expression, tokens, version);
        r.Begin(REQUEST_ADDEXPRFILTER);
        s.PackU32(uint32_t(tokens.size()));
        s.Pack(tokens.data(), uint32_t(tokens.size()));
        s.PackBool(freeExpression);
    }
    s.PackBool(filter.Dependent);
    if (version < kVersionNoFilterExtraItem) s.PackU8(0);
    s.PackBool(useCosts);
    r.Exchange();
    filter.RemoteHandle = s.UnpackI32();
    if (!filter.IsCallback) filter.OptimizeLevel = TOptimizeLevel(std::min<uint8_t>(s.UnpackU8(), olFull));
}

// Drop (740), activate (750) and deactivate (760) of one filter or, with
// handle 0, of all of them.
void TRemoteCursorForwarder::RemoteFilterRequest(uint16_t code, int32_t remoteHandle) {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(code);
    r.PackPosition();
    s.PackI32(remoteHandle);
    r.Exchange();
    if (code == REQUEST_ACTIVATEFILTER && s.RemoteEngineVersion >= kVersionFilterBuildTime) {
        const int64_t bits = s.UnpackI64();
        std::memcpy(&cursor_.Filters().lastFilterTime_, &bits, sizeof bits);
    }
    r.UnpackCursorInfo();
}

// --- Word-index parameters -------------------------------------------------------------------------

void TRemoteCursorForwarder::RemoteGetTextIndexParams() {
    TRemoteCursorRequests& r = RemoteRequests();
    TDataSession& s = r.Session();
    TRemoteRequest scope(s);
    r.Begin(REQUEST_TEXTINDEXPARAMS);
    r.Exchange();
    UnpackTextIndexParams();
}

void TRemoteCursorForwarder::UnpackTextIndexParams() {
    TDataSession& s = RemoteRequests().Session();
    TWordIndex& words = cursor_.Words();
    words.stopWords_.SetLocaleID(cursor_.GetLocaleIDValue());
    words.stopWords_.Clear();
    const uint32_t count = s.UnpackU32();
    // Each word is an item of the reply, so the count cannot outrun it.
    if (count != kNoStopWordList)
        for (uint32_t i = 0; i < count; ++i) words.stopWords_.Add(s.UnpackString());
    words.spaceChars_ = StringToCharSet(s.UnpackString());
    words.includeChars_ = StringToCharSet(s.UnpackString());
    words.paramsChanged_ = false;
}

void TRemoteCursorForwarder::PackTextIndexParams(const TLocaleStringList* stopWords,
                                                 const TCharSet& spaceChars, const TCharSet& includeChars) {
    TDataSession& s = RemoteRequests().Session();
    if (stopWords == nullptr) {
        s.PackU32(kNoStopWordList);
    } else {
        s.PackU32(uint32_t(stopWords->Count()));
        for (int i = 0; i < stopWords->Count(); ++i) s.PackString(stopWords->Strings(i));
    }
    s.PackString(CharSetToString(spaceChars));
    s.PackString(CharSetToString(includeChars));
}

}  // namespace qdb
