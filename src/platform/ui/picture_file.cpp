#include "platform/ui/picture_file.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>
#include <algorithm>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/picture_header.h"
#include "platform/ui/painter_backend.h"

namespace vek {

RasterImage read_picture_file(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (path.empty() || !info.exists()) throw RunTimeError(error_number::kFileNotFound, "File not found");
    if (!info.isFile() || !info.isReadable())
        throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
    // TIFF and JPEG are decoded by our own reader, held to the limit in the
    // decoding itself (their libraries keep buffers of their own beside the picture).
    switch (picture_kind(path)) {
    case PictureKind::Tiff: return decode_tiff_picture(path);
    case PictureKind::Jpeg: return decode_jpeg_picture(path);
    case PictureKind::Other: break;
    }
    QImageReader reader(name);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Whatever the window system's readers would take for TIFF or JPEG is no
    // picture of those kinds (the reader above knows each of them).
    const QByteArray format = reader.format();
    if (format == "tiff" || format == "tif" || format == "jpeg" || format == "jpg")
        throw RunTimeError(kInvalidPictureNumber, kInvalidPicture);
    // The others decode the whole picture into one image of the size their
    // header gives, the one allocation of theirs that grows with the picture:
    // it is judged before anything is decoded and held to the limit.
    const QSize size = reader.size();
    if (size.isValid()) {
        if (judge_picture_size(static_cast<std::uint64_t>(size.width()), static_cast<std::uint64_t>(size.height())) ==
            PictureVerdict::TooLarge)
            throw RunTimeError(kPictureTooLargeNumber, kPictureTooLarge);
        // A picture of 16 bits a colour is decoded at eight bytes a pixel.
        const QImage::Format decoded_as = reader.imageFormat();
        int depth = 32;
        if (decoded_as != QImage::Format_Invalid)
            depth = std::max(depth, static_cast<int>(QImage::toPixelFormat(decoded_as).bitsPerPixel()));
        const std::uint64_t bytes = static_cast<std::uint64_t>(size.width()) *
                                    static_cast<std::uint64_t>(size.height()) * static_cast<std::uint64_t>(depth / 8);
        if (bytes > kLargestPictureBytes) throw RunTimeError(kPictureTooLargeNumber, kPictureTooLarge);
    }
    QImageReader::setAllocationLimit(static_cast<int>(kLargestPictureBytes / (1024 * 1024)));
    // A very large scan is decoded straight to the size it is kept at.
    if (size.isValid() && (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide))
        reader.setScaledSize(size.scaled(kLargestPictureSide, kLargestPictureSide, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::DeviceError)
            throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
        throw RunTimeError(kInvalidPictureNumber, kInvalidPicture);
    }
    if (picture.width() > kLargestPictureSide || picture.height() > kLargestPictureSide)
        picture =
            picture.scaled(kLargestPictureSide, kLargestPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Transparent parts show white, as on paper.
    if (picture.hasAlphaChannel()) {
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter(&flat).drawImage(0, 0, picture);
        picture = flat;
    }
    return to_raster(picture);
}

}  // namespace vek
