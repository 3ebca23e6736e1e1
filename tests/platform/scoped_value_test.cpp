// A value given for the length of a scope comes back however the scope ends.
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/scoped_value.h"

namespace vek {
namespace {

TEST(ScopedValue, TheValueBeforeComesBackOnEveryWayOut) {
    int flag = 0;
    {
        ScopedValue<int> running(flag, 1);
        EXPECT_EQ(flag, 1);
        {
            ScopedValue<int> inner(flag, 7);
            EXPECT_EQ(flag, 7);
        }
        EXPECT_EQ(flag, 1);
        flag = 3;  // changed meanwhile: the value before the scope still comes back
    }
    EXPECT_EQ(flag, 0);

    const char* service = "program";
    const char* during = "search";
    EXPECT_THROW(
        {
            ScopedValue<const char*> swap(service, during);
            EXPECT_EQ(service, during);
            throw std::runtime_error("stopped");
        },
        std::runtime_error);
    EXPECT_STREQ(service, "program");
}

}  // namespace
}  // namespace vek
