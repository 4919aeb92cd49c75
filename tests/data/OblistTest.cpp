/*
 * Checks who destroys the record objects held by a CKVL3Oblist, and that DA3QuorvObj carries its
 * state and version through Assign and Clear. Each Tracked object adds its id to the fixture's
 * vector as it is destroyed, so a test can compare exactly which objects went and in what order.
 * The same id is kept in TILA, from which the Ids helper shows a list's contents, with 0 for a
 * null entry. The vector is a fixture member and so outlives the lists and objects a test body
 * creates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/CKVL3Oblist.h"
#include "data/DA3QuorvObj.h"
#include "platform/vcl/SysUtils.h"

namespace {

// A record object that reports its own destruction.
class Tracked : public DA3QuorvObj {
  public:
    Tracked(int id, std::vector<int>& destroyed) : id_(id), destroyed_(destroyed) { TILA = id; }
    ~Tracked() override { destroyed_.push_back(id_); }

  private:
    int id_;
    std::vector<int>& destroyed_;
};

class Oblist : public ::testing::Test {
  protected:
    // The caller owns the new object until a list takes it over.
    Tracked* Make(int id) { return new Tracked(id, destroyed); }
    static std::vector<int> Ids(const CKVL3Oblist& list) {
        std::vector<int> ids;
        for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Items(i) ? list.Items(i)->TILA : 0);
        return ids;
    }

    std::vector<int> destroyed;
};

TEST_F(Oblist, DestroyingTheListDestroysItsItemsUnlessOwnershipWasGivenUp) {
    auto list = std::make_unique<CKVL3Oblist>();
    EXPECT_TRUE(list->OwnsItems);
    EXPECT_EQ(list->Count(), 0);
    list->Add(Make(1));
    // Null entries are allowed: they count as items but have nothing to destroy.
    list->Add(nullptr);
    list->Add(Make(2));
    list.reset();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));

    destroyed.clear();
    Tracked* kept = Make(3);
    list = std::make_unique<CKVL3Oblist>();
    list->Add(kept);
    // With ownership given up the list drops its pointers only, so the test has to delete the
    // object itself.
    list->OwnsItems = false;
    list.reset();
    EXPECT_TRUE(destroyed.empty());
    delete kept;
    EXPECT_EQ(destroyed, (std::vector<int>{3}));
}

TEST_F(Oblist, ClearDestroysEveryItemAndEmptiesTheList) {
    CKVL3Oblist list;
    list.OwnsItems = false;  // Clear destroys regardless
    list.Add(Make(1));
    list.Add(nullptr);
    list.Add(Make(2));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
    // Clearing an empty list is harmless and destroys nothing a second time.
    list.Clear();
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST_F(Oblist, DeleteDestroysOneItemAndKeepsTheOrderOfTheRest) {
    CKVL3Oblist list;
    for (int id : {1, 2, 3}) list.Add(Make(id));
    list.Add(nullptr);
    list.Add(Make(5));

    list.Delete(1);
    EXPECT_EQ(destroyed, (std::vector<int>{2}));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 0, 5}));

    // A null entry is only removed.
    list.Delete(2);
    EXPECT_EQ(destroyed, (std::vector<int>{2}));
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 5}));

    // The list has three items, so 3 is the first index past the end. A bad index throws before
    // anything is changed.
    for (int bad : {-1, 3}) {
        EXPECT_THROW(list.Delete(bad), vcl::Exception) << bad;
        EXPECT_THROW(list.Items(bad), vcl::Exception) << bad;
    }
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(destroyed, (std::vector<int>{2}));
}

TEST_F(Oblist, AppendAllHandsItemsOverWithoutCopyingSoEachHasOneOwner) {
    CKVL3Oblist target;
    target.Add(Make(1));
    Tracked* second = Make(2);
    Tracked* third = Make(3);
    {
        auto source = std::make_unique<CKVL3Oblist>();
        source->Add(second);
        source->Add(third);
        target.AppendAll(*source);
        // After AppendAll both lists point to the same objects. The source must give up ownership
        // before it goes out of scope, or it would destroy items the target still holds.
        source->OwnsItems = false;
    }
    EXPECT_TRUE(destroyed.empty());
    ASSERT_EQ(target.Count(), 3);
    EXPECT_EQ(target.Items(1), second);
    EXPECT_EQ(target.Items(2), third);

    CKVL3Oblist empty;
    target.AppendAll(empty);
    // Appending a list to itself adds nothing, as otherwise each item would stand in it twice and
    // be destroyed twice.
    target.AppendAll(target);
    EXPECT_EQ(Ids(target), (std::vector<int>{1, 2, 3}));

    target.Clear();
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

TEST(DA3QuorvObj, ClearAndAssignCarryStateAndVersion) {
    DA3QuorvObj a, b;
    EXPECT_EQ(a.TILA, 0);
    EXPECT_EQ(a.VERSIO, 0);
    a.TILA = 17;
    a.VERSIO = 3;
    b.Assign(&a);
    EXPECT_EQ(b.TILA, 17);
    EXPECT_EQ(b.VERSIO, 3);
    // Assigning from null keeps the present values, whereas Clear sets both to 0.
    b.Assign(nullptr);
    EXPECT_EQ(b.TILA, 17);
    EXPECT_EQ(b.VERSIO, 3);
    b.Clear();
    EXPECT_EQ(b.TILA, 0);
    EXPECT_EQ(b.VERSIO, 0);
}

}  // namespace
