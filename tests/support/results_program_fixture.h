#pragma once
// The program as a user solves in it, with what the tests of the results need
// to look at them as the user does: the dialogs answered as a user going on
// answers them, the windows that show a result, the report saved and
// previewed, and the project's own factor of safety: vek-solve on a copy saved
// with File > Save As at that moment.
#include <QApplication>
#include <QRadioButton>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/command_line.h"
#include "model/project_revision.h"
#include "model/window_names.h"
#include "params/ui/vek_ellipsoid.h"
#include "platform/dialogs.h"
#include "platform/recording_canvas.h"
#include "search/search_progress.h"
#include "search/ui/vek_searchinfo.h"
#include "search/ui/vek_searchsummary.h"
#include "shell/report_pages.h"
#include "shell/ui/vek_errors.h"
#include "shell/ui/vek_prntpreview.h"
#include "shell/ui/vek_reportmess.h"
#include "shell/ui/vek_solprintout.h"
#include "support/command_project.h"
#include "support/solving_program_fixture.h"
#include "support/test_support.h"

#ifdef VEK_EXAMPLES
namespace vek::test {

// The dialogs as a user going on answers them: No to saving changes (or what
// `save_answer` says) and to balancing the lateral forces, Yes to any other
// question; the file named in `open_path` and `save_path` (none: the dialog
// cancelled); an input box answered from `inputs`. Every message is kept, and
// `on_message` sees it as it is asked.
class UserDialogs final : public DialogService {
public:
    MessageAnswer message(const std::string& text, MessageButtons buttons, MessageIcon, const std::string&,
                          std::optional<MessageAnswer>) override {
        texts.push_back(text);
        if (on_message) on_message(text);
        if (text.find("Do you want to save changes") != std::string::npos) return save_answer;
        if (text.find("BALANCE LATERAL FORCES") != std::string::npos) return MessageAnswer::No;
        if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) return MessageAnswer::Yes;
        return MessageAnswer::Ok;
    }
    std::optional<std::string> input(const std::string&, const std::string&, const std::string&) override {
        if (inputs.empty()) return std::nullopt;
        const std::string answer = inputs.front();
        inputs.erase(inputs.begin());
        return answer;
    }
    std::optional<std::string> open_file(const FileDialogRequest&) override {
        ++files_asked;
        return open_path;
    }
    std::optional<std::string> save_file(const FileDialogRequest&) override { return save_path; }
    bool choose_printer() override { return false; }
    void help(int) override {}
    void beep() override {}

    bool said(const std::string& part) const {
        for (const std::string& t : texts)
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    MessageAnswer save_answer = MessageAnswer::No;
    std::optional<std::string> open_path, save_path;
    std::vector<std::string> inputs;
    std::vector<std::string> texts;
    int files_asked = 0;
    std::function<void(const std::string&)> on_message;
};

// Every place the shown solution's factor of safety stands: the solution
// picture with its result panel, the acceptability indices, the warning list,
// the report preview.
inline bool solution_on_show(WindowRegistry& registry, ProgramViews& views) {
    auto* indices = registry.find<vek_solprintout>();
    return views.window_visible(ViewWindow::PicSol) || (indices && indices->isVisible()) ||
           registry.find<vek_errors>() || registry.find<vek_prntpreview>();
}

// Every place the last search's factors of safety stand: the progress window
// with Tentative Critical Surface, the summary, the isometry of the critical
// surface, the search picture of the result.
inline bool search_on_show(WindowRegistry& registry, ProgramViews& views) {
    const std::string picture = views.window_caption(ViewWindow::PicSer);
    return registry.find<vek_searchinfo>() || registry.find<vek_searchsummary>() ||
           views.window_loaded(ViewWindow::Plot) ||
           (views.window_loaded(ViewWindow::PicSer) &&
            (picture == kGridSearchResultCaption || picture == kAutoSearchResultCaption));
}

class ResultsProgramFixture : public ExamplesProgramFixture {
protected:
    void SetUp() override {
        ExamplesProgramFixture::SetUp();
        st->services.dialogs = &user;
    }
    void TearDown() override {
        st->services.dialogs = &dialogs;
        ExamplesProgramFixture::TearDown();
    }

