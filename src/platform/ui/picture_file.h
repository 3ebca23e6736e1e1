#pragma once
// Picture files (BMP, GIF, JPEG, TIFF and whatever else the image readers of
// the window system know) read into a RasterImage.
#include <string>

#include "platform/canvas.h"

namespace vek {

// The longer side of a picture as it is kept: a larger scan is scaled down to
// it (smoothly) as it is read, which keeps the redraws quick; pictures are shown
// stretched to a rectangle anyway.
inline constexpr int kLargestPictureSide = 4096;

// A picture that would take more than kLargestPictureBytes decoded.
inline constexpr int kPictureTooLargeNumber = 7;
inline constexpr const char* kPictureTooLarge =
    "Picture too large: a picture may hold at most 268,435,456 pixels (16384 x 16384)";

// Reads the picture of a file, judging the format by the content (the name's
// extension does not matter). Throws RunTimeError: 53 "File not found", 75
// "Path/File access error" (a folder, a file that cannot be opened), 481
// "Invalid picture" (no picture the readers know, a damaged one, or one that
// cannot be a scan: more samples a pixel or bits a sample than any scan has,
// judged from its header before it is decoded), 7 kPictureTooLarge.
RasterImage read_picture_file(const std::string& path);

}  // namespace vek
