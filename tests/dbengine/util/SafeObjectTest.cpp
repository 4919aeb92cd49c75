#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "dbengine/util/TSafeObject.h"

namespace qdb {
namespace {

class TDerived : public TSafeObject {
  public:
    int value = 42;
};

std::string_view SignatureOf(const TSafeObject& object) {
    const uint8_t* s = object.Signature();
    return std::string_view(reinterpret_cast<const char*>(s + 1), s[0]);
}

TEST(TSafeObject, LiveObjectsCarryTheSignature) {
    TDerived object;
    EXPECT_TRUE(TSafeObject::IsObject(&object));
    EXPECT_EQ(SignatureOf(object), "BJJYFP_WQV");
    TDerived copy(object);
    EXPECT_TRUE(TSafeObject::IsObject(&copy));
    EXPECT_EQ(SignatureOf(copy), "BJJYFP_WQV");
}

TEST(TSafeObject, NullAndDestroyedObjectsAreNoObjects) {
    EXPECT_FALSE(TSafeObject::IsObject(nullptr));
    auto* object = new TDerived;
    const TSafeObject* stale = object;
    delete object;
    // Only the address is looked up; the freed memory is never read.
    EXPECT_FALSE(TSafeObject::IsObject(stale));
}

TEST(TSafeObject, ForeignPointersAreNoObjects) {
    int notAnObject[8] = {};
    std::memcpy(notAnObject,
                "\x0A"
                "BJJYFP_WQV",
                11);
    EXPECT_FALSE(TSafeObject::IsObject(reinterpret_cast<const TSafeObject*>(notAnObject)));
}

TEST(TSafeObject, ObjectsMadeAndDestroyedOnManyThreadsStayKnown) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                auto object = std::make_unique<TDerived>();
                if (!TSafeObject::IsObject(object.get())) ++wrong;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace qdb
