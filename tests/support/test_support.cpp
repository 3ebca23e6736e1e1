/*
 * Implements the shared test helpers: whole-file reads and writes, dropping a summary's fifth
 * line, and three scope guards (a temporary folder, the current folder, a file size limit), each
 * undoing in its destructor what its constructor set. A static initializer also installs
 * fail_on_unmet_dialog_script as the dialog script failure handler.
 */
#include "support/test_support.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/scripted_dialogs.h"

namespace vek::test {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string summary_without_date(const std::string& text) {
    std::string out;
    int line = 0;
    // Only lines ending in '\n' are copied, so a last line without one is dropped; line counts
    // from 0, so 4 is the fifth line.
    for (std::size_t from = 0, at; (at = text.find('\n', from)) != std::string::npos; from = at + 1, ++line)
        if (line != 4) out += text.substr(from, at + 1 - from);
    return out;
}

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vek-test-XXXXXX").string();
    // mkdtemp writes the folder's name over the six X's in place, which is why pattern is kept
    // afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

void fail_on_unmet_dialog_script(const std::string& report) { ADD_FAILURE() << "dialog script not met:\n" << report; }

namespace {
[[maybe_unused]] const bool dialog_scripts_fail_tests = [] {
    set_dialog_script_failure_handler(fail_on_unmet_dialog_script);
    return true;
}();
}  // namespace

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
    struct rlimit saved {};
    // When the limit cannot be read, read_ stays false and the destructor puts nothing back.
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) return;
    read_ = true;
    saved_current_ = saved.rlim_cur;
    saved_maximum_ = saved.rlim_max;
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the destructor can raise the soft
    // one again.
    small.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (!read_) return;
    struct rlimit saved {};
    saved.rlim_cur = static_cast<rlim_t>(saved_current_);
    saved.rlim_max = static_cast<rlim_t>(saved_maximum_);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler_);
}

}  // namespace vek::test
