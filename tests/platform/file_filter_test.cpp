// The program's file dialog filters in the window system's form.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "platform/file_filter.h"

namespace vek {
namespace {

// Checks that pipe-separated program filters of name and pattern pairs become dialog name filters
// joined by ";;", each extension listed in both letter cases, "*.*" or a missing pattern becoming
// "*", blanks trimmed, and that a default suffix is taken from a name filter.
TEST(FileFilter, ProgramFormToDialogForm) {
    struct Case {
        const char* filter;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"Data files|*.VEK", "Data files (*.VEK *.vek)"},
        {"Data Files (*.VEK)|*.VEK|All Files (*.*)|*.*", "Data Files (*.VEK *.vek);;All Files (*)"},
        {"Pictures|*.bmp;*.gif;*.JPG", "Pictures (*.bmp *.BMP *.gif *.GIF *.JPG *.jpg)"},
        {"Text|*.txt|Everything", "Text (*.txt *.TXT);;Everything (*)"},
        {"|*.GRD", "(*.GRD *.grd)"},
        {"Grid|  *.grd ; *.dat ", "Grid (*.grd *.GRD *.dat *.DAT)"},
    };
    for (const Case& k : cases) EXPECT_EQ(dialog_filter_text(k.filter), k.expected) << k.filter;
    // One name filter comes out for each name and pattern pair.
    EXPECT_EQ(dialog_name_filters("A|*.a|B|*.b").size(), 2u);
}

TEST(FileFilter, DefaultSuffixOfANameFilter) {
    const std::pair<const char*, const char*> cases[] = {
        {"Data Files (*.VEK *.vek)", "VEK"},
        {"Text Files (*.txt *.TXT)", "txt"},
        {"All Files (*)", ""},
        {"(*.GRD *.grd)", "GRD"},
        {"Odd (*.v?k)", ""},
        {"None", ""},
        {"Pictures (*.bmp *.BMP)", "bmp"},
    };
    // The suffix is the first pattern's extension as written; a wildcard inside it, a bare "*" or
    // no parenthesised patterns give none.
    for (const auto& [filter, suffix] : cases) EXPECT_EQ(filter_default_suffix(filter), suffix) << filter;
}

}  // namespace
}  // namespace vek
