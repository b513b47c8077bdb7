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

}  // namespace
}  // namespace vantrel
