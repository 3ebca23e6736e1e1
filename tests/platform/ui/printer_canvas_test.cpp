// The printer back end, writing PDF pages placed in inches.
#include <QPrinter>
#include <QString>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/printer_canvas.h"
#include "support/test_support.h"

namespace vek {
namespace {

int page_count(const std::string& pdf) {
    // Page objects, not the page tree ("/Type /Pages").
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST(PrinterCanvas, WritesPdfPagesPlacedInInches) {
    test::TempDir dir;
    const std::string path = (dir / "report.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    set_up_pdf_printer(printer, QString::fromStdString(path));
    PrinterCanvas c(printer);
    // Letter paper at 600 dots an inch, the whole sheet.
    EXPECT_EQ(c.pixel_width(), 5100);
    EXPECT_EQ(c.pixel_height(), 6600);
    ASSERT_TRUE(c.set_scale(0, 0, 8.5, 11));
    EXPECT_DOUBLE_EQ(c.to_pixel_x(1.25), 750);
    EXPECT_DOUBLE_EQ(c.to_pixel_y(0.7), 420);

    c.set_font_name("Times New Roman");
    c.set_font_size(8);
    c.set_font_bold(true);
    c.set_font_underline(true);
    c.set_current(1.25, 4.9);
    c.print_text("PROJECT:");
    c.set_current_x(2.25);
    c.print_line("Test dam");
    // The next line of an 8-point font lies a little more than 8/72 inch lower.
    EXPECT_GT(c.current_y(), 4.9 + 8.0 / 72.0);
    EXPECT_LT(c.current_y(), 4.9 + 2 * 8.0 / 72.0);
    c.set_draw_width(2);
    c.line(1.25, 5.5, 7.25, 5.5);
    c.filled_box(1.1, 5.6, 1.1625, 5.6625, 255);
    EXPECT_DOUBLE_EQ(c.current_x(), 1.1625);
    // A window's picture on the page: kept lossless, so its colours stay true.
    const RasterImage picture{2, 2, {255, 0xFF0000, 0x00FF00, 0}};
    c.paint_picture(picture, 2.25, 6, 4, 2);

    EXPECT_TRUE(c.new_page());
    EXPECT_DOUBLE_EQ(c.current_x(), 0);
    c.set_current(1.25, 0.7);
    c.print_line("Page two");
    EXPECT_TRUE(c.end_document());
    EXPECT_FALSE(c.failed());

    const std::string pdf = test::read_file(path);
    ASSERT_GE(pdf.size(), 5u);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    EXPECT_EQ(page_count(pdf), 2);
    EXPECT_EQ(pdf.find("/DCTDecode"), std::string::npos);
}

TEST(PrinterCanvas, AFileThatCannotBeWrittenIsAFailure) {
    test::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    set_up_pdf_printer(printer, QString::fromStdString((dir / "no-such-folder" / "x.pdf").string()));
    PrinterCanvas c(printer);
    ASSERT_TRUE(c.set_scale(0, 0, 8.5, 11));
    c.set_current(1, 1);
    c.print_line("lost");
    EXPECT_FALSE(c.new_page());
    EXPECT_FALSE(c.end_document());
    EXPECT_TRUE(c.failed());
}

}  // namespace
}  // namespace vek