    // File > Open of an example (the project in memory not saved).
    void open_project(const std::string& example) {
        user.open_path = (kExamples / example).string();
        ASSERT_TRUE(main->click("File_open"));
        settle();
        ASSERT_EQ(st->data_set_loaded, kTrue);
    }
    // Surface > Ellipsoid > Single Ellipsoidal Surface, Continue with the
    // values the project holds.
    void continue_single_ellipsoid() {
        ASSERT_TRUE(main->click("Edit_Sliding_surface_ellipsoid"));
        settle();
        auto* e = registry.find<vek_ellipsoid>();
        ASSERT_TRUE(e);
        click_menu(e, vek_ellipsoid::kContinue);
        ASSERT_FALSE(registry.find<vek_ellipsoid>());
    }

    bool solution_on_show() { return test::solution_on_show(registry, *views); }
    bool search_on_show() { return test::search_on_show(registry, *views); }

    // Results > Save Report in .txt File...: the text written.
    std::string saved_report() {
        const std::filesystem::path file = dir / ("report" + std::to_string(++files_) + ".txt");
        user.save_path = file.string();
        EXPECT_TRUE(main->click("save_report"));
        settle();
        user.save_path.reset();
        return read_file(file);
    }
    // The rest of the report's line that starts with `label` ("" when none);
    // the text file puts a comma between a label and its value.
    static std::string report_value(const std::string& report, const std::string& label) {
        const auto at = report.find("\n" + label);
        if (at == std::string::npos && report.rfind(label, 0) != 0) return {};
        const std::size_t from = at == std::string::npos ? label.size() : at + 1 + label.size();
        std::string value = report.substr(from, report.find('\n', from) - from);
        while (!value.empty() && (value.front() == ',' || value.front() == ' ')) value.erase(0, 1);
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        return value;
    }
    // The texts page 1 of the report preview draws: Results > Preview Report,
    // its first graphic, Continue; the page drawn as the preview draws it.
    std::vector<std::string> preview_texts() {
        EXPECT_TRUE(main->click("preview_report"));
        settle();
        auto* chooser = registry.find<vek_reportmess>();
        EXPECT_TRUE(chooser);
        if (!chooser) return {};
        chooser->findChild<QPushButton*>("Command1")->click();
        settle();
        EXPECT_TRUE(registry.find<vek_prntpreview>());
        RecordingCanvas page(850, 1100, 100);
        st->report_page = 1;
        printrep(*st, page, kReportOnPreview);
        std::vector<std::string> texts;
        for (const CanvasRecord& r : page.records())
            if (r.op == CanvasOp::Text) texts.push_back(r.text);
        return texts;
    }
    // The text the preview draws right after `label`.
    static std::string after(const std::vector<std::string>& texts, const std::string& label) {
        for (std::size_t k = 0; k + 1 < texts.size(); ++k)
            if (texts[k] == label) return texts[k + 1];
        return {};
    }

    // The project's own factor of safety now: File > Save As a copy, and
    // vek-solve on that copy by `method` ("bishop", ...); its values by name.
    // `surface` is vek-solve's --surface ("" its default, the stored ellipsoid).
    std::map<std::string, std::string> vek_solve_on_a_copy(const char* method, const char* surface = "") {
        const std::filesystem::path copy = dir / ("copy" + std::to_string(++files_) + ".VEK");
        user.save_path = copy.string();
        EXPECT_TRUE(main->click("File_save_as"));
        settle();
        user.save_path.reset();
        EXPECT_TRUE(std::filesystem::exists(copy));
        std::vector<std::string> args{copy.string(), "--method", method};
        if (*surface) args.insert(args.end(), {"--surface", surface});
        const ToolRun r = run_tool(run_solve_command, "vek-solve", args);
        return r.values;
    }

    UserDialogs user;
    int files_ = 0;
};

}  // namespace vek::test
#endif
