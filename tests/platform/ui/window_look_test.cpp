// The names of control-array elements and the colours of style sheets, which the
// editor and parameter windows and their tests find controls and colours by.
#include <QColor>

#include <gtest/gtest.h>

#include "platform/ui/window_look.h"

namespace vek {
namespace {

TEST(WindowLook, ElementNamesCarryTheirIndexInParentheses) {
    EXPECT_EQ(element_name("Label1", 0), QString("Label1(0)"));
    EXPECT_EQ(element_name("Combo1", 12), QString("Combo1(12)"));
}

TEST(WindowLook, StyleColoursAreRedGreenBlueInDecimal) {
    EXPECT_EQ(style_rgb(QColor(192, 255, 255)), QString("rgb(192, 255, 255)"));
    EXPECT_EQ(style_rgb(QColor(0, 0, 128)), QString("rgb(0, 0, 128)"));
}

}  // namespace
}  // namespace vek
