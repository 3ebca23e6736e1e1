#include "platform/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vek {
namespace fs = std::filesystem;

namespace {

std::string quoted(const fs::path& p) {
    std::string s(1, '"');
    s += p.string();
    s += '"';
    return s;
}

// The error a failed system call on `path` stands for.
FileError file_error(int err, const fs::path& path, const char* action) {
    using namespace error_number;
    std::string where(action);
    where += ' ';
    where += quoted(path);
    switch (err) {
    case ENOENT: {
        std::error_code ec;
        const fs::path parent = path.parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return FileError(kPathNotFound, "Path not found: cannot " + where);
        return FileError(kFileNotFound, "File not found: cannot " + where);
    }
    case ENOTDIR: return FileError(kPathNotFound, "Path not found: cannot " + where);
    case EACCES:
    case EPERM:
    case EROFS: return FileError(kPermissionDenied, "Permission denied: cannot " + where);
    case ENOSPC:
    case EFBIG:  // beyond the size a file may have here: no room for it either
#ifdef EDQUOT
    case EDQUOT:
#endif
        return FileError(kDiskFull, "Disk full: cannot " + where);
    case EISDIR: return FileError(kPathFileAccess, "Path/File access error: cannot " + where + ", it is a folder");
    case ENAMETOOLONG:
        return FileError(kBadFileName, "Bad file name or number: cannot " + where + ", the name is too long");
    default: return FileError(kDeviceIo, "Device I/O error: cannot " + where + " (" + std::strerror(err) + ")");
    }
}

FileError empty_path_error(const char* action) {
    return FileError(error_number::kPathFileAccess,
                     std::string("Path/File access error: cannot ") + action + " a file without a name");
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Whether `link` is an entry of a folder of open descriptors (/proc/PID/fd,
// /proc/PID/task/TID/fd, /dev/fd and /dev/stdout lead there): -1 when it is
// not, otherwise the descriptor's number when it is one of this process's
// and -2 when it is another program's.
int descriptor_link(const fs::path& link) {
    std::error_code ec;
    const fs::path parent = fs::canonical(link.parent_path().empty() ? fs::path(".") : link.parent_path(), ec);
    if (ec || parent.filename() != "fd") return -1;
    std::vector<std::string> parts;
    for (const fs::path& p : parent) parts.push_back(p.string());
    // "/", "proc", PID, ["task", TID,] "fd"
    const bool proc = parts.size() >= 4 && parts[0] == "/" && parts[1] == "proc";
    const bool digits = [&] {
        for (std::size_t i = 2; i + 1 < parts.size(); ++i) {
            if (parts[i] == "task" && i == 3) continue;
            if (parts[i].empty() || parts[i].find_first_not_of("0123456789") != std::string::npos) return false;
        }
        return true;
    }();
    if (!proc || !digits || (parts.size() != 4 && !(parts.size() == 6 && parts[3] == "task"))) return -1;
    const std::string name = link.filename().string();
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return -2;
    if (parts[2] != std::to_string(::getpid())) return -2;
    return std::stoi(name);
}

// Where a save goes: the file a chain of symbolic links ends at (the path
// itself when it is no link), or an open descriptor of this process that a
// link of the chain names.
struct SaveTarget {
    fs::path path;
    int descriptor = -1;
};

// A relative link is taken from the folder of the link.
SaveTarget follow_links(const fs::path& path, const fs::path& shown) {
    fs::path at = path;
    for (int n = 0; n < 40; ++n) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return {at};
        const int fd = descriptor_link(at);
        if (fd >= 0) return {at, fd};
        if (fd == -2)
            throw FileError(error_number::kPathFileAccess, "Path/File access error: cannot write " + quoted(shown) +
                                                               ", it is another program's open file");
        fs::path next = fs::read_symlink(at, ec);
        if (ec) throw file_error(ec.value(), shown, "write");
        if (next.is_relative()) next = at.parent_path() / next;
        at = next;
    }
    throw file_error(ELOOP, shown, "write");
}

// Writes a whole save to what is no plain file: an open descriptor of this
// process (the standard output named as /dev/stdout), a device or a named
// pipe. The bytes go as to a stream, where the stream stands; nothing is
// created, renamed or cut short.
// A pipe whose reader has gone fails the write (EPIPE) instead of ending the
// program with SIGPIPE: the signal is held back in this thread while it
// writes, and one it raised is taken away before it is let through again.
bool write_all_to_stream(int fd, std::string_view bytes) {
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    const bool written = write_all(fd, bytes);
    const int err = errno;
    if (!written && err == EPIPE && !was_pending) {
        const timespec now{0, 0};
        while (::sigtimedwait(&pipe_signal, nullptr, &now) < 0 && errno == EINTR) {}
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = err;
    return written;
}

void write_stream(int fd, std::string_view bytes, const fs::path& shown) {
    if (!write_all_to_stream(fd, bytes)) throw file_error(errno, shown, "write");
}

void write_to_device(const fs::path& device, std::string_view bytes, const fs::path& shown) {
    // Not blocking while it opens: a pipe nobody reads from is refused at once
    // instead of waiting for ever.
    const int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO)
            throw FileError(error_number::kDeviceIo,
                            "Device I/O error: cannot write " + quoted(shown) + ", no program reads from it");
        throw file_error(errno, shown, "write");
    }
    // What was opened is what was looked at: a plain file put in its place
    // meanwhile is not written over from its start.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        throw FileError(error_number::kPathFileAccess,
                        "Path/File access error: cannot write " + quoted(shown) + ", it was replaced as it was opened");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!write_all_to_stream(fd, bytes)) {
        const int err = errno;
        ::close(fd);
        throw file_error(err, shown, "write");
    }
    if (::close(fd) != 0 && errno != EINTR) throw file_error(errno, shown, "write");
}

