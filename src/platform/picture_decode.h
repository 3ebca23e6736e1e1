#pragma once
// TIFF and JPEG pictures decoded within a budget of memory. The values the
// budget is judged on are the decoding libraries' own (the ones they decode
// with, whatever a header repeats or hides), and the libraries themselves are
// held to it: libtiff refuses any allocation beyond what is left, libjpeg any
// whole-picture buffer (a progressive picture's coefficients) beyond it.
//
// A picture is decoded in bands of rows, each laid straight into the picture
// as kept (turned as the file says, and shrunk by averaging when it is larger
// than kLargestPictureSide on a side), so that a picture of the largest size
// allowed never lies in memory whole. At any moment a read holds the picture
// as kept, one band, and the library's buffers (one strip or tile, decoded and
// raw, or a JPEG's coefficients); all of it together stays within the budget.
// A TIFF strip too large for that is decoded once, row after row, never held
// whole; a row of tiles too large for it is held as decoded samples (not
// pixels) and turned into pixels a row at a time, tile by tile; a JPEG's scans
// are bounded (a dozen passes over its blocks).
#include <cstdint>
#include <string>

#include "platform/canvas.h"
#include "platform/picture_header.h"

namespace vek {

enum class PictureKind { Other, Tiff, Jpeg, Png, Bmp, Gif };

// The kind of picture a file holds, from its first bytes (classic TIFF and
// BigTIFF in either byte order; JPEG; PNG; BMP; GIF 87a and 89a). Other for anything else, and for a
// file that cannot be read (its reader reports why).
PictureKind picture_kind(const std::string& path);

// Read the first image of a TIFF file or a JPEG file into a picture at most
// `largest_side` on a side, taking at most `budget` bytes while reading.
// Throw RunTimeError 481 "Invalid picture" for a file that is damaged or
// cannot be a scan (a tag repeated in a TIFF's first directory, more than 8
// samples a pixel or 32 bits a sample, a layout the library refuses), and
// kPictureTooLargeNumber kPictureTooLarge for one of more than budget / 4
// pixels or one that cannot be decoded within the budget.
RasterImage decode_tiff_picture(const std::string& path, std::uint64_t budget = kLargestPictureBytes,
                                int largest_side = kLargestPictureSide);
RasterImage decode_jpeg_picture(const std::string& path, std::uint64_t budget = kLargestPictureBytes,
                                int largest_side = kLargestPictureSide);

// Read a PNG, BMP or GIF file (its first image) in the same way, a row at a
// time into the picture as kept, never holding the picture as stored whole:
// up to budget / 4 pixels, as for TIFF and JPEG. An interlaced PNG or GIF,
// whose rows come in several passes, holds a band of rows as large as the
// budget allows and is read again for each band. The header is judged before
// anything is allocated, and a PNG whose compressed data could not hold the
// picture it claims at zlib's best is an invalid picture. A BMP is read and
// refused as the window system's reader reads and refuses it
// (platform/picture_bmp.cpp): one not as long as its rows is read as far as
// it goes, white beyond; one coded in runs is white where no run reaches. The
// picture of a GIF is its screen, with the image where it lies on it and
// white where no image or data reach.
RasterImage decode_png_picture(const std::string& path, std::uint64_t budget = kLargestPictureBytes,
                               int largest_side = kLargestPictureSide);
RasterImage decode_bmp_picture(const std::string& path, std::uint64_t budget = kLargestPictureBytes,
                               int largest_side = kLargestPictureSide);
RasterImage decode_gif_picture(const std::string& path, std::uint64_t budget = kLargestPictureBytes,
                               int largest_side = kLargestPictureSide);

// The size a picture of width x height pixels is kept at: itself when neither
// side is larger than `largest_side`, otherwise scaled to fit a square of that
// side keeping its proportions (each side cut to a whole pixel, at least 1).
void kept_picture_size(std::uint64_t width, std::uint64_t height, int largest_side, int& kept_width, int& kept_height);

}  // namespace vek
