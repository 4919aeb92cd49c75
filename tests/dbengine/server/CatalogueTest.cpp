#include <gtest/gtest.h>

#include <set>

#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/server/RequestCatalogue.h"

using namespace qdb;

namespace {

TEST(RequestCatalogue, EveryNamedCodeHasItsListenersAndOnly840IsUnnamed) {
    int named = 0;
    std::set<uint16_t> neither, both, servedUnnamed;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        const bool hasName = !TDataEngine::TranslateRequestConstant(uint16_t(code)).empty();
        const bool main = IsServedBy(uint16_t(code), TListenerKind::Main);
        const bool admin = IsServedBy(uint16_t(code), TListenerKind::Admin);
        if (hasName) ++named;
        if (hasName && !main && !admin) neither.insert(uint16_t(code));
        if (main && admin) both.insert(uint16_t(code));
        if (!hasName && (main || admin)) servedUnnamed.insert(uint16_t(code));
    }
    EXPECT_EQ(named, 153);
    EXPECT_EQ(neither, (std::set<uint16_t>{REQUEST_GETFILTEROPTIMIZELEVEL, REQUEST_CALLBACKRESPONSE}));
    EXPECT_EQ(servedUnnamed, std::set<uint16_t>{840});
    EXPECT_EQ(both, (std::set<uint16_t>{0, 1, 10, 20, 30, 40, 900, 901, 990, 1090, 1100, 1240, 1250}));
    EXPECT_TRUE(IsServedBy(840, TListenerKind::Main));
    EXPECT_FALSE(IsServedBy(840, TListenerKind::Admin));
    EXPECT_TRUE(IsServedBy(REQUEST_PROCEDURE, TListenerKind::Main));
    EXPECT_FALSE(IsServedBy(REQUEST_PROCEDURE, TListenerKind::Admin));
    EXPECT_TRUE(IsServedBy(REQUEST_REMOVESESSION, TListenerKind::Admin));
    EXPECT_FALSE(IsServedBy(REQUEST_REMOVESESSION, TListenerKind::Main));
}

TEST(RequestCatalogue, OnlyConnectionPingReconnectionAndLogoutComeBeforeTheSession) {
    std::set<uint16_t> pre;
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
        if (IsPreSessionRequest(uint16_t(code))) pre.insert(uint16_t(code));
    EXPECT_EQ(pre, (std::set<uint16_t>{0, 1, 10, 30}));
}

}  // namespace
