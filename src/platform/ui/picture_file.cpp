#include "platform/ui/picture_file.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include "platform/numtext.h"
#include "platform/picture_header.h"
#include "platform/ui/painter_backend.h"

namespace vek {

RasterImage read_picture_file(const std::string& path) {
    const QString name = QString::fromStdString(path);
    const QFileInfo info(name);
    if (path.empty() || !info.exists()) throw RunTimeError(error_number::kFileNotFound, "File not found");
    if (!info.isFile() || !info.isReadable()) throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
    QImageReader reader(name);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // What the header says is judged before anything is decoded: a damaged
    // header could make a decoder take gigabytes and fill them.
    const QSize size = reader.size();
    PictureVerdict verdict = PictureVerdict::Readable;
    if (size.isValid()) verdict = judge_picture_size(static_cast<std::uint64_t>(size.width()),
                                                     static_cast<std::uint64_t>(size.height()));
    if (verdict == PictureVerdict::Readable && reader.format() == "tiff") verdict = judge_tiff_file(path);
    if (verdict == PictureVerdict::Invalid) throw RunTimeError(481, "Invalid picture");
    if (verdict == PictureVerdict::TooLarge) throw RunTimeError(kPictureTooLargeNumber, kPictureTooLarge);
    // Within that, the decoders may take what it needs (a 16-bit picture is
    // decoded at eight bytes a pixel).
    QImageReader::setAllocationLimit(static_cast<int>(2 * kLargestPictureBytes / (1024 * 1024)));
    // A very large scan is decoded straight to the size it is kept at.
    if (size.isValid() && (size.width() > kLargestPictureSide || size.height() > kLargestPictureSide))
        reader.setScaledSize(size.scaled(kLargestPictureSide, kLargestPictureSide, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull()) {
        if (reader.error() == QImageReader::DeviceError)
            throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
        throw RunTimeError(481, "Invalid picture");
    }
    if (picture.width() > kLargestPictureSide || picture.height() > kLargestPictureSide)
        picture = picture.scaled(kLargestPictureSide, kLargestPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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
