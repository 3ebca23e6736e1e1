// The program's own BMP reader against the window system's (Qt's QImageReader,
// which decodes a BMP whole) over every BMP of the fuzz corpus
// (tests/fuzz/corpus/bmp): each file read or refused as Qt's reader reads or
// refuses it, with the same pixels, but where this program is meant to differ
// (listed below with the reason).
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/picture_header.h"

namespace vek {
namespace {

// Qt's picture laid on white (its colour multiplied by its opacity, and the
// white showing through), or none when it refuses the file; only its size
// when it is larger than 4096 on a side.
bool qt_read(const std::string& path, RasterImage& out) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    QImageReader::setAllocationLimit(2048);
    QImage picture = reader.read();
    if (picture.isNull()) return false;
    out.width = picture.width();
    out.height = picture.height();
    if (out.width > 4096 || out.height > 4096) return true;
    picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    out.width = picture.width();
    out.height = picture.height();
    out.pixels.clear();
    for (int y = 0; y < picture.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const int clear = 255 - qAlpha(p[x]);
            out.pixels.push_back(rgb_colour(std::min(255, qRed(p[x]) + clear), std::min(255, qGreen(p[x]) + clear),
                                            std::min(255, qBlue(p[x]) + clear)));
        }
    }
    return true;
}

TEST(BmpCorpus, EveryCorpusBmpReadOrRefusedAsTheWindowSystemReadsOrRefusesIt) {
    // Where the program differs from Qt's reader, on purpose:
    enum class Differs { Nothing, OnlyPixelsNoRunReaches, RefusedCutRows };
    const std::map<std::string, Differs> differs = {
        // Pixels no run reaches: white here; Qt leaves them as they lie in memory.
        {"rle4.bmp", Differs::OnlyPixelsNoRunReaches},
        {"rle8.bmp", Differs::OnlyPixelsNoRunReaches},
        {"rle8-cut.bmp", Differs::OnlyPixelsNoRunReaches},
        // A BMP not as long as its rows is refused at once here, read by Qt.
        {"24-cut.bmp", Differs::RefusedCutRows},
    };
    const std::filesystem::path corpus = std::filesystem::path(VEK_TEST_DATA) / ".." / "fuzz" / "corpus" / "bmp";
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(corpus))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string name = f.filename().string();
        SCOPED_TRACE(name);
        const auto d = differs.find(name);
        const Differs how = d == differs.end() ? Differs::Nothing : d->second;
        RasterImage theirs;
        const bool qt = qt_read(f.string(), theirs);
        bool ours = true;
        RasterImage mine;
        try {
            mine = decode_bmp_picture(f.string());
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.number(), kInvalidPictureNumber) << e.what();
            ours = false;
        }
        if (how == Differs::RefusedCutRows) {
            EXPECT_TRUE(qt);
            EXPECT_FALSE(ours);
            continue;
        }
        EXPECT_EQ(ours, qt) << (qt ? "Qt reads it" : "Qt refuses it");
        if (!ours || !qt) continue;
        int kept_width = 0, kept_height = 0;
        kept_picture_size(static_cast<std::uint64_t>(theirs.width), static_cast<std::uint64_t>(theirs.height),
                          kLargestPictureSide, kept_width, kept_height);
        ASSERT_EQ(mine.width, kept_width);
        ASSERT_EQ(mine.height, kept_height);
        if (how == Differs::OnlyPixelsNoRunReaches || theirs.pixels.empty()) continue;
        EXPECT_TRUE(mine.pixels == theirs.pixels) << "other pixels";
    }
    EXPECT_GE(files.size(), 15u);
}

}  // namespace
}  // namespace vek