// Removes what an earlier save of the same file that never finished left:
// plain files named `prefix` and six letters or digits.
void remove_leftovers(const fs::path& folder, const std::string& prefix) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return;
    for (const fs::directory_entry& e : it) {
        const std::string name = e.path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool tail = true;
        for (std::size_t i = prefix.size(); i < name.size() && tail; ++i)
            tail = (name[i] >= '0' && name[i] <= '9') || (name[i] >= 'a' && name[i] <= 'z') ||
                   (name[i] >= 'A' && name[i] <= 'Z');
        if (!tail) continue;
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) (void)::unlink(e.path().c_str());
    }
}

mode_t new_file_mode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

// ---- whole files ------------------------------------------------------------

std::string read_text_file(const fs::path& path) {
    if (path.empty()) throw empty_path_error("open");
    // Only plain files are read: a device or a pipe named as a file (for instance
    // as a surface's grid file) would block the program or never end.
    struct stat before {};
    if (::stat(path.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
        if (S_ISDIR(before.st_mode)) throw file_error(EISDIR, path, "open");
        throw FileError(error_number::kPathFileAccess,
                        "Path/File access error: cannot open " + quoted(path) + ", it is not a file");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw file_error(errno, path, "open");
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw file_error(EISDIR, path, "open");
    }
    std::string content;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            throw file_error(err, path, "read");
        }
        if (n == 0) break;
        content.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

std::string safe_save_temp_prefix(const std::string& file_name, std::size_t name_max) {
    static constexpr const char* kMark = ".vek-save.";
    const std::size_t mark = std::strlen(kMark);
    std::string prefix(1, '.');
    if (1 + file_name.size() + mark + 6 <= name_max) {
        prefix += file_name;
        prefix += kMark;
        return prefix;
    }
    // FNV-1a of the whole name: leftovers of other long names with the same
    // start are not taken for this one's.
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : file_name) {
        h ^= c;
        h *= 16777619u;
    }
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(h));
    const std::size_t fixed = 1 + 1 + 8 + mark + 6;
    const std::size_t keep = name_max > fixed ? std::min(file_name.size(), name_max - fixed) : 0;
    prefix.append(file_name, 0, keep);
    prefix += '~';
    prefix += hex;
    prefix += kMark;
    return prefix;
}

void save_text_file(const fs::path& path, std::string_view content) {
    SafeFileWriter w(path);
    w.write(content);
    w.commit();
}

SafeFileWriter::SafeFileWriter(fs::path target) : target_(std::move(target)) {}

SafeFileWriter::~SafeFileWriter() = default;  // nothing is on disk before commit()

