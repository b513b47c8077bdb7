#include "hide/MainPassword.h"

#include <gtest/gtest.h>

#include "TestFolder.h"
#include "hide/HiddenConfig.h"

namespace vantrel {
namespace {

class MainPassword : public ::testing::Test {
protected:
    test::TestFolder dir;
    THiddenConfig store{dir.File("base.dat")};
};

TEST_F(MainPassword, TheFirstOneGivenBecomesItAndOnlyItProvesLater) {
    EXPECT_EQ(ProveMainPassword(store, "first"), TMainPassResult::Set);
    EXPECT_TRUE(store.HasPassword());
    EXPECT_EQ(ProveMainPassword(store, "other"), TMainPassResult::Wrong);
    EXPECT_EQ(ProveMainPassword(store, ""), TMainPassResult::Wrong);
    EXPECT_EQ(ProveMainPassword(store, "first"), TMainPassResult::Proved);
}

TEST_F(MainPassword, ANewOneIsTakenOnlyWithTheSameConfirmation) {
    store.SetPassword("old");
    EXPECT_EQ(SetMainPassword(store, "new", "New"), TMainPassResult::Mismatch);
    EXPECT_TRUE(store.CheckPassword("old"));
    EXPECT_EQ(SetMainPassword(store, "new", "new"), TMainPassResult::Set);
    EXPECT_TRUE(store.CheckPassword("new"));
    // Empty twice clears it: the next one given is taken as the first.
    EXPECT_EQ(SetMainPassword(store, "", ""), TMainPassResult::Set);
    EXPECT_FALSE(store.HasPassword());
}

// Said at start, before anything else: where a damaged store went, and that a first main
// password is wanted (a damaged store's is gone with it).
TEST(MainPasswordAtStart, SaysWhatTheStoreLacks) {
    struct TCase {
        const char* name;
        const char* content;  // of the store file; null: none yet
        bool damaged;
        bool askNew;
    };
    for (const TCase& c :
         {TCase{"no store yet", nullptr, false, true}, TCase{"no password", "[Count]\nCount=0\n", false, true},
          TCase{"a password", "[Password]\nPassword=legacy\n[Count]\nCount=0\n", false, false},
          TCase{"damaged", "[Password]\nPassword=legacy\nthese are my notes\n", true, true}}) {
        test::TestFolder dir;
        if (c.content) dir.Write("base.dat", c.content);
        THiddenConfig store{dir.File("base.dat")};
        store.Load();
        const TMainPasswordStart start = MainPasswordAtStart(store);
        EXPECT_EQ(start.damagedCopy.has_value(), c.damaged) << c.name;
        if (start.damagedCopy) {
            EXPECT_EQ(dir.Read(*start.damagedCopy), c.content) << c.name;
        }
        EXPECT_EQ(start.askNew, c.askNew) << c.name;
    }
}

}  // namespace
}  // namespace vantrel
