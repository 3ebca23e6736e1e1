#pragma once
// What a picture file says of itself before it is decoded: enough to refuse,
// within a moment, a picture that cannot be a scan or that is too large to be
// read, rather than let a decoder allocate and fill whatever a damaged header
// claims.
#include <cstdint>
#include <string>

namespace vek {

// The most a picture may take once decoded, at four bytes a pixel: 1024 MB,
// 268,435,456 pixels (16384 x 16384, or an A0 sheet at 300 dpi).
inline constexpr std::uint64_t kLargestPictureBytes = std::uint64_t{1024} * 1024 * 1024;
// The most samples a pixel of a scan has (grey, grey and alpha, RGB, RGBA or
// CMYK, a few extra samples at most), and the most bits a sample has.
inline constexpr int kMostPictureSamples = 8;
inline constexpr int kMostSampleBits = 32;

// The longer side of a picture as it is kept: a larger scan is scaled down to
// it (smoothly) as it is read, which keeps the redraws quick; pictures are shown
// stretched to a rectangle anyway.
inline constexpr int kLargestPictureSide = 4096;

// A picture that would take more than kLargestPictureBytes decoded, or that
// its reader (the libraries' buffers beside the picture as kept) cannot read
// within them.
inline constexpr int kPictureTooLargeNumber = 7;
inline constexpr const char* kPictureTooLarge =
    "Picture too large: a picture may hold at most 268,435,456 pixels (16384 x 16384), read within 1024 MB";
// A picture of a kind only the window system's readers know (not TIFF, JPEG,
// PNG, BMP or GIF), which they decode whole, beyond what they decode within
// the limit and a moment.
inline constexpr const char* kPictureTooLargeForItsKind =
    "Picture too large: a picture of this kind may hold at most 67,108,864 pixels (8192 x 8192), or 16,777,216 "
    "(4096 x 4096) of 16 bits a colour";
// A picture that is damaged or cannot be a scan.
inline constexpr int kInvalidPictureNumber = 481;
inline constexpr const char* kInvalidPicture = "Invalid picture";

enum class PictureVerdict {
    Readable,  // nothing against it (or nothing known: the decoder judges)
    Invalid,   // it cannot be a scan: samples per pixel, bits, a damaged layout
    TooLarge,  // it may be a picture, but decoded it would take more than the limit
};

// The verdict on a picture of width x height pixels (as its header says),
// decoded at four bytes a pixel.
PictureVerdict judge_picture_size(std::uint64_t width, std::uint64_t height,
                                  std::uint64_t limit = kLargestPictureBytes);

// The verdict on the first image of a TIFF file (classic or BigTIFF, either
// byte order) from its header: a tag given twice in its directory makes it
// Invalid (which of the values holds is anybody's guess); its samples per
// pixel and bits per sample, and the bytes its samples take (width x height x
// samples x bits / 8) and its decoded size against `limit`; and the values of
// its directory's entries, which a reader of the directory takes in whole
// before any picture is decoded (the values of every entry, and the largest
// once more while it is copied): more than `limit` of them is TooLarge, and
// `directory_bytes`, when given, receives what they take. A file that is no
// TIFF is Readable (another reader judges it); a TIFF whose first image
// cannot be found is Invalid.
PictureVerdict judge_tiff_file(const std::string& path, std::uint64_t limit = kLargestPictureBytes,
                               std::uint64_t* directory_bytes = nullptr);

}  // namespace vek
