// The two-dimensional section file: one longitudinal section of a project saved
// as a project of one grid row and one cross-section, in the data-file layout.
#include "model/data_file.h"
#include "model/project_file_parts.h"
#include "model/section_row.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "platform/pointer.h"
#include "platform/textfile.h"

namespace vek {

// The name is built from the X text alone, for example "Section12.5.vek", and is handed back
// through file_name even when the write fails. The row choice, the writing and the saving run
// inside project_file::file_status_of, and its status is returned.
FileStatus write_section_file(State& st, double x, const std::filesystem::path& folder, std::string* file_name) {
    const std::string x_text = number_text(x);
    const std::string name = "Section" + x_text + ".vek";
    if (file_name) *file_name = name;
    return project_file::file_status_of([&] {
        // This is the grid row nearest to x, held to 1..grid_rows. With grid_xmin 0 and grid_dx 2,
        // an x of 5 gives 2.5, which rounds to 2 (halves go to the even number), so row 3.
        const int row = section_row_for_x(x, st.grid_xmin, st.grid_dx, st.grid_rows);
        TextWriter w(NumberForm::ReadBack);
        write_project_text(st, w, row, " SECTION " + x_text);
        save_text_file(folder / name, w.str());
    });
}

// Uses the data file's folder when that path resolves to an existing directory. Otherwise it uses
// the working directory, or "." when even that cannot be read.
std::filesystem::path section_file_folder(const State& st) {
    std::error_code ec;
    if (!st.data_file_path.empty()) {
        const std::filesystem::path folder = std::filesystem::absolute(st.data_file_path, ec).parent_path();
        if (!ec && std::filesystem::is_directory(folder, ec)) return folder;
    }
    const auto here = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : here;
}

void write_two_dimensional_file(State& st) {
    auto& dialogs = dialogs_or_silent(st.services.dialogs);
    const auto answer = dialogs.input("ENTER X COORDINATE", "", "0");
    // A cancelled prompt or an empty answer writes nothing and changes nothing.
    if (!answer || answer->empty()) return;
    const double x = lenient_value(*answer);

    auto& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    std::string name;
    const std::filesystem::path folder = section_file_folder(st);
    const FileStatus status = write_section_file(st, x, folder, &name);
    if (status.ok())
        dialogs.message("FILE " + (folder / name).string() + " WAS CREATED", MessageButtons::Ok, MessageIcon::None);
    else dialogs.message(status.message(), MessageButtons::Ok, MessageIcon::Critical);
    // The busy pointer is shown for the whole write and is restored only after the user has closed
    // the message.
    pointer.restore();
}

}  // namespace vek
