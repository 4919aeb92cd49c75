// Constants in an expression filter a peer sends: their values must be as wide as
// their types, since the server reads them at that width.
#include "RemoteCursorSupport.h"
#include "dbengine/core/TDataDirectory.h"
#include "dbengine/core/TDataSession.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/util/expr/TExpToken.h"

using namespace qdb;
using namespace remotetest;

namespace {

// Depth-first search in a fixed order: the token itself, its left side, its right side, then its
// arguments. A null token and a tree without a constant both give nullptr, so callers check the
// result before using it. The pointer still belongs to the tree.
TExpToken* FirstConstant(TExpToken* t) {
    if (t == nullptr || t->TokenType == etCONST) return t;
    if (TExpToken* c = FirstConstant(t->LeftToken.get())) return c;
    if (TExpToken* c = FirstConstant(t->RightToken.get())) return c;
    for (TExpToken* arg : t->Arguments())
        if (TExpToken* c = FirstConstant(arg)) return c;
    return nullptr;
}

}  // namespace

// All cases share one cursor over the same ten filled rows, so a case must leave the cursor
// unfiltered for the next one. 3000000000 is above 2147483647, the largest signed 32-bit value, so
// that constant needs a wider type than the 3 does.
TEST_F(RemoteServerTest, AFilterWhoseConstantIsNotAsWideAsItsTypeIsRefused) {
    uint32_t cursor = 0;
    CursorInfo at;
    auto owner = Owner(cursor, at);
    Fill(*owner, cursor, at, 10);
    struct Case {
        const char* filter;
        int32_t delta;  // bytes added to the constant's size; 0 sends it as built
        int32_t rows;   // what a filter that is accepted leaves
    };
    const Case cases[] = {
        {"NUMERO > 3", 0, 7},           {"NUMERO > 3", -1, 0},          {"NUMERO > 3", -4, 0},
        {"NUMERO > 3", 1, 0},           {"NUMERO > 3.5", 0, 7},         {"NUMERO > 3.5", -1, 0},
        {"NUMERO > 3.5", -8, 0},        {"NUMERO < 3000000000", 0, 10}, {"NUMERO < 3000000000", -1, 0},
        {"NUMERO < 3000000000", 60, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.filter) + " size " + std::to_string(test.delta));
        // The size is changed in the token tree before it is packed, so the value's type stays as
        // built and just its width is off.
        const std::vector<uint8_t> packed = PackedPeerFilter(test.filter, [&](TExpToken* tree) {
            TExpToken* constant = FirstConstant(tree);
            ASSERT_NE(constant, nullptr);
            constant->SetDataSize(constant->DataSize + test.delta);
        });
        // An ASSERT inside the lambda leaves only the lambda, so the test has to stop here itself.
        if (HasFatalFailure()) return;
        TWireCodec& c = BeginExprFilter(owner->client, cursor, packed);
        if (test.delta != 0) {
            // The refusal comes when the filter is sent, before anything is activated, so there is
            // no filter to drop and the next case can go on with the same position.
            EXPECT_EQ(ErrorOf([&] { owner->client.Call(); }), QDB_INVALIDFILTER);
            continue;
        }
        owner->client.Call();
        const uint32_t filter = c.UnpackU32();
        c.UnpackU8();
        ASSERT_NE(filter, 0u);
        owner->client.Begin(REQUEST_ACTIVATEFILTER).PackHandle(cursor);
        CursorClient::PackPosition(c, at);
        c.PackU32(filter);
        owner->client.Call();
        c.UnpackDouble();
        EXPECT_EQ(UnpackInfo(c).RecordCount, test.rows);
        // The filter is dropped before the next case, which would otherwise count rows through
        // this one too. The position in the reply replaces the old one and goes out with the next
        // activation.
        owner->client.Begin(REQUEST_DROPFILTER).PackHandle(cursor);
        CursorClient::PackPosition(c, at);
        c.PackU32(0);
        at = UnpackInfo(owner->client.Call());
    }
}
