#include "platform/ui/picture_file.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/kept_picture.h"
#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/picture_header.h"

namespace vek {

namespace {

// The window system's readers are left the kinds of picture this program has
// no reader of its own for (PPM, ICO, WebP and the like, by content).
// Rows taken from the decoded picture at a time, converted.
constexpr int kBandRows = 64;
// The most pixels the window system's readers may decode: they decode a
// picture whole and slowly (a GIF at some 30 million pixels a second, a PNG
// of 16 bits a colour at under 10 million, turned to 8 bits afterwards), so a
// larger one, which a tiny file can claim, would keep a read busy for many
// seconds: 64 million pixels (8192 x 8192) of 8 bits a colour, 16 million
// (4096 x 4096) of 16.
constexpr std::uint64_t kMostDecodedPixels = std::uint64_t{64} * 1024 * 1024;
// What the window system's reader and this program keep beside the pictures
// while one is read.
constexpr std::uint64_t kReaderState = std::uint64_t{96} * 1024 * 1024;

// The orientation (1 to 8, as TIFF and Exif number them) of a turn the
// window system's reader reports.
int exif_orientation_of(QImageIOHandler::Transformations t) {
    switch (static_cast<int>(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

}  // namespace

RasterImage read_picture_file(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (path.empty() || !info.exists()) throw RunTimeError(error_number::kFileNotFound, "File not found");
    if (!info.isFile() || !info.isReadable())
        throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
    // TIFF, JPEG, PNG, BMP and GIF are decoded by our own readers, held to
    // the limit in the decoding itself (their libraries keep buffers of their
    // own beside the picture).
    switch (picture_kind(path)) {
    case PictureKind::Tiff: return decode_tiff_picture(path);
    case PictureKind::Jpeg: return decode_jpeg_picture(path);
    case PictureKind::Png: return decode_png_picture(path);
    case PictureKind::Bmp: return decode_bmp_picture(path);
    case PictureKind::Gif: return decode_gif_picture(path);
    case PictureKind::Other: break;
    }
    QImageReader reader(name);
    reader.setDecideFormatFromContent(true);
    // The turn a file asks for is made as the picture is kept, not on a copy.
    reader.setAutoTransform(false);
    // Whatever the window system's readers would take for one of the kinds
    // above is no picture of that kind (the readers above know each of them).
    const QByteArray format = reader.format();
    if (format == "tiff" || format == "tif" || format == "jpeg" || format == "jpg" || format == "png" ||
        format == "bmp" || format == "dib" || format == "gif")
        throw RunTimeError(kInvalidPictureNumber, kInvalidPicture);
    // The others decode the whole picture into one image of the size their
    // header gives, at the depth of its samples (eight bytes a pixel for 16
    // bits a colour), and cannot decode it in parts: it is judged before
    // anything is decoded, with the kept picture made from it beside it, and
    // a picture whose size the header does not give is not read.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) throw RunTimeError(kInvalidPictureNumber, kInvalidPicture);
    const auto width = static_cast<std::uint64_t>(size.width()), height = static_cast<std::uint64_t>(size.height());
    if (judge_picture_size(width, height) == PictureVerdict::TooLarge)
        throw RunTimeError(kPictureTooLargeNumber, kPictureTooLarge);
    const QImage::Format decoded_as = reader.imageFormat();
    int depth = 32;
    if (decoded_as != QImage::Format_Invalid)
        depth = std::max(depth, static_cast<int>(QImage::toPixelFormat(decoded_as).bitsPerPixel()));
    const std::uint64_t decoded = width * height * static_cast<std::uint64_t>(depth / 8);
    const int orientation =
        reader.supportsOption(QImageIOHandler::ImageTransformation) ? exif_orientation_of(reader.transformation()) : 1;
    const bool transposed = orientation >= 5;
    int kept_width = 0, kept_height = 0;
    kept_picture_size(transposed ? height : width, transposed ? width : height, kLargestPictureSide, kept_width,
                      kept_height);
    KeptPicture kept(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), orientation, kept_width,
                     kept_height);
    const std::uint64_t band = kBandRows * width * 2 * sizeof(QRgb);
    const std::uint64_t most_pixels = depth > 32 ? kMostDecodedPixels / 4 : kMostDecodedPixels;
    if (width * height > most_pixels || decoded + kept.bytes() + band + kReaderState > kLargestPictureBytes)
        throw RunTimeError(kPictureTooLargeNumber, kPictureTooLargeForItsKind);
    // A GIF's size as its reader gives it need not be the size it decodes
    // to: the decoding itself is held to the most that may be decoded.
    QImageReader::setAllocationLimit(
        static_cast<int>(most_pixels * static_cast<std::uint64_t>(depth / 8) / (1024 * 1024) + 1));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::DeviceError)
            throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
        throw RunTimeError(kInvalidPictureNumber, kInvalidPicture);
    }
    // A reader may give another size than it said (a GIF's image cut to its
    // screen), never more pixels nor a deeper picture than may be decoded.
    if (static_cast<std::uint64_t>(picture.width()) * static_cast<std::uint64_t>(picture.height()) > most_pixels ||
        picture.depth() > depth ||
        static_cast<std::uint64_t>(picture.sizeInBytes()) + kept.bytes() + band + kReaderState > kLargestPictureBytes)
        throw RunTimeError(kPictureTooLargeNumber, kPictureTooLargeForItsKind);
    if (picture.size() != size) {
        kept_picture_size(static_cast<std::uint64_t>(transposed ? picture.height() : picture.width()),
                          static_cast<std::uint64_t>(transposed ? picture.width() : picture.height()),
                          kLargestPictureSide, kept_width, kept_height);
        kept = KeptPicture(static_cast<std::uint32_t>(picture.width()), static_cast<std::uint32_t>(picture.height()),
                           orientation, kept_width, kept_height);
    }
    const int picture_width = picture.width(), picture_height = picture.height();
    // Into the kept picture a band of rows at a time, each laid on white
    // where it is transparent, as on paper.
    kept.start();
    std::vector<Colour> row(static_cast<std::size_t>(picture_width));
    for (int first = 0; first < picture_height; first += kBandRows) {
        const int rows = std::min(kBandRows, picture_height - first);
        // The band's rows where they lie, converted to 8 bits a colour.
        QImage part(picture.constScanLine(first), picture_width, rows, picture.bytesPerLine(), picture.format());
        part.setColorTable(picture.colorTable());
        if (part.format() != QImage::Format_ARGB32_Premultiplied && part.format() != QImage::Format_RGB32)
            part = part.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                  : QImage::Format_RGB32);
        const bool opaque = part.format() == QImage::Format_RGB32;
        for (int r = 0; r < rows; ++r) {
            const auto* p = reinterpret_cast<const QRgb*>(part.constScanLine(r));
            for (int x = 0; x < picture_width; ++x) {
                const QRgb c = p[x];
                const int clear = opaque ? 0 : 255 - qAlpha(c);
                row[x] = rgb_colour(std::min(255, qRed(c) + clear), std::min(255, qGreen(c) + clear),
                                    std::min(255, qBlue(c) + clear));
            }
            kept.add_row(static_cast<std::uint32_t>(first + r), row.data());
        }
    }
    return kept.finish();
}

}  // namespace vek
