// GIF pictures (87a and 89a, their first image) decoded a row at a time
// straight into the picture as kept, within a budget of memory
// (platform/picture_decode.h). giflib reads the file and decodes the image's
// rows (DGifGetLine, a row at a time); the program lays them on the screen.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gif_lib.h>
#include <memory>
#include <vector>

#include "platform/numtext.h"
#include "platform/picture_decode.h"
#include "platform/picture_reading.h"
#include "platform/picture_rows.h"

namespace vek {

namespace {

using picture_reading::File;
using picture_reading::invalid_picture;
using picture_reading::open_picture;
using picture_reading::picture_too_large;
using picture_rows::EvenRowBands;
using picture_rows::kept_picture;
using picture_rows::kReaderState;

// What giflib keeps while it reads: its state and LZW's tables (about 24 KB),
// the colour tables, the image's description.
constexpr std::uint64_t kGiflibState = 32 * 1024;

struct GifCloser {
    void operator()(GifFileType* g) const {
        int error = 0;
        DGifCloseFile(g, &error);
    }
};
using Gif = std::unique_ptr<GifFileType, GifCloser>;

// A GIF file opened by giflib from its start and read up to its first image's
// description, and what the blocks before it said: the transparent index of
// the last graphic control block (-1 when none). A file that holds no image
// is an invalid picture.
Gif open_at_first_image(std::FILE* file, int& transparent) {
    if (std::fseek(file, 0, SEEK_SET) != 0) throw RunTimeError(error_number::kPathFileAccess, "Path/File access error");
    int error = 0;
    Gif g(DGifOpen(
        file,
        [](GifFileType* gif, GifByteType* data, int n) {
            return static_cast<int>(
                std::fread(data, 1, static_cast<std::size_t>(n), static_cast<std::FILE*>(gif->UserData)));
        },
        &error));
    if (!g) invalid_picture();
    transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(g.get(), &type) == GIF_ERROR) invalid_picture();
        if (type == IMAGE_DESC_RECORD_TYPE) break;
        if (type != EXTENSION_RECORD_TYPE) invalid_picture();  // the end: no image
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(g.get(), &code, &block) == GIF_ERROR) invalid_picture();
        // A graphic control block: its flags, delay and transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
            transparent = (block[1] & 1) != 0 ? block[4] : -1;
        while (block != nullptr)
            if (DGifGetExtensionNext(g.get(), &block) == GIF_ERROR) invalid_picture();
    }
    if (DGifGetImageDesc(g.get()) == GIF_ERROR) invalid_picture();
    return g;
}

// A colour table as colours, 256 of them (indices past its end are black).
void colours_of(const ColorMapObject* map, std::vector<Colour>& table) {
    table.assign(256, rgb_colour(0, 0, 0));
    if (map == nullptr || map->Colors == nullptr) return;
    const int n = std::min(map->ColorCount, 256);
    for (int k = 0; k < n; ++k)
        table[static_cast<std::size_t>(k)] = rgb_colour(map->Colors[k].Red, map->Colors[k].Green, map->Colors[k].Blue);
}

// The next `width` indices of the image into `out`; false where the data end
// or are damaged (giflib's error), when what was decoded of the row is not
// known. The image's last row is read but for its last pixel first, since
// giflib reads on to the end of the data's blocks after the last pixel and
// fails a file cut there.
bool next_row(GifFileType* g, unsigned char* out, std::uint32_t width, bool last) {
    if (width == 0) return true;
    if (last && width > 1) {
        if (DGifGetLine(g, out, static_cast<int>(width - 1)) == GIF_ERROR) return false;
        return DGifGetLine(g, out + width - 1, 1) != GIF_ERROR;
    }
    return DGifGetLine(g, out, static_cast<int>(width)) != GIF_ERROR;
}

}  // namespace

