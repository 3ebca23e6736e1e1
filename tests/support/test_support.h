#pragma once
// Small helpers shared by the test programs.
#include <filesystem>
#include <string>

namespace vek::test {

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// A search summary file's text without its line of the date (the fifth), to
// compare files written on different days.
std::string summary_without_date(const std::string& text);

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The current folder of the process set to `folder` for the length of a scope,
// then put back.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path saved_;
};

// The size a file of this process may grow to, limited for the length of a
// scope: a write past it fails as on a full disk (SIGXFSZ is ignored meanwhile).
// ok() is false when the limit could not be read or set.
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
    bool read_ = false;
    unsigned long long saved_current_ = 0;
    unsigned long long saved_maximum_ = 0;
    void (*saved_handler_)(int) = nullptr;
};

// Fails the running test with the report of a dialog script that was not met
// (installed for every test program that links this support library).
void fail_on_unmet_dialog_script(const std::string& report);

}  // namespace vek::test
