#include <gtest/gtest.h>

#include <memory>

#include "TestFolder.h"
#include "platform/InstanceSlot.h"

namespace vantrel {
namespace {

// Each holder takes the lowest number nobody holds; a released number is taken again.
TEST(InstanceSlot, TakesTheLowestFreeNumberAndFreesItWhenGone) {
    test::TestFolder dir;
    auto first = std::make_unique<TInstanceSlot>(dir.Path(), "window");
    TInstanceSlot second(dir.Path(), "window");
    EXPECT_EQ(first->Index(), 0);
    EXPECT_EQ(second.Index(), 1);
    first.reset();
    TInstanceSlot third(dir.Path(), "window");
    EXPECT_EQ(third.Index(), 0);
    TInstanceSlot full(dir.Path(), "window", 2);
    EXPECT_EQ(full.Index(), -1);
    TInstanceSlot nowhere(dir.File("missing/"), "window");
    EXPECT_EQ(nowhere.Index(), -1);
}

}  // namespace
}  // namespace vantrel