RasterImage decode_gif_picture(const std::string& path, std::uint64_t budget, int largest_side) {
    const File f = open_picture(path);
    int transparent = -1;
    Gif g = open_at_first_image(f.get(), transparent);
    if (g->SWidth <= 0 || g->SHeight <= 0) invalid_picture();
    const auto width = static_cast<std::uint32_t>(g->SWidth), height = static_cast<std::uint32_t>(g->SHeight);
    if (judge_picture_size(width, height, budget) == PictureVerdict::TooLarge) picture_too_large();
    const GifImageDesc& image = g->Image;
    if (image.Left < 0 || image.Top < 0 || image.Width < 0 || image.Height < 0) invalid_picture();
    const auto left = static_cast<std::uint32_t>(image.Left), top = static_cast<std::uint32_t>(image.Top);
    const auto frame_width = static_cast<std::uint32_t>(image.Width),
               frame_height = static_cast<std::uint32_t>(image.Height);
    const bool interlaced = image.Interlace;
    // The rows of an interlaced image's first passes are decoded whether or
    // not they lie on the screen: such an image is held to the limit itself.
    if (interlaced && judge_picture_size(frame_width, frame_height, budget) == PictureVerdict::TooLarge)
        picture_too_large();
    std::vector<Colour> local;
    colours_of(image.ColorMap != nullptr ? image.ColorMap : g->SColorMap, local);
    if (transparent >= 0) local[static_cast<std::size_t>(transparent)] = kWhite;

    // The picture is the screen; the image lies on it where it says, cut to
    // it, on white (what the image does not cover, or its data do not reach).
    const auto kept = kept_picture(width, height, 1, largest_side);
    const std::uint64_t row_bytes = width;
    const std::uint64_t base =
        kReaderState + kGiflibState + kept->bytes() + width * sizeof(Colour) + row_bytes + frame_width;
    if (base >= budget) picture_too_large();
    // Rows of the image on the screen, and its columns.
    const std::uint32_t shown_top = std::min(top, height),
                        shown_end = std::min<std::uint64_t>(top + std::uint64_t{frame_height}, height);
    const std::uint32_t shown_left = std::min(left, width);
    const std::uint32_t shown_right =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(left + std::uint64_t{frame_width}, width));
    kept->start();
    std::vector<Colour> row(width, kWhite);
    // A row of the screen from the image's row of indices (nullptr: white).
    const auto put_row = [&](std::uint32_t y, const unsigned char* indices) {
        std::fill(row.begin(), row.end(), kWhite);
        if (indices != nullptr)
            for (std::uint32_t x = shown_left; x < shown_right; ++x) row[x] = local[indices[x - left]];
        kept->add_row(y, row.data());
    };
    for (std::uint32_t y = 0; y < shown_top; ++y) put_row(y, nullptr);
    if (!interlaced) {
        std::vector<unsigned char> image_row(frame_width);
        bool ended = false;
        for (std::uint32_t y = shown_top; y < shown_end; ++y) {
            ended = ended || !next_row(g.get(), image_row.data(), frame_width, y - top + 1 == frame_height);
            put_row(y, ended ? nullptr : image_row.data());
        }
    } else {
        // The rows come in four passes (every 8th from 0, every 8th from 4,
        // every 4th from 2, every 2nd from 1): the first three hold the even
        // rows, the last every odd row in order. They are read in bands of
        // even rows (a byte a pixel and whether the data reached it, at most
        // half the budget), the file read again from its start for each.
        // Rows of the image are counted from its top, which lies on the
        // screen (else none is shown).
        const std::uint64_t shown = shown_end - shown_top;
        EvenRowBands bands(shown, std::uint64_t{frame_width} + 1, std::min(budget - base, budget / 2));
        if (shown > 0 && bands.band_rows() == 0) picture_too_large();
        std::vector<unsigned char> band(static_cast<std::size_t>(bands.band_rows() * frame_width));
        std::vector<unsigned char> reached(static_cast<std::size_t>(bands.band_rows()));
        std::vector<unsigned char> odd_row(frame_width);
        const auto lay = [&](std::uint64_t y, const unsigned char* odd) {
            const auto on_screen = static_cast<std::uint32_t>(shown_top + y);
            if (y % 2 == 1) put_row(on_screen, odd);
            else put_row(on_screen, reached[bands.slot(y)] ? band.data() + bands.slot(y) * frame_width : nullptr);
        };
        // The row the image's data end with: the last odd row (the last
        // pass's last), or row 0 of an image of one row.
        const std::uint64_t last_row =
            frame_height == 1 ? 0 : (frame_height % 2 == 0 ? frame_height - 1 : frame_height - 2);
        const std::uint32_t starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        bool first_band = true;
        while (bands.next_band()) {
            std::fill(reached.begin(), reached.end(), static_cast<unsigned char>(0));
            if (!first_band) g = open_at_first_image(f.get(), transparent);
            first_band = false;
            bool ended = false;
            for (int pass = 0; pass < 4 && !ended; ++pass)
                for (std::uint64_t y = starts[pass]; y < frame_height && !ended && !(pass == 3 && y >= bands.end());
                     y += steps[pass]) {
                    const bool held = bands.holds(y);
                    unsigned char* out = pass == 3 ? odd_row.data()
                                         : held    ? band.data() + bands.slot(y) * frame_width
                                                   : odd_row.data();
                    const bool last = (pass == 3 || frame_height == 1) && y == last_row;
                    if (!next_row(g.get(), out, frame_width, last)) {
                        ended = true;
                        break;
                    }
                    if (!held) continue;
                    if (pass < 3) reached[bands.slot(y)] = 1;
                    else bands.odd_row(y, odd_row.data(), lay);
                }
            // Rows the data did not reach in the last pass (and the last row
            // when it is even).
            bands.finish_band(lay);
        }
    }
    for (std::uint32_t y = std::max(shown_top, shown_end); y < height; ++y) put_row(y, nullptr);
    return kept->finish();
}

}  // namespace vek
