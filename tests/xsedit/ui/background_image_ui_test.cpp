// The background image of the cross-section editor as a user works with it:
// picture files of every format read by the window system's readers (the
// fixtures are written here), Image > Load Image, the reference points typed
// in vek_scale and clicked on the picture under the prompt vek_scale2, the
// picture then drawn under the lines and kept across a change of section; a
// file that is no picture, Cancel and a closed editor.
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "editors/ui/cell_table.h"
#include "model/state.h"
#include "model/window_names.h"
#include "platform/numtext.h"
#include "platform/ui/picture_file.h"
#include "render/view_port.h"
#include "support/allocation_cap_hooks.h"
#include "support/picture_fixtures.h"
#include "support/program_fixture.h"
#include "support/ui_events.h"
#include "xsedit/background_image.h"
#include "xsedit/editor.h"
#include "xsedit/ui/vek_graphic.h"
#include "xsedit/ui/vek_scale.h"
#include "xsedit/ui/vek_scale2.h"
#include "xsedit/xsedit_project.h"

namespace vek {
namespace {

using test::count_colour;
using test::key_click;
using test::mouse_click;
using test::settle;

// ---- picture fixtures -------------------------------------------------------------------

// A GIF of an image of at most four colours, written without compression: the
// window system's readers know GIF but have no writer for it. Each pixel is a
// clear code followed by its colour's code (3 bits each), so no table entry is
// ever made.
QByteArray gif_of(const QImage& image, const std::vector<QRgb>& palette) {
    QByteArray out("GIF89a");
    auto word = [&out](int v) {
        out.append(static_cast<char>(v & 0xFF));
        out.append(static_cast<char>((v >> 8) & 0xFF));
    };
    word(image.width());
    word(image.height());
    out.append(static_cast<char>(0x91));  // a global table of 4 colours
    out.append('\0');
    out.append('\0');
    for (int i = 0; i < 4; ++i) {
        const QRgb c = i < static_cast<int>(palette.size()) ? palette[static_cast<std::size_t>(i)] : 0;
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    word(0);
    word(0);
    word(image.width());
    word(image.height());
    out.append('\0');
    out.append('\2');  // smallest code size: codes of 3 bits, clear 4, end 5
    QByteArray data;
    unsigned bits = 0;
    int count = 0;
    auto code = [&](unsigned c) {
        bits |= c << count;
        count += 3;
        while (count >= 8) {
            data.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
    };
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            unsigned index = 0;
            for (std::size_t i = 0; i < palette.size(); ++i)
                if ((image.pixel(x, y) & 0xFFFFFF) == (palette[i] & 0xFFFFFF)) index = static_cast<unsigned>(i);
            code(4);
            code(index);
        }
    code(5);
    if (count > 0) data.append(static_cast<char>(bits & 0xFF));
    for (int at = 0; at < data.size(); at += 255) {
        const int n = std::min<int>(255, static_cast<int>(data.size()) - at);
        out.append(static_cast<char>(n));
        out.append(data.mid(at, n));
    }
    out.append('\0');
    out.append(';');
    return out;
}

bool write_bytes(const std::filesystem::path& path, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path.string()));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes `image` as a file of the format (BMP, GIF, JPEG, TIFF); false with a
// message when the window system cannot write that format here.
bool write_picture(const QImage& image, const std::vector<QRgb>& palette, const char* format,
                   const std::filesystem::path& path) {
    if (std::string(format) == "GIF") return write_bytes(path, gif_of(image, palette));
    if (!QImageWriter::supportedImageFormats().contains(QByteArray(format).toLower())) {
        std::printf("[ SKIPPED  ] no %s writer on this machine\n", format);
        return false;
    }
    return image.save(QString::fromStdString(path.string()), format, 95);
}

bool near_colour(Colour got, QRgb want, int tolerance) {
    return std::abs(colour_red(got) - qRed(want)) <= tolerance &&
           std::abs(colour_green(got) - qGreen(want)) <= tolerance &&
           std::abs(colour_blue(got) - qBlue(want)) <= tolerance;
}

class PictureFiles : public ::testing::Test {
protected:
    test::TempDir dir;
};

TEST_F(PictureFiles, EveryOfferedFormatIsRead) {
    // 16 x 12: the left half red, the right half blue.
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    QImage image(16, 12, QImage::Format_RGB32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, x < 8 ? red : blue);
    struct Case {
        const char* format;
        const char* name;
        int tolerance;  // JPEG is lossy
    };
    int read = 0;
    for (const Case& c : {Case{"BMP", "scan.bmp", 0}, Case{"GIF", "scan.GIF", 0}, Case{"JPEG", "scan.JPG", 40},
                          Case{"TIFF", "scan.tif", 0}, Case{"JPEG", "jpeg-named.BMP", 40}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        if (!write_picture(image, {red, blue}, c.format, path)) continue;
        const RasterImage got = read_picture_file(path.string());
        ASSERT_EQ(got.width, 16);
        ASSERT_EQ(got.height, 12);
        EXPECT_TRUE(near_colour(got.at(1, 1), red, c.tolerance));
        EXPECT_TRUE(near_colour(got.at(14, 10), blue, c.tolerance));
        ++read;
    }
    EXPECT_GE(read, 3);  // BMP, GIF and JPEG at the least
}

TEST_F(PictureFiles, WhatIsNoPictureGivesTheClassicErrors) {
    ASSERT_TRUE(write_bytes(dir / "notes.BMP", "these are notes, not a picture\n"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(QString::fromStdString((dir / "whole.bmp").string()), "BMP"));
    QFile whole(QString::fromStdString((dir / "whole.bmp").string()));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    ASSERT_TRUE(write_bytes(dir / "cut.bmp", whole.read(30)));  // the header, cut short
    std::filesystem::create_directory(dir / "folder.bmp");
    struct Case {
        std::string name;
        int number;
        const char* description;
    };
    for (const Case& c :
         {Case{"notes.BMP", 481, "Invalid picture"}, Case{"cut.bmp", 481, "Invalid picture"},
          Case{"missing.bmp", 53, "File not found"}, Case{"folder.bmp", 75, "Path/File access error"}}) {
        SCOPED_TRACE(c.name);
        try {
            read_picture_file((dir / c.name).string());
            ADD_FAILURE() << "read";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_STREQ(e.what(), c.description);
        }
    }
}

// Little-endian bytes of a value.
QByteArray le(std::uint64_t v, int n) {
    QByteArray out;
    for (int i = 0; i < n; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// A picture whose header cannot be a scan is refused as invalid from its
// header, before anything is decoded: the fuzzed TIFF of 150 bytes that claims
// 32767 x 30 pixels of 24,577 LZW-compressed samples each (a decoder would take
// about 24 GB for it). A header that claims more pixels than a picture may
// have is refused as too large.
TEST_F(PictureFiles, HeadersThatCannotBeAScanOrAreTooLargeAreRefusedBeforeDecoding) {
    QByteArray tiff("II");
    tiff += le(42, 2) + le(8, 4);
    tiff += le(7, 2);
    const auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        return le(tag, 2) + le(type, 2) + le(1, 4) + le(value, 4);
    };
    tiff += entry(256, 3, 32767) + entry(257, 3, 30) + entry(258, 3, 8) + entry(259, 3, 5) + entry(273, 4, 120) +
            entry(277, 3, 24577) + entry(279, 4, 30);
    tiff += le(0, 4);
    while (tiff.size() < 150) tiff.append('\x80');
    ASSERT_EQ(tiff.size(), 150);
    ASSERT_TRUE(write_bytes(dir / "fuzzed.tif", tiff));

    // A GIF whose screen and image claim 60000 x 60000 pixels, with one pixel
    // of data after it.
    QByteArray gif("GIF89a");
    gif += le(60000, 2) + le(60000, 2) + le(0, 3);
    gif += QByteArray(",") + le(0, 2) + le(0, 2) + le(60000, 2) + le(60000, 2) + le(0, 1);
    gif += le(2, 1) + le(2, 1) + le(0x4C, 1) + le(0x01, 1) + le(0, 1) + QByteArray(";");
    ASSERT_TRUE(write_bytes(dir / "huge.gif", gif));

    struct Case {
        const char* name;
        int number;
        std::string description;
    };
    for (const Case& c :
         {Case{"fuzzed.tif", 481, "Invalid picture"}, Case{"huge.gif", kPictureTooLargeNumber, kPictureTooLarge}}) {
        SCOPED_TRACE(c.name);
        try {
            read_picture_file((dir / c.name).string());
            ADD_FAILURE() << "read";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_EQ(std::string(e.what()), c.description);
        }
    }
}

// A scan of 7000 x 5000 pixels (an A1 sheet at 200 dpi is about 6600 x 4700)
// takes 140 MB decoded, more than the window system's readers take by default;
// a BMP cannot be read scaled: it is read whole and kept at 4096 on its longer
// side.
TEST_F(PictureFiles, ALargeValidScanIsReadAndScaled) {
    QImage image(7000, 5000, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 220));
    const auto path = dir / "a1-sheet.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
    image = QImage();
    const RasterImage got = read_picture_file(path.string());
    EXPECT_EQ(got.width, 4096);
    EXPECT_EQ(got.height, 2925);  // 5000 x 4096 / 7000, cut to a whole pixel
    EXPECT_TRUE(near_colour(got.at(2000, 1500), qRgb(20, 120, 220), 0));
}

// BMP and GIF are read a row at a time: a tiny file claiming a large picture
// whose data end at once is read as white, holding no more than the kept
// picture and a row or two; one claiming more pixels than a picture may hold
// is refused from its header, before anything is decoded. A picture of 16
// bits a colour with transparent parts is kept at 8 bits, laid on white.
TEST_F(PictureFiles, TinyFilesClaimingLargePicturesAreReadWithinTheKeptPictureOrRefused) {
    // An 8-bit BMP of RLE data that ends at once.
    const auto bmp = [](std::uint32_t width, std::uint32_t height) {
        QByteArray palette;
        for (std::uint32_t k = 0; k < 256; ++k) palette += le(k * 0x010101u, 4);
        const QByteArray data = le(0x0100, 2);
        const std::uint32_t offset = 14 + 40 + 1024;
        return QByteArray("BM") + le(offset + 2, 4) + le(0, 4) + le(offset, 4) + le(40, 4) + le(width, 4) +
               le(height, 4) + le(1, 2) + le(8, 2) + le(1, 4) + le(2, 4) + le(2835, 4) + le(2835, 4) + le(256, 4) +
               le(0, 4) + palette + data;
    };
    // A GIF whose data is a clear code and the end code.
    const auto gif = [](std::uint32_t width, std::uint32_t height) {
        return QByteArray("GIF89a") + le(width, 2) + le(height, 2) + le(0x80, 1) + le(0, 2) +
               QByteArray("\xff\xff\xff\0\0\0", 6) + QByteArray(",") + le(0, 4) + le(width, 2) + le(height, 2) +
               le(0, 1) + le(2, 1) + le(2, 1) + le(0x2C, 1) + le(0, 1) + QByteArray(";");
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        int kept_width, kept_height;  // 0: refused as too large
    };
    // Kept at 4096 on the longer side: 8193 x 4096 / 8192 is cut to 4096
    // (which fits), 4096 x 4096 / 16385 to 1023.
    for (const Case& c :
         {Case{"wide.bmp", bmp(8193, 8192), 4096, 4096}, Case{"tall.bmp", bmp(4096, 16385), 1023, 4096},
          Case{"wide.gif", gif(8193, 8192), 4096, 4096}, Case{"square.gif", gif(8192, 8192), 4096, 4096},
          Case{"huge.bmp", bmp(16384, 16385), 0, 0}, Case{"huge.gif", gif(16385, 16384), 0, 0}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_bytes(dir / c.name, c.bytes));
        std::uint64_t peak = 0;
        RasterImage got;
        {
            test::AllocationCap cap(kLargestPictureBytes);
            try {
                got = read_picture_file((dir / c.name).string());
                EXPECT_NE(c.kept_width, 0) << "read";
            } catch (const RunTimeError& e) {
                EXPECT_EQ(c.kept_width, 0) << e.what();
                EXPECT_EQ(e.number(), kPictureTooLargeNumber);
            }
            peak = cap.peak();
        }
        const std::uint64_t kept =
            std::uint64_t{4} * static_cast<std::uint64_t>(c.kept_width) * static_cast<std::uint64_t>(c.kept_height);
        if (test::AllocationCap::available()) {
            EXPECT_LT(peak, kept + 2u * 1024u * 1024u);
        }
        if (c.kept_width == 0) continue;
        EXPECT_EQ(got.width, c.kept_width);
        EXPECT_EQ(got.height, c.kept_height);
        EXPECT_EQ(std::count(got.pixels.begin(), got.pixels.end(), kWhite),
                  static_cast<std::ptrdiff_t>(got.pixels.size()));
    }

    // 16 bits a colour: the left half opaque red, the right half clear.
    QImage deep(16, 12, QImage::Format_RGBA64);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) deep.setPixelColor(x, y, x < 8 ? QColor(255, 0, 0, 255) : QColor(0, 0, 255, 0));
    const auto png = dir / "deep.png";
    ASSERT_TRUE(deep.save(QString::fromStdString(png.string()), "PNG"));
    const RasterImage got = read_picture_file(png.string());
    ASSERT_EQ(got.width, 16);
    EXPECT_EQ(got.at(2, 5), rgb_colour(255, 0, 0));
    EXPECT_EQ(got.at(12, 5), kWhite);
}

TEST_F(PictureFiles, AHugeScanIsKeptAtTheLargestSide) {
    QImage image(kLargestPictureSide * 2, 40, QImage::Format_RGB32);
    image.fill(Qt::green);
    const auto path = dir / "long.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "BMP"));
    const RasterImage got = read_picture_file(path.string());
    EXPECT_EQ(got.width, kLargestPictureSide);
    EXPECT_EQ(got.height, 20);
}

// ---- the editor ---------------------------------------------------------------------

// The scanned section: 600 x 400, white with a grey grid, a thick dark line
// for the ground and two bright green crosses on the reference points, A at
// pixel (100, 300) and B at (500, 100).
constexpr int kScanWidth = 600, kScanHeight = 400;
const QPoint kMarkA(100, 300), kMarkB(500, 100);

QImage scanned_section() {
    QImage img(kScanWidth, kScanHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(QColor(200, 200, 200), 1));
    for (int x = 0; x < kScanWidth; x += 50) p.drawLine(x, 0, x, kScanHeight);
    for (int y = 0; y < kScanHeight; y += 50) p.drawLine(0, y, kScanWidth, y);
    p.setPen(QPen(QColor(40, 40, 40), 4));
    p.drawPolyline(QPolygon({QPoint(0, 250), QPoint(200, 240), QPoint(350, 150), QPoint(600, 140)}));
    p.setPen(QPen(QColor(0, 255, 0), 3));
    for (QPoint m : {kMarkA, kMarkB}) {
        p.drawLine(m + QPoint(-12, 0), m + QPoint(12, 0));
        p.drawLine(m + QPoint(0, -12), m + QPoint(0, 12));
    }
    return img;
}

class BackgroundImageWindow : public test::ProgramFixture {
protected:
    void SetUp() override {
        test::EditorProject project;
        st = std::move(project.st);
        start_program();
        main->set_window_opener(window_names::kSectionEditor, [this] { open_cross_section_editor(*st); });
        main->set_data_menus_enabled(true);
        show_program(1024, 768);
        scan = (dir / "section.bmp").string();
        ASSERT_TRUE(scanned_section().save(QString::fromStdString(scan), "BMP"));
    }
    vek_graphic* editor() { return registry.find<vek_graphic>(); }
    vek_graphic* open_editor() {
        EXPECT_TRUE(main->click("Edit_Crosssections"));
        settle();
        return editor();
    }
    // Image > Load Image with the file chosen in the dialog.
    void load_image(const std::string& path) {
        dialogs.expect_open_file(path);
        ASSERT_TRUE(editor()->click(xs::kLoadImage));
        settle();
    }
    // Where a pixel of the scan is shown now: its centre through the image's rectangle.
    QPointF scan_place(const QPoint& pixel) {
        const DrawingRect r = editor()->image_rect();
        return {r.left + (pixel.x() + 0.5) / kScanWidth * r.width, r.top - (pixel.y() + 0.5) / kScanHeight * r.height};
    }
    QPoint on_screen(const QPoint& scan_pixel) {
        const QPointF at = scan_place(scan_pixel);
        return editor()->pixel_at(at.x(), at.y());
    }
    // Types the four coordinates into vek_scale with the keyboard and clicks Continue.
    void type_points(const QStringList& values) {
        vek_scale* s = registry.find<vek_scale>();
        ASSERT_NE(s, nullptr);
        QLineEdit* ed = s->table().edit_box();
        for (const QString& v : values) {
            ed->selectAll();
            type(ed, v);
            key_click(ed, Qt::Key_Tab);
        }
        mouse_click(s->findChild<QPushButton*>(vek_scale::kContinue), QPoint(10, 10));
        settle();
    }
    void click_picture(const QPoint& at) {
        mouse_click(editor()->picture(), at);
        settle();
    }
    static bool cross_coloured(QRgb c) { return qGreen(c) > 200 && qRed(c) < 90 && qBlue(c) < 90; }
    // Pixels of the crosses' colour within `radius` of a point.
    int cross_near(const QImage& img, const QPoint& at, int radius) {
        int n = 0;
        for (int dx = -radius; dx <= radius; ++dx)
            for (int dy = -radius; dy <= radius; ++dy)
                if (img.rect().contains(at + QPoint(dx, dy)) && cross_coloured(img.pixel(at + QPoint(dx, dy)))) ++n;
        return n;
    }

    // The scan loaded and registered: its two crosses given (10, 20) and (90, 40)
    // and clicked.
    void register_scan() {
        load_image(scan);
        type_points({"10", "20", "90", "40"});
        click_picture(on_screen(kMarkA));
        click_picture(on_screen(kMarkB));
        ASSERT_EQ(st->image_locate_step, 0);
    }
    // The registered picture, where it lies and what the editor shows.
    struct Registered {
        DrawingRect placed;
        std::shared_ptr<const RasterImage> picture;
        QImage shown;
    };
    static Registered registered(vek_graphic* w) {
        return {w->image_rect(), w->image_picture(), w->picture()->picture()};
    }
    // A refused file left the registered picture as it was, and no scale window.
    void expect_kept(vek_graphic* w, const Registered& kept) {
        EXPECT_EQ(w->image_picture(), kept.picture);
        EXPECT_DOUBLE_EQ(w->image_rect().left, kept.placed.left);
        EXPECT_DOUBLE_EQ(w->image_rect().height, kept.placed.height);
        EXPECT_EQ(registry.find<vek_scale>(), nullptr);
        EXPECT_FALSE(w->frame()->isHidden());
        EXPECT_TRUE(w->item(xs::kRescaleImage)->isEnabled());
        EXPECT_EQ(w->picture()->picture(), kept.shown);
    }

    std::string scan;
};

// With the longitudinal section open behind it, the editor stays the child
// window in front through the whole registration: the file dialog, the scale
// window, the prompt and both clicks.
TEST_F(BackgroundImageWindow, TheEditorStaysInFrontThroughTheRegistration) {
    views->show_window(ViewWindow::Pic);
    views->bring_to_front(ViewWindow::Pic);
    settle();
    vek_graphic* w = open_editor();
    ASSERT_NE(w, nullptr);
    auto editor_in_front = [&] {
        QMdiArea* area = main->mdi_area();
        QWidget* frame = registry.frame_of(w);
        return area->activeSubWindow() == frame && area->subWindowList(QMdiArea::StackingOrder).last() == frame;
    };
    EXPECT_TRUE(editor_in_front()) << "opened";
    load_image(scan);
    EXPECT_TRUE(editor_in_front()) << "image loaded";
    // The main window taken out of use and back (as by the file dialog).
    registry.find<vek_scale>()->activateWindow();
    settle();
    main->activateWindow();
    settle();
    EXPECT_TRUE(editor_in_front()) << "main window active again";
    type_points({"10", "20", "90", "40"});
    EXPECT_TRUE(editor_in_front()) << "prompt for point 1";
    click_picture(on_screen(kMarkA));
    EXPECT_TRUE(editor_in_front()) << "prompt for point 2";
    click_picture(on_screen(kMarkB));
    EXPECT_EQ(st->image_locate_step, 0);
    EXPECT_TRUE(editor_in_front()) << "registered";
}

TEST_F(BackgroundImageWindow, LoadTypeClickAndTraceOverTheRegisteredScan) {
    vek_graphic* w = open_editor();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->item(xs::kRescaleImage)->isEnabled());
    load_image(scan);
    ASSERT_TRUE(w->image_loaded());
    EXPECT_TRUE(w->frame()->isHidden());
    vek_scale* s = registry.find<vek_scale>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->windowTitle(), "Image Scale Point Coordinates");
    EXPECT_EQ(s->table().cell(1)->objectName(), "Label1(1)");
    EXPECT_EQ(s->table().row_heading(2)->text(), "Point.2, Upper Right: ");
    EXPECT_EQ(s->table().edit_box()->text(), "0");
    EXPECT_EQ(st->image_locate_step, -1);
    // The scan fills the view and lies over the lines: the crosses where the
    // rectangle puts them.
    const QPoint a0 = on_screen(kMarkA);
    EXPECT_GT(cross_near(w->picture()->picture(), a0, 3), 5);
    save_shot("background_image_loaded.png");
    save_shot(s, "background_image_vek_scale.png");

