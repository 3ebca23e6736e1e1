#pragma once
// The reference a BMP reader is held to: the window system's reader, Qt's
// (QImageReader with the format "bmp", no other format tried, no allocation
// limit: the program's budget is its own), and its picture laid on white:
// an opaque picture as Qt turns it into 32-bit RGB (an index past a colour
// table black, the second colour missing from a picture of 1 bit white), one
// with opacity each colour times its opacity, rounded, with the white showing
// through.
//
// Qt leaves some pixels as the memory it holds them in was before (rows of a
// file cut short, pixels no run reaches), and lays some from a byte it failed
// to read, past the end of the file (a run whose value is cut off: Qt lays
// what its variable held before). Which pixels those are is found from Qt
// itself: the file is read twice more into pictures of the same size whose
// every byte is first 0x00, then 0xFF; a pixel that comes out other in the
// two Qt never wrote, and is not known. And it is read twice from a device
// that, asked for bytes past the end of the file, gives none but sets the
// bytes asked for to 0x00, then to 0xFF (as a file may: what it gives is
// only the bytes it says it gave); a pixel that comes out other in those two
// was laid from a byte past the end.
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vek::test {

struct BmpReference {
    bool read = false;
    int width = 0, height = 0;
    // When asked for and at most `most_pixels`, row by row: the pixels;
    // whether each is known (Qt wrote it); whether it was laid from a byte
    // past the end of the file.
    std::vector<Colour> pixels;
    std::vector<bool> known, past_end;
    bool consistent = true;  // false when Qt read a picture but then not again into the picture given it
};

namespace bmp_reference_detail {

// A file's bytes as a device that reads as a file does (any position may be
// sought, past the end too), unbuffered, which sets the bytes asked for past
// the end to `fill`.
class FillingDevice : public QIODevice {
public:
    FillingDevice(const std::string& bytes, unsigned char fill) : bytes_(bytes), fill_(fill) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return static_cast<qint64>(bytes_.size()); }

protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 n = std::clamp<qint64>(size() - pos(), 0, most);
        std::memcpy(data, bytes_.data() + pos(), static_cast<std::size_t>(n));
        std::memset(data + n, fill_, static_cast<std::size_t>(most - n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::string bytes_;
    unsigned char fill_;
};

inline bool read_with_qt(QImageReader& reader, QImage& image) {
    QImageReader::setAllocationLimit(0);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(false);
    // Qt's warnings on a damaged file (a position before the file's start) are not wanted here.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const bool read = reader.read(&image);
    qInstallMessageHandler(before);
    return read;
}

inline bool read_with_qt(const std::string& path, QImage& image) {
    QImageReader reader(QString::fromStdString(path), "bmp");
    return read_with_qt(reader, image);
}

// The file read into a picture like `like` whose bytes are first set to
// `fill`: from the file, or from the bytes through a FillingDevice.
inline bool read_over(const std::string& path, const std::string* bytes, unsigned char past_end, const QImage& like,
                      unsigned char fill, QImage& out) {
    QImage image(like.size(), like.format());
    std::memset(image.bits(), fill, static_cast<std::size_t>(image.sizeInBytes()));
    const uchar* before = image.constBits();
    bool read = false;
    if (bytes) {
        FillingDevice device(*bytes, past_end);
        device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        QImageReader reader(&device, "bmp");
        read = read_with_qt(reader, image);
    } else {
        read = read_with_qt(path, image);
    }
    out = image;
    return read && image.constBits() == before;
}

// Whether pixel (x, y) of Qt's picture as read has the same bits in `a` and `b`.
inline bool same_bits(const QImage& a, const QImage& b, int x, int y) {
    const uchar* p = a.constScanLine(y);
    const uchar* q = b.constScanLine(y);
    switch (a.depth()) {
    case 1: return ((p[x / 8] ^ q[x / 8]) & (0x80 >> (x % 8))) == 0;
    case 8: return p[x] == q[x];
    default: return std::memcmp(p + 4 * x, q + 4 * x, 4) == 0;
    }
}

}  // namespace bmp_reference_detail

inline BmpReference bmp_reference(const std::string& path, bool pixels = true,
                                  std::uint64_t most_pixels = std::uint64_t{4096} * 4096) {
    using namespace bmp_reference_detail;
    BmpReference out;
    QImage first;
    if (!read_with_qt(path, first)) return out;
    out.read = true;
    out.width = first.width();
    out.height = first.height();
    if (!pixels || static_cast<std::uint64_t>(out.width) * static_cast<std::uint64_t>(out.height) > most_pixels)
        return out;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QImage zeros, ones, past_zeros, past_ones;
    if (!read_over(path, nullptr, 0, first, 0x00, zeros) || !read_over(path, nullptr, 0, first, 0xFF, ones) ||
        !read_over(path, &bytes, 0x00, first, 0x00, past_zeros) ||
        !read_over(path, &bytes, 0xFF, first, 0x00, past_ones)) {
        out.consistent = false;
        return out;
    }
    const auto count = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height);
    out.pixels.reserve(count);
    out.known.reserve(count);
    out.past_end.reserve(count);
    const bool opacity = zeros.hasAlphaChannel();
    const QImage colours = zeros.convertToFormat(opacity ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < out.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(colours.constScanLine(y));
        for (int x = 0; x < out.width; ++x) {
            const QRgb c = line[x];
            const int a = opacity ? qAlpha(c) : 255;
            const auto part = [a](int v) { return std::min(255, (v * a * 2 + 255) / 510 + 255 - a); };
            out.pixels.push_back(rgb_colour(part(qRed(c)), part(qGreen(c)), part(qBlue(c))));
            out.known.push_back(same_bits(zeros, ones, x, y));
            out.past_end.push_back(!same_bits(past_zeros, past_ones, x, y));
        }
    }
    return out;
}

// Which colours of a BMP (red, green, blue, opacity) are given by a mask of
// more than 8 bits in one run: Qt shows such a colour as 0, the program as
// its highest 8 bits.
struct WideMasks {
    bool colour[4] = {false, false, false, false};
    bool any() const { return colour[0] || colour[1] || colour[2] || colour[3]; }
};

inline WideMasks bmp_wide_masks(const std::string& bytes) {
    WideMasks wide;
    const auto le = [&bytes](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
        return v;
    };
    if (bytes.size() < 14 + 40) return wide;
    const std::uint32_t header = le(14, 4), bits = le(28, 2), compression = le(30, 4);
    if (compression != 3 || (bits != 16 && bits != 32)) return wide;
    std::size_t at = 0;
    int count = 3;
    if (header == 108 || header == 124) {
        at = 54;
        count = 4;
    } else if (header == 40 || header == 64) {
        at = 14 + header;
    } else {
        return wide;
    }
    for (int k = 0; k < count && at + 4 * static_cast<std::size_t>(k) + 4 <= bytes.size(); ++k) {
        std::uint32_t m = le(at + 4 * static_cast<std::size_t>(k), 4);
        if (m == 0) continue;
        while ((m & 1) == 0) m >>= 1;
        wide.colour[k] = (m & (m + 1)) == 0 && m > 0xFF;
    }
    return wide;
}

}  // namespace vek::test
