#include "model/grid_file.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/textfile.h"

namespace vek {

namespace {

constexpr const char* kXQuestion =
    "Grid file uses different grid parameters in the X (transverse) direction.  "
    "Do you want to continue reading this file?";
constexpr const char* kYQuestion =
    "Grid file uses different grid parameters in the Y (longitudinal) direction.  "
    "Do you want to continue reading this file?";

// The header of a grid file, in the project's terms where it has them.
struct GridHeader {
    int cols = 0;              // nx: along the file's x axis, the project's Y
    int rows = 0;              // ny: along the file's y axis, the project's X
    float ymin = 0, ymax = 0;  // xlo, xhi
    float xmin = 0, xmax = 0;  // ylo, yhi
};

GridHeader read_header(TextReader& in) {
    GridHeader h;
    (void)in.read_text("the signature");
    h.cols = in.read_int16("the number of grid columns");
    h.rows = in.read_int16("the number of grid rows");
    h.ymin = in.read_float("the lowest x");
    h.ymax = in.read_float("the highest x");
    h.xmin = in.read_float("the lowest y");
    h.xmax = in.read_float("the highest y");
    (void)in.read_double("the lowest value");
    (void)in.read_double("the highest value");
    return h;
}

bool grid_arrays_fit(const State& st, int rows, int cols) {
    return st.surface_elevation.rows() == rows && st.surface_elevation.cols() == cols &&
           st.surface_elevation.surfaces() >= st.surface_count + 1;
}

}  // namespace

std::filesystem::path locate_grid_file(const std::string& name, const std::string& project_file) {
    const std::filesystem::path given(name);
    if (name.empty() || given.is_absolute() || project_file.empty()) return given;
    const std::filesystem::path folder = std::filesystem::path(project_file).parent_path();
    if (folder.empty()) return given;  // the project lies in the current folder
    const std::filesystem::path beside = folder / given;
    std::error_code ec;
    if (std::filesystem::exists(beside, ec)) return beside;
    if (std::filesystem::exists(given, ec)) return given;
    return beside;  // where the file belongs: the place a message names
}

std::string surface_heading(const State& st, int k) {
    if (k == st.surface_count) return "Sliding Surface";
    if (k > st.layer_count) return "Piezometric Surface " + std::to_string(k - st.layer_count);
    if (k == st.layer_count) return "Ground";
    return "Layer " + std::to_string(k);
}

std::string grid_file_not_found_text(const State& st, int k, const std::string& name, const std::string& project_file) {
    std::string text = std::string(kGridFileNotFound) + "\n\n" + surface_heading(st, k) + ": " +
                       (name.empty() ? std::string("no file named") : name);
    if (name.empty()) return text;
    text += "\nIt was looked for at:";
    const std::filesystem::path given(name);
    const std::filesystem::path folder =
        project_file.empty() ? std::filesystem::path() : std::filesystem::path(project_file).parent_path();
    std::error_code ec;
    if (!given.is_absolute() && !folder.empty()) text += "\n" + (folder / given).string();
    const std::filesystem::path here = given.is_absolute() ? given : std::filesystem::absolute(given, ec);
    text += "\n" + (ec ? given : here).string();
    return text;
}

bool read_grd_values(State& st, const std::string& file_name, int k, const std::string& project_file) {
    if (k < 1 || k > st.surface_count) return false;
    DialogService& dialogs = dialogs_or_silent(st.services.dialogs);
    BusyPointer& pointer = pointer_or_silent(st.services.pointer);
    BusyPointerScope busy(pointer);  // restored however the read ends

    // Until the values are in, the surface does not hold its file.
    st.surface_grd_unread(k) = kTrue;
    const std::filesystem::path path = locate_grid_file(file_name, project_file);
    const std::string which =
        surface_heading(st, k) + ": " + (file_name.empty() ? std::string("no file named") : path.string());
    std::error_code missing;
    if (file_name.empty() || !std::filesystem::exists(path, missing)) {
        dialogs.message(grid_file_not_found_text(st, k, file_name, project_file), MessageButtons::Ok);
        return false;
    }
    std::vector<float> values;
    GridHeader h;
    try {
        TextReader in = TextReader::open(path);
        h = read_header(in);

        if (h.xmin != st.grid_xmin || h.xmax != st.grid_xmax || h.rows != st.grid_rows) {
            if (dialogs.message(kXQuestion, MessageButtons::YesNo, MessageIcon::None, "", MessageAnswer::No) !=
                MessageAnswer::Yes)
                return false;
        }
        if (h.ymin != st.grid_ymin || h.ymax != st.grid_ymax || h.cols != st.grid_cols) {
            if (dialogs.message(kYQuestion, MessageButtons::YesNo, MessageIcon::None, "", MessageAnswer::No) !=
                MessageAnswer::Yes)
                return false;
        }
        // Counts a project grid can have, and extents that give it positive
        // spacings (the solvers divide by them).
        if (h.rows < 2 || h.cols < 2 || h.rows > kMaxGridLines || h.cols > kMaxGridLines || !(h.xmin < h.xmax) ||
            !(h.ymin < h.ymax)) {
            dialogs.message(std::string(kIncorrectGrid) + "\n\n" + which, MessageButtons::Ok);
            return false;
        }

        // All values first: the project changes only once the whole file has been
        // read. Number items skip line ends, so a wrapped row and the empty line
        // that may follow a row need no special reading; a file that ends early
        // fails here instead of shifting values.
        values.resize(static_cast<std::size_t>(h.rows) * static_cast<std::size_t>(h.cols));
        for (float& v : values) v = in.read_float("a grid value");
    } catch (const FileFormatError& e) {
        // A value the reader refused: the line it stands on and the value.
        dialogs.message(std::string(kWrongGrid) + "\n\n" + which + "\n" + e.what(), MessageButtons::Ok);
        return false;
    } catch (const std::exception&) {
        dialogs.message(std::string(kWrongGrid) + "\n\n" + which, MessageButtons::Ok);
        return false;
    }

    // Take the file's grid.
    if (!(h.rows == st.grid_rows && h.cols == st.grid_cols && grid_arrays_fit(st, h.rows, h.cols))) {
        const std::int16_t old_rows = st.grid_rows;
        const std::int16_t old_cols = st.grid_cols;
        st.grid_rows = static_cast<std::int16_t>(h.rows);
        st.grid_cols = static_cast<std::int16_t>(h.cols);
        if (!allocate_grid_arrays_checked(st)) {  // it has told the user
            st.grid_rows = old_rows;
            st.grid_cols = old_cols;
            return false;
        }
        // The new arrays hold no surface: those of the other grid files are gone
        // until their files are read again.
        for (int j = 1; j <= st.surface_count && j <= st.surface_grd_unread.upper(); ++j)
            if (j != k && st.surface_input_method(j) == kInputGridFile) st.surface_grd_unread(j) = kTrue;
    }
    st.grid_dx = (h.xmax - h.xmin) / static_cast<float>(st.grid_rows - 1);
    st.grid_dy = (h.ymax - h.ymin) / static_cast<float>(st.grid_cols - 1);
    st.grid_ymin = h.ymin;
    st.grid_xmin = h.xmin;
    st.grid_ymax = h.ymax;
    st.grid_xmax = h.xmax;

    const float* v = values.data();
    for (int i = 1; i <= h.rows; ++i) {
        float* out = st.surface_elevation.row(k, i);
        for (int j = 1; j <= h.cols; ++j) out[j] = *v++;
    }
    st.surface_grd_unread(k) = kFalse;
    return true;
}

bool grid_file_surface_read(const State& st, int k) {
    return k >= 1 && k <= st.surface_count && k <= st.surface_grd_unread.upper() &&
           st.surface_input_method(k) == kInputGridFile && st.surface_grd_unread(k) == kFalse;
}

}  // namespace vek
