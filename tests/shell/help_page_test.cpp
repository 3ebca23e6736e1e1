// The help page shipped with the program has a topic for every context number
// that the windows and the Help menu open.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vek {
namespace {

TEST(HelpPage, HoldsEveryTopicTheWindowsOpen) {
    const std::filesystem::path page =
        std::filesystem::path(VEK_TEST_DATA).parent_path().parent_path() / "help" / "VEK-HELP.html";
    ASSERT_TRUE(std::filesystem::exists(page)) << page;
    const std::string html = test::read_file(page);
    // 0 is the contents (Help > Help); the others are the windows' topics.
    for (int context : {0, 25, 26, 27, 29, 30, 31, 34, 38, 39, 41, 43, 45, 47, 48, 49, 50}) {
        const std::string anchor = "id=\"context-" + std::to_string(context) + "\"";
        EXPECT_NE(html.find(anchor), std::string::npos) << anchor;
        EXPECT_EQ(html.find(anchor), html.rfind(anchor)) << anchor << " appears twice";
    }
}

}  // namespace
}  // namespace vek
