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

FileStatus write_section_file(State& st, double x, const std::filesystem::path& folder, std::string* file_name) {
    const std::string x_text = number_text(x);
    const std::string name = "Section" + x_text + ".vek";
    if (file_name) *file_name = name;
    return project_file::file_status_of([&] {
        const int row = section_row_for_x(x, st.grid_xmin, st.grid_dx, st.grid_rows);
        TextWriter w;
        write_project_text(st, w, row, " SECTION " + x_text);
        save_text_file(folder / name, w.str());
    });
}

void write_two_dimensional_file(State& st) {
    auto& dialogs = dialogs_or_silent(st.services.dialogs);
    const auto answer = dialogs.input("ENTER X COORDINATE", "", "0");
    if (!answer || answer->empty()) return;
    const double x = lenient_value(*answer);

    auto& pointer = pointer_or_silent(st.services.pointer);
    pointer.show_busy();
    std::string name;
    std::error_code ec;
    auto folder = std::filesystem::current_path(ec);
    const FileStatus status = write_section_file(st, x, ec ? std::filesystem::path(".") : folder, &name);
    if (status.ok())
        dialogs.message("FILE " + name + " WAS CREATED", MessageButtons::Ok, MessageIcon::None);
    else
        dialogs.message(status.message(), MessageButtons::Ok, MessageIcon::Critical);
    pointer.restore();
}

}  // namespace vek
