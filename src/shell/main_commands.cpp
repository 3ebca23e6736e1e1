#include "shell/main_commands.h"

#include <algorithm>

#include "shell/file_commands.h"
#include "model/main_window_port.h"
#include "model/reset.h"
#include "model/state.h"
#include "platform/canvas.h"
#include "platform/dialogs.h"
#include "platform/numtext.h"
#include "render/view_port.h"

namespace vek {

int method_of_caption(const std::string& caption) {
    if (caption == kMethodBishop) return 1;
    if (caption == kMethodJanbu) return 2;
    if (caption == kMethodSpencer) return 3;
    if (caption == kMethodMorgensternPrice) return 4;
    return 0;
}

bool refuse_while_running(State& st) {
    const char* why = st.search_running != kFalse     ? kRefusedWhileSearching
                      : st.solution_running != kFalse ? kRefusedWhileRunning
                                                      : nullptr;
    if (!why) return false;
    dialogs_or_silent(st.services.dialogs).message(why, MessageButtons::Ok, MessageIcon::Exclamation);
    return true;
}

std::filesystem::path start_up(State& st, const std::filesystem::path& config) {
    std::error_code ec;
    std::filesystem::path whole = std::filesystem::absolute(config, ec);
    if (ec) whole = config;
    main_window_or_silent(st.services.main_window).set_data_menus_enabled(false);
    st.analysis_method = 1;
    st.section_fill_style = 0;
    (void)read_config_file(st, whole);  // a missing or damaged file is not reported
    set_default_data(st);
    if (st.recent_file_count != 0) update_recent_files(st);
    return whole;
}

bool new_data_set(State& st) {
    if (!ask_to_save_changes(st)) return false;
    st.config_text.clear();
    st.pending_action = 2;
    st.data_file_path.clear();
    clear_data_set(st);
    auto& window = main_window_or_silent(st.services.main_window);
    window.unload_other_windows(true);
    // The drawing window kept shows nothing of the project that is gone.
    ViewPort& views = views_or_silent(st.services.views);
    for (const ViewWindow w : {ViewWindow::Pic, ViewWindow::Pic3, ViewWindow::PicXray, ViewWindow::PicSol,
                               ViewWindow::PicSer, ViewWindow::Plot}) {
        if (!views.window_loaded(w)) continue;
        if (Canvas* canvas = views.canvas(w)) canvas->clear();
        views.set_window_caption(w, "");
    }
    window.set_caption(data_file_caption(st));
    return true;
}

bool query_exit(State& st, const std::filesystem::path& config) {
    auto& dialogs = dialogs_or_silent(st.services.dialogs);
    if (st.search_info_loaded != kFalse) {
        views_or_silent(st.services.views).unload_window("vek_searchinfo");
        st.search_info_loaded = kFalse;
    }
    const std::string failure = write_config_file(st, config);
    if (!failure.empty()) dialogs.message(failure, MessageButtons::Ok, MessageIcon::Exclamation);

    if (st.data_set_loaded != kFalse) return ask_to_save_changes(st);
    return dialogs.message(kExitQuestion, MessageButtons::OkCancel) == MessageAnswer::Ok;
}

int surface_item_count(const State& st) {
    const int m = st.sliding_surface_defined != kFalse ? st.surface_count : st.surface_count - 1;
    return std::max(0, m - 1);
}

std::string surface_item_caption(const State& st, int j) {
    std::string caption = "Layer" + number_text(j);
    if (j == st.layer_count) caption = "Ground Surface";
    if (j > st.layer_count) caption = "Piezo Surface" + number_text(j - st.layer_count);
    if (j == st.surface_count) caption = "Sliding Surface";
    return caption;
}

const char* program_version() { return VEK_VERSION; }

std::string about_text() { return std::string(19, ' ') + "Version 1, compiled from BREVA-W " + program_version(); }

}  // namespace vek