void SafeFileWriter::commit() {
    if (committed_) return;
    if (target_.empty()) throw empty_path_error("write");

    // Write through a link to the file it names, so the link stays a link; a
    // link into a folder that is not there is refused, not replaced by a file.
    const SaveTarget to = follow_links(target_, target_);
    if (to.descriptor >= 0) {
        write_stream(to.descriptor, content_, target_);
        committed_ = true;
        return;
    }
    const fs::path& target = to.path;
    if (target != target_) {
        const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        struct stat pst {};
        if (::stat(parent.c_str(), &pst) != 0 || !S_ISDIR(pst.st_mode))
            throw FileError(error_number::kPathNotFound, "Path not found: cannot write " + quoted(target_) +
                                                             ", the folder of the file it links to is missing");
    }

    struct stat st {};
    mode_t mode = 0;
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    if (replacing) {
        if (S_ISDIR(st.st_mode)) throw file_error(EISDIR, target_, "write");
        // A device or a named pipe is written as a stream and stays what it
        // is; anything else that is no plain file is refused.
        if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) {
            write_to_device(target, content_, target_);
            committed_ = true;
            return;
        }
        if (!S_ISREG(st.st_mode))
            throw FileError(error_number::kPathFileAccess,
                            "Path/File access error: cannot write " + quoted(target_) + ", it is not a file");
        // A file that may not be written stays as it is, although the folder
        // would let a new file take its place. A file without any write
        // permission is read-only for every user, the superuser too.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) throw file_error(EACCES, target_, "write");
        mode = st.st_mode & 07777;
    } else {
        mode = new_file_mode();
    }

    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    long name_max = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (name_max <= 0) name_max = 255;
    const std::string prefix = safe_save_temp_prefix(target.filename().string(), static_cast<std::size_t>(name_max));
    remove_leftovers(folder, prefix);
    std::string tmpl = (folder / (prefix + "XXXXXX")).string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) throw file_error(errno, target_, "write");
    const fs::path temp = tmpl;

    auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return file_error(err, target_, "write");
    };
    if (!write_all(fd, content_)) throw fail(errno);
    if (replacing && (st.st_uid != ::geteuid() || st.st_gid != ::getegid())) {
        // The new file keeps the owner of the one it replaces where we may give
        // it (as the superuser may); otherwise it is ours, as any file we write.
        (void)::fchown(fd, st.st_uid, st.st_gid);
    }
    if (::fchmod(fd, mode) != 0) {
        // Not every file system keeps modes; the content is what matters.
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) throw fail(errno);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw file_error(err, target_, "write");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw file_error(err, target_, "write");
    }
    // Make the rename itself durable; a folder that cannot be synced still
    // holds the complete new file.
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    committed_ = true;
}

// ---- print-zone writer -----------------------------------------------------------

