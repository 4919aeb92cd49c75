/*
 * Checks a registry that ties a window kind, an id with a call signature, to the function that
 * opens it. Opening runs that function and returns its result, and a kind that is absent, emptied
 * or asked for with another signature throws. The steps of the one test share the registry's
 * state, so their order matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "forms/AreaWindows.h"

namespace {

using Ckvl3formfactory::AreaWindow;

constexpr AreaWindow<int(int, const std::string&)> kCounting{9001};
// Has the id of kCounting, so only the signature can tell the two apart.
constexpr AreaWindow<void(int)> kSameIdOtherCall{9001};
constexpr AreaWindow<void()> kNeverRegistered{9002};

TEST(AreaWindows, OpensThroughTheRegisteredOpenerAndRefusesAKindNotRegisteredAsAsked) {
    EXPECT_FALSE(Ckvl3formfactory::AreaWindowRegistered(kNeverRegistered));
    EXPECT_THROW(Ckvl3formfactory::OpenAreaWindow(kNeverRegistered), std::logic_error);

    Ckvl3formfactory::RegisterAreaWindow<int(int, const std::string&)>(
        kCounting, [](int n, const std::string& text) { return n + int(text.size()); });
    EXPECT_TRUE(Ckvl3formfactory::AreaWindowRegistered(kCounting));
    // 2 plus the three characters of "abc" makes 5.
    EXPECT_EQ(Ckvl3formfactory::OpenAreaWindow(kCounting, 2, std::string("abc")), 5);
    // The same id asked for with another call is a fault, not a wrong cast.
    EXPECT_FALSE(Ckvl3formfactory::AreaWindowRegistered(kSameIdOtherCall));
    EXPECT_THROW(Ckvl3formfactory::OpenAreaWindow(kSameIdOtherCall, 1), std::logic_error);

    // A later registration replaces the first; an empty one forgets the kind.
    Ckvl3formfactory::RegisterAreaWindow<int(int, const std::string&)>(
        kCounting, [](int n, const std::string&) { return -n; });
    EXPECT_EQ(Ckvl3formfactory::OpenAreaWindow(kCounting, 2, std::string()), -2);
    Ckvl3formfactory::RegisterAreaWindow<int(int, const std::string&)>(kCounting, {});
    EXPECT_THROW(Ckvl3formfactory::OpenAreaWindow(kCounting, 2, std::string()), std::logic_error);
}

}  // namespace
