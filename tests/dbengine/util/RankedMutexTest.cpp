#include <gtest/gtest.h>

#include <vector>

#include "dbengine/util/TRankedMutex.h"

namespace qdb {
namespace {

TEST(RankedMutex, OrderAllowsOnlyHigherRanksHigherAddressesOrReentry) {
    TRankedMutex sessions(TLockRank::DataSessionList);
    TRankedMutex list(TLockRank::PhysicalFileList);
    TRankedMutex files[2] = {TRankedMutex(TLockRank::FileSection), TRankedMutex(TLockRank::FileSection)};
    TRankedMutex locks(TLockRank::LockSection);
    TRankedMutex& low = files[0];  // the lower address of the two sections
    TRankedMutex& high = files[1];

    struct Case {
        const char* what;
        std::vector<const TRankedMutex*> held;
        const TRankedMutex* next;
        const TRankedMutex* conflict;
    };
    const Case cases[] = {
        {"nothing held", {}, &list, nullptr},
        {"list, then a file section", {&list}, &low, nullptr},
        {"a file section, then the list", {&low}, &list, &low},
        {"file section, then its lock section", {&list, &low}, &locks, nullptr},
        {"lock section, then a file section", {&locks}, &high, &locks},
        {"two sections by address", {&low}, &high, nullptr},
        {"two sections against address", {&high}, &low, &high},
        {"re-entering a held section", {&low, &locks}, &low, nullptr},
        {"sessions, then anything", {&sessions}, &locks, nullptr},
        {"anything, then sessions", {&list}, &sessions, &list},
    };
    for (const Case& c : cases) EXPECT_EQ(LockOrderConflict(c.held, *c.next), c.conflict) << c.what;
}

TEST(RankedMutex, LocksInOrderAndReenters) {
    TRankedMutex list(TLockRank::PhysicalFileList);
    TRankedMutex section(TLockRank::FileSection);
    list.lock();
    section.lock();
    section.lock();
    section.unlock();
    section.unlock();
    list.unlock();
    // After everything is given back any order starts afresh.
    section.lock();
    section.unlock();
    list.lock();
    list.unlock();
}

#if defined(QUORV_LOCK_ORDER_CHECKS) || !defined(NDEBUG)
TEST(RankedMutexDeathTest, TakingALockAgainstTheOrderAborts) {
    TRankedMutex list(TLockRank::PhysicalFileList);
    TRankedMutex section(TLockRank::FileSection);
    EXPECT_DEATH(
        {
            section.lock();
            list.lock();
        },
        "Lock order violated: PhysicalFileList taken while holding FileSection");
}
#endif

}  // namespace
}  // namespace qdb