    // Point A is at Y 10, Z 20; point B at Y 90, Z 40.
    type_points({"10", "20", "90", "40"});
    EXPECT_EQ(registry.find<vek_scale>(), nullptr);
    vek_scale2* prompt = registry.find<vek_scale2>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->text(), "Locate Point 1 at Y =  10 and Z =  20 on image and click.");
    save_shot(prompt, "background_image_vek_scale2.png");

    const int points = st->line_point_count(st->current_line);
    click_picture(a0);
    ASSERT_EQ(st->image_locate_step, 2);
    ASSERT_NE(registry.find<vek_scale2>(), nullptr);
    EXPECT_EQ(registry.find<vek_scale2>()->text(), "Locate Point 2 at Y =  90 and Z =  40 on image and click.");
    click_picture(on_screen(kMarkB));
    EXPECT_EQ(st->image_locate_step, 0);
    EXPECT_EQ(registry.find<vek_scale2>(), nullptr);
    EXPECT_EQ(st->line_point_count(st->current_line), points);
    EXPECT_TRUE(w->item(xs::kRescaleImage)->isEnabled());
    EXPECT_FALSE(w->frame()->isHidden());
    EXPECT_FALSE(w->image_in_front());

    // The crosses now lie on their coordinates (within the pixel the click
    // was rounded to), and the picture shows them there.
    const Canvas& c = w->picture()->canvas();
    const double pixel_y = std::fabs(c.scale_width()) / c.pixel_width();
    const double pixel_z = std::fabs(c.scale_height()) / c.pixel_height();
    for (auto [mark, y, z] : {std::tuple{kMarkA, 10.0, 20.0}, std::tuple{kMarkB, 90.0, 40.0}}) {
        const QPointF at = scan_place(mark);
        EXPECT_NEAR(at.x(), y, 1.5 * pixel_y);
        EXPECT_NEAR(at.y(), z, 1.5 * pixel_z);
        EXPECT_GT(cross_near(w->picture()->picture(), w->pixel_at(y, z), 3), 5);
    }
    // The lines are drawn over it: the current line in the selected colour (red).
    EXPECT_GT(count_colour(w->picture()->picture(), qRgb(255, 0, 0)), 100);
    save_shot("background_image_registered.png");