namespace {
// Columns a text takes: one per character (UTF-8 continuation bytes take none).
int text_columns(std::string_view s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

TextWriter& TextWriter::num(float value) {
    return text(form_ == NumberForm::ReadBack ? exact_number_text(value) : number_text(value)).text(" ");
}
TextWriter& TextWriter::num(double value) {
    return text(form_ == NumberForm::ReadBack ? exact_number_text(value) : number_text(value)).text(" ");
}
TextWriter& TextWriter::quoted(std::string_view s) { return text("\"").text(s).text("\""); }

TextWriter& TextWriter::text(std::string_view s) {
    out_.append(s);
    column_ += text_columns(s);
    return *this;
}

TextWriter& TextWriter::comma() {
    const int zone = (column_ - 1) / kZoneWidth;
    const int next = (zone + 1) * kZoneWidth + 1;
    out_.append(static_cast<std::size_t>(next - column_), ' ');
    column_ = next;
    return *this;
}

TextWriter& TextWriter::end_line() {
    out_ += "\r\n";
    column_ = 1;
    return *this;
}

// ---- item reader -------------------------------------------------------------------

TextReader::TextReader(std::string content, std::string source)
    : data_(std::move(content)), source_(std::move(source)) {}

TextReader TextReader::open(const fs::path& path) { return TextReader(read_text_file(path), path.filename().string()); }

void TextReader::skip_blanks() {
    while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
}

bool TextReader::at_line_end() const { return pos_ < data_.size() && (data_[pos_] == '\r' || data_[pos_] == '\n'); }

void TextReader::consume_line_end() {
    if (pos_ >= data_.size()) return;
    if (data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        ++line_;
    } else if (data_[pos_] == '\n') {
        ++pos_;
        ++line_;
    }
}

void TextReader::finish_item() {
    skip_blanks();
    if (pos_ >= data_.size()) return;
    if (data_[pos_] == ',') ++pos_;
    else if (at_line_end()) consume_line_end();
}

void TextReader::fail(int number, const std::string& detail) const {
    std::string where = " on line " + std::to_string(line_);
    if (!source_.empty()) where += " of " + source_;
    std::string description;
    switch (number) {
    case error_number::kInputPastEnd: description = "Input past end of file"; break;
    case error_number::kTypeMismatch: description = "Type mismatch"; break;
    case error_number::kOverflow: description = "Overflow"; break;
    default: description = "File format error"; break;
    }
    // detail: "expected X" [", found ..."]; the place goes after "expected X".
    const auto comma = detail.find(", found");
    std::string text =
        description + ": " +
        (comma == std::string::npos ? detail + where : detail.substr(0, comma) + where + detail.substr(comma));
    throw FileFormatError(number, text, line_);
}

namespace {
std::string label(std::string_view what, const char* fallback) {
    return what.empty() ? std::string(fallback) : std::string(what);
}
std::string shown(std::string_view token) {
    constexpr std::size_t kMax = 40;
    std::string s(token.substr(0, kMax));
    if (token.size() > kMax) s += "...";
    return "\"" + s + "\"";
}
}  // namespace

std::string_view TextReader::number_item(std::string_view what) {
    for (;;) {
        skip_blanks();
        if (!at_line_end()) break;
        consume_line_end();
    }
    if (pos_ >= data_.size()) fail(error_number::kInputPastEnd, "expected " + label(what, "a number"));
    const std::size_t start = pos_;
    while (pos_ < data_.size()) {
        const char c = data_[pos_];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') break;
        ++pos_;
    }
    const std::string_view token(data_.data() + start, pos_ - start);
    if (token.empty()) fail(error_number::kTypeMismatch, "expected " + label(what, "a number") + ", found a comma");
    if (number_prefix_length(token) != token.size())
        fail(error_number::kTypeMismatch, "expected " + label(what, "a number") + ", found " + shown(token));
    return token;
}

float TextReader::read_float(std::string_view what) {
    const auto token = number_item(what);
    const auto v = strict_float(token);
    if (!v)
        fail(error_number::kOverflow,
             "expected " + label(what, "a number") + " within the 4-byte range, found " + shown(token));
    finish_item();
    return *v;
}

double TextReader::read_double(std::string_view what) {
    const auto token = number_item(what);
    const auto v = strict_value(token);
    if (!v)
        fail(error_number::kOverflow,
             "expected " + label(what, "a number") + " within the 8-byte range, found " + shown(token));
    finish_item();
    return *v;
}

std::int16_t TextReader::read_int16(std::string_view what) {
    const auto token = number_item(what);
    const auto v = strict_int16(token);
    if (!v)
        fail(error_number::kOverflow,
             "expected " + label(what, "a whole number") + " from -32768 to 32767, found " + shown(token));
    finish_item();
    return *v;
}

std::int32_t TextReader::read_int32(std::string_view what) {
    const auto token = number_item(what);
    const auto d = strict_value(token);
    const auto v = d ? round_to_int32(*d) : std::nullopt;
    if (!v)
        fail(error_number::kOverflow,
             "expected " + label(what, "a whole number") + " from -2147483648 to 2147483647, found " + shown(token));
    finish_item();
    return *v;
}

std::string TextReader::read_text(std::string_view what) {
    skip_blanks();
    if (pos_ >= data_.size()) fail(error_number::kInputPastEnd, "expected " + label(what, "a text"));
    if (at_line_end()) {  // an empty item
        consume_line_end();
        return {};
    }
    std::string item;
    if (data_[pos_] == '"') {
        // Read whole up to the closing quotation mark (or the line end when there
        // is none), then drop whatever stands before the next comma or line end.
        ++pos_;
        const std::size_t start = pos_;
        while (pos_ < data_.size() && data_[pos_] != '"' && data_[pos_] != '\r' && data_[pos_] != '\n') ++pos_;
        item.assign(data_, start, pos_ - start);
        if (pos_ < data_.size() && data_[pos_] == '"') ++pos_;
        while (pos_ < data_.size() && data_[pos_] != ',' && !at_line_end()) ++pos_;
    } else {
        const std::size_t start = pos_;
        while (pos_ < data_.size() && data_[pos_] != ',' && !at_line_end()) ++pos_;
        std::size_t end = pos_;
        while (end > start && (data_[end - 1] == ' ' || data_[end - 1] == '\t')) --end;
        item.assign(data_, start, end - start);
    }
    finish_item();
    return item;
}

std::string TextReader::read_item(std::string_view what) {
    skip_blanks();
    if (pos_ >= data_.size()) fail(error_number::kInputPastEnd, "expected " + label(what, "an item"));
    if (at_line_end()) {
        consume_line_end();
        return {};
    }
    const std::size_t start = pos_;
    while (pos_ < data_.size()) {
        const char c = data_[pos_];
        if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') break;
        ++pos_;
    }
    std::string item(data_, start, pos_ - start);
    finish_item();
    return item;
}

std::string TextReader::read_line(std::string_view what) {
    if (pos_ >= data_.size()) fail(error_number::kInputPastEnd, "expected " + label(what, "a line"));
    const std::size_t start = pos_;
    while (pos_ < data_.size() && !at_line_end()) ++pos_;
    std::string line(data_, start, pos_ - start);
    consume_line_end();
    return line;
}

}  // namespace vek
