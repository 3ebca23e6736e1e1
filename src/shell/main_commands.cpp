/*
 * Carries out the main window's start-up, File > New and the exit query, maps method captions to
 * analysis codes, and builds the Graphics menu's surface captions and the About text. Every
 * window, view and dialog is reached through State's services with an _or_silent accessor. The
 * exit query writes the configuration file before it asks anything, and the save question comes
 * from the file commands.
 */
#include "shell/main_commands.h"

#include <algorithm>

#include "model/main_window_port.h"
#include "model/project_codes.h"
#include "model/reset.h"
#include "model/state.h"
#include "model/view_codes.h"
#include "model/window_names.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/section_window.h"
#include "render/setup_marks.h"
#include "render/view_port.h"
#include "shell/file_commands.h"
#include "shell/solution_window.h"

namespace vek {

// Captions are compared exactly, trailing blanks included, so a caption trimmed of its blanks
// gives 0.
int method_of_caption(const std::string& caption) {
    if (caption == kMethodBishop) return kAnalysisBishop;
    if (caption == kMethodJanbu) return kAnalysisJanbu;
    if (caption == kMethodSpencer) return kAnalysisSpencer;
    if (caption == kMethodMorgensternPrice) return kAnalysisMorgensternPrice;
    return 0;
}

std::filesystem::path start_up(State& st, const std::filesystem::path& config) {
    std::error_code ec;
    // The path is made absolute at once because the file is written back at exit, after the
    // current folder may have moved; if absolute() fails, the path is kept as given.
    std::filesystem::path whole = std::filesystem::absolute(config, ec);
    if (ec) whole = config;
    main_window_or_silent(st.services.main_window).set_data_menus_enabled(false);
    st.analysis_method = kAnalysisBishop;
    st.section_fill_style = 0;
    (void)read_config_file(st, whole);  // a missing or damaged file is not reported
    set_default_data(st);
    // The items are captioned only when the configuration listed recent files; otherwise they keep
    // their captions from the menu table.
    if (st.recent_file_count != 0) update_recent_files(st);
    return whole;
}

bool new_data_set(State& st) {
    // Only No, or Yes with a completed save, lets New go on; otherwise it returns before any state
    // changes.
    if (!ask_to_save_changes(st)) return false;
    st.config_text.clear();
    st.pending_action = kPendingNewDataSet;
    st.data_file_path.clear();
    clear_data_set(st);
    auto& window = main_window_or_silent(st.services.main_window);
    // Until the new project's control parameters are continued there is no
    // data set: nothing that needs one is offered (a surface set up over the
    // placeholder grid), and nothing of it is asked to be saved.
    st.data_set_loaded = kFalse;
    window.set_data_menus_enabled(false);
    window.unload_other_windows(true);
    // The drawing window kept shows nothing of the project that is gone.
    ViewPort& views = views_or_silent(st.services.views);
    for (const ViewWindow w : {ViewWindow::Pic, ViewWindow::Pic3, ViewWindow::PicXray, ViewWindow::PicSol,
                               ViewWindow::PicSer, ViewWindow::Plot}) {
        if (!views.window_loaded(w)) continue;
        if (Canvas* canvas = views.canvas(w)) canvas->clear();
        views.set_window_caption(w, "");
    }
    // Nor do its read-outs or the set-up marks over the search picture.
    struct Readout {
        ViewWindow window;
        const char* control;
        const char* text;
    };
    // The two search-picture readouts go back to their bare labels, while the others are emptied.
    static constexpr Readout kReadouts[] = {
        {ViewWindow::Pic, kPicReadoutAcross, ""}, {ViewWindow::Pic, kPicReadoutZ, ""},
        {ViewWindow::PicSol, kReadoutX, ""},      {ViewWindow::PicSol, kReadoutY, ""},
        {ViewWindow::PicSer, "Label3", " Y = "},  {ViewWindow::PicSer, "Label4", " Z = "},
    };
    for (const Readout& r : kReadouts)
        if (views.window_loaded(r.window)) views.set_control_text(r.window, r.control, r.text);
    // The set-up marks are hidden only while PicSer is loaded.
    if (views.window_loaded(ViewWindow::PicSer))
        if (SetupMarks* marks = views.setup_marks()) marks->hide_all();
    // data_file_path was cleared above, so the caption ends right after "File ".
    window.set_caption(data_file_caption(st));
    return true;
}

MessageAnswer ask_exit_question(State& st) {
    // With a data set loaded, this is the Yes/No/Cancel save question; otherwise it is an
    // OK/Cancel exit question.
    if (st.data_set_loaded != kFalse) return ask_save_question(st);
    return dialogs_or_silent(st.services.dialogs).message(kExitQuestion, MessageButtons::OkCancel);
}

// Yes only means a save will be tried; whether it succeeds is decided later, in
// act_on_save_answer.
bool exit_answer_goes_on(MessageAnswer answer) {
    return answer == MessageAnswer::Ok || answer == MessageAnswer::Yes || answer == MessageAnswer::No;
}

bool query_exit(State& st, const std::filesystem::path& config, std::optional<MessageAnswer> answered) {
    auto& dialogs = dialogs_or_silent(st.services.dialogs);
    if (st.search_info_loaded != kFalse) {
        views_or_silent(st.services.views).unload_window(window_names::kSearchInfo);
        st.search_info_loaded = kFalse;
    }
    // The configuration is written before any question, so it is saved even when the exit is then
    // cancelled; an empty string means it was written.
    const std::string failure = write_config_file(st, config);
    if (!failure.empty()) dialogs.message(failure, MessageButtons::Ok, MessageIcon::Exclamation);

    const MessageAnswer answer = answered ? *answered : ask_exit_question(st);
    // With a data set loaded the answer is acted on, and Yes saves. Otherwise only Ok ends the
    // program, including an answer given beforehand.
    if (st.data_set_loaded != kFalse) return act_on_save_answer(st, answer);
    return answer == MessageAnswer::Ok;
}

int surface_item_count(const State& st) {
    // Example: with surface_count 5 and the sliding surface defined, m = 5 and 4 items. Without
    // it, m = 4 and 3 items. With surface_count 1 and no sliding surface, max clamps -1 to 0.
    const int m = st.sliding_surface_defined != kFalse ? st.surface_count : st.surface_count - 1;
    return std::max(0, m - 1);
}

// Each later test overrides the one before it. With layer_count 3 and surface_count 6: j = 3 gives
// Ground Surface, j = 4 gives Piezo Surface with number_text(1), and j = 6 gives Sliding Surface,
// not a piezometric caption.
std::string surface_item_caption(const State& st, int j) {
    std::string caption = "Layer" + number_text(j);
    if (j == st.layer_count) caption = "Ground Surface";
    if (j > st.layer_count) caption = "Piezo Surface" + number_text(j - st.layer_count);
    if (j == st.surface_count) caption = "Sliding Surface";
    return caption;
}

// VEK_VERSION is a macro supplied by the build.
const char* program_version() { return VEK_VERSION; }

std::string about_text() { return std::string(19, ' ') + "Version 1, compiled from BREVA-W " + program_version(); }

}  // namespace vek