    // Another section: the picture stays where it was registered, Re-scale with it.
    const DrawingRect placed = w->image_rect();
    mouse_click(w->control(xs::kSectionButton), QPoint(10, 10));
    settle();
    vek_graphic* next = editor();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(st->current_section, 2);
    ASSERT_TRUE(next->image_loaded());
    EXPECT_DOUBLE_EQ(next->image_rect().left, placed.left);
    EXPECT_DOUBLE_EQ(next->image_rect().top, placed.top);
    EXPECT_DOUBLE_EQ(next->image_rect().width, placed.width);
    EXPECT_TRUE(next->item(xs::kRescaleImage)->isEnabled());
    EXPECT_GT(cross_near(next->picture()->picture(), next->pixel_at(10, 20), 3), 5);
    save_shot("background_image_section_2.png");
}

TEST_F(BackgroundImageWindow, AFileThatIsNoPictureChangesNothing) {
    vek_graphic* w = open_editor();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(register_scan());
    const Registered kept = registered(w);

    const auto notes = dir / "notes.JPG";
    {
        QFile f(QString::fromStdString(notes.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    dialogs.expect_open_file(notes.string());
    dialogs.expect(DialogExpectation{DialogKind::Message, "Error # 481 occured: Invalid picture", true,
                                     MessageButtons::Ok, MessageIcon::Critical});
    ASSERT_TRUE(w->click(xs::kLoadImage));
    settle();
    expect_kept(w, kept);
}

// Files made to take more memory than a picture may: each is refused with
// its message, nothing is asked beyond the limit while it is read, and the
// registered scan stays as it was.
TEST_F(BackgroundImageWindow, PicturesMadeToTakeTooMuchMemoryChangeNothing) {
    vek_graphic* w = open_editor();
    ASSERT_NE(w, nullptr);
    ASSERT_NO_FATAL_FAILURE(register_scan());
    const Registered kept = registered(w);

    const std::string samples(16 * 16 * 3, '\x40');
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::string too_large = std::string("Error # 7 occured: ") + kPictureTooLarge;
    const std::vector<Case> cases = {
        // SamplesPerPixel 24577 and then 1: 24 GB for a decoder taking the first.
        {"fuzzed.tif", test::fuzzed_tiff(), "Error # 481 occured: Invalid picture"},
        // A progressive JPEG claiming 16000 x 16000 pixels: 1.5 GB of coefficients.
        {"claims.JPG", test::jpeg_claiming(test::jpeg_of(samples, 16, 16, 3, true), 16000, 16000), too_large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(write_bytes(dir / c.name, QByteArray::fromStdString(c.bytes)));
        dialogs.expect_open_file((dir / c.name).string());
        dialogs.expect(
            DialogExpectation{DialogKind::Message, c.message, true, MessageButtons::Ok, MessageIcon::Critical});
        std::uint64_t refused = 0;
        {
            test::AllocationCap cap(kLargestPictureBytes);
            ASSERT_TRUE(w->click(xs::kLoadImage));
            refused = cap.largest_refused();
        }
        settle();
        EXPECT_EQ(refused, 0u) << "asked for " << refused << " bytes at once";
        expect_kept(w, kept);
    }
}

TEST_F(BackgroundImageWindow, CancelOrAClosedEditorEndsTheRegistration) {
    vek_graphic* w = open_editor();
    ASSERT_NE(w, nullptr);
    // Cancel in vek_scale: the picture goes.
    load_image(scan);
    mouse_click(registry.find<vek_scale>()->findChild<QPushButton*>(vek_scale::kCancel), QPoint(10, 10));
    settle();
    EXPECT_EQ(registry.find<vek_scale>(), nullptr);
    EXPECT_FALSE(w->image_loaded());
    EXPECT_FALSE(w->frame()->isHidden());
    EXPECT_EQ(count_colour(w->picture()->picture(), qRgb(0, 255, 0)), 0);

    // The editor closed while point 2 is awaited: the prompt closes with it.
    load_image(scan);
    type_points({"10", "20", "90", "40"});
    click_picture(on_screen(kMarkA));
    ASSERT_EQ(st->image_locate_step, 2);
    ASSERT_TRUE(w->click(xs::kCancel));
    settle();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(registry.find<vek_scale2>(), nullptr);
    EXPECT_EQ(st->image_locate_step, 0);
    // Opened again, it edits: no picture, Re-scale disabled.
    vek_graphic* again = open_editor();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->image_loaded());
    EXPECT_FALSE(again->item(xs::kRescaleImage)->isEnabled());
}

TEST_F(BackgroundImageWindow, SnappingItemSwitches) {
    vek_graphic* w = open_editor();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->click(xs::kSnap));
    EXPECT_TRUE(st->snapping_off);
    EXPECT_EQ(w->item(xs::kSnap)->text(), "S&napping Off");
    ASSERT_TRUE(w->click(xs::kSnap));
    EXPECT_FALSE(st->snapping_off);
    EXPECT_EQ(w->item(xs::kSnap)->text(), "S&napping On");
}

}  // namespace
}  // namespace vek
