#pragma once
// Picture files (BMP, GIF, JPEG, TIFF and whatever else the image readers of
// the window system know) read into a RasterImage.
#include <string>

#include "platform/canvas.h"
#include "platform/picture_header.h"

namespace vek {

// Reads the picture of a file, judging the format by the content (the name's
// extension does not matter): TIFF and JPEG by the program's own decoders
// (platform/picture_decode.h), the others by the window system's readers.
// Throws RunTimeError: 53 "File not found", 75 "Path/File access error" (a
// folder, a file that cannot be opened), 481 "Invalid picture" (no picture the
// readers know, a damaged one, or one that cannot be a scan: more samples a
// pixel or bits a sample than any scan has, a TIFF tag given twice), 7
// kPictureTooLarge (more pixels than the limit allows, or a picture that
// cannot be decoded within kLargestPictureBytes), 7 kPictureTooLargeForItsKind
// (a picture only the window system's readers know, larger than they decode
// within the limit).
RasterImage read_picture_file(const std::string& path);

}  // namespace vek
