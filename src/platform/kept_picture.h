#pragma once
// The picture as a reader keeps it, filled row by row from a picture as
// stored: turned as the file says and shrunk by averaging, never holding the
// stored picture whole. Used by every picture reader.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/canvas.h"

namespace vek {

// The picture as kept, filled from the rows of the picture as stored, first
// row first. The stored picture is turned as its orientation says (1 to 8, as
// TIFF and Exif number them: 1 as stored, 2 mirrored, 3 turned half round, 4
// upside down, 5 to 8 with rows and columns exchanged) and each kept pixel is
// the average of the stored pixels that fall on it.
//
// Stored rows that fall on the same kept line (a kept row, or a kept column
// when rows and columns are exchanged) follow one another, so only that line
// is summed at a time.
class KeptPicture {
public:
    KeptPicture(std::uint32_t width, std::uint32_t height, int orientation, int kept_width, int kept_height)
        : width_(width), height_(height), orientation_(orientation < 1 || orientation > 8 ? 1 : orientation) {
        transposed_ = orientation_ >= 5;
        // Along a stored row: the kept pixels of a kept line; across: the lines.
        along_ = static_cast<std::uint32_t>(transposed_ ? kept_height : kept_width);
        lines_ = static_cast<std::uint32_t>(transposed_ ? kept_width : kept_height);
        reverse_along_ = orientation_ == 2 || orientation_ == 3 || orientation_ == 7 || orientation_ == 8;
        reverse_lines_ = orientation_ == 3 || orientation_ == 4 || orientation_ == 6 || orientation_ == 7;
        image_.width = kept_width;
        image_.height = kept_height;
    }

    // What it holds once started: the kept picture and the sums of one line.
    std::uint64_t bytes() const {
        return static_cast<std::uint64_t>(image_.width) * static_cast<std::uint64_t>(image_.height) * sizeof(Colour) +
               static_cast<std::uint64_t>(along_) * sizeof(Sum);
    }

    void start() {
        image_.pixels.assign(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height), kWhite);
        sums_.assign(along_, Sum{});
        line_ = -1;
    }

    // Stored row y (rows come in order), `width` pixels.
    void add_row(std::uint32_t y, const Colour* row) {
        const std::uint64_t across = reverse_lines_ ? height_ - 1 - y : y;
        const auto line = static_cast<std::int64_t>(across * lines_ / height_);
        if (line != line_) {
            flush();
            line_ = line;
        }
        // Each kept pixel of the line takes the stored pixels from its share's
        // first to the next one's, in the order they lie along it.
        std::uint64_t from = 0;
        for (std::uint32_t at = 0; at < along_; ++at) {
            const std::uint64_t to = boundary(at + 1);
            std::uint64_t red = 0, green = 0, blue = 0;
            if (reverse_along_) {
                for (std::uint64_t k = from; k < to; ++k) add(row[width_ - 1 - k], red, green, blue);
            } else {
                for (std::uint64_t k = from; k < to; ++k) add(row[k], red, green, blue);
            }
            Sum& s = sums_[at];
            s.red += red;
            s.green += green;
            s.blue += blue;
            s.count += to - from;
            from = to;
        }
    }

    RasterImage finish() {
        flush();
        sums_.clear();
        sums_.shrink_to_fit();
        return std::move(image_);
    }

private:
    struct Sum {
        std::uint64_t red = 0, green = 0, blue = 0, count = 0;
    };

    static void add(Colour c, std::uint64_t& red, std::uint64_t& green, std::uint64_t& blue) {
        red += static_cast<std::uint64_t>(colour_red(c));
        green += static_cast<std::uint64_t>(colour_green(c));
        blue += static_cast<std::uint64_t>(colour_blue(c));
    }

    // The first stored pixel along a row that falls on kept pixel `at` or later.
    std::uint64_t boundary(std::uint64_t at) const {
        if (at >= along_) return width_;
        return (at * width_ + along_ - 1) / along_;
    }

    void flush() {
        if (line_ < 0) return;
        for (std::uint32_t at = 0; at < along_; ++at) {
            Sum& s = sums_[at];
            if (s.count == 0) continue;
            const auto mean = [&s](std::uint64_t total) { return static_cast<int>((total + s.count / 2) / s.count); };
            const Colour c = rgb_colour(mean(s.red), mean(s.green), mean(s.blue));
            const auto line = static_cast<std::size_t>(line_);
            const std::size_t index = transposed_
                                          ? static_cast<std::size_t>(at) * static_cast<std::size_t>(image_.width) + line
                                          : line * static_cast<std::size_t>(image_.width) + at;
            image_.pixels[index] = c;
            s = Sum{};
        }
    }

    std::uint64_t width_, height_;
    int orientation_;
    bool transposed_ = false, reverse_along_ = false, reverse_lines_ = false;
    std::uint32_t along_ = 0, lines_ = 0;
    std::int64_t line_ = -1;
    std::vector<Sum> sums_;
    RasterImage image_;
};

}  // namespace vek
