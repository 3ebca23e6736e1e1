#pragma once
// Sequential text files: the one writer and reader behind every project file,
// configuration file, report, summary and export of the program.
//
// Writing: a line is built item by item. A number item is its number text
// (numtext.h: a blank or "-" for the sign) followed by one blank: in a file
// that is to be read again (NumberForm::ReadBack) its exact number text, which
// reads back as the same value, in a file for people (NumberForm::ForPeople:
// a report, a summary) its number text. A text item is
// written unchanged, without quotes. comma() moves to the next 14-column print
// zone (zones start at columns 1, 15, 29, 43, ...): the next item starts at the
// first zone start after the column the cursor is in, so there is always at
// least one blank between two items and a comma at the start of a line moves
// to column 15. semi() joins the next item directly. end_line() ends the line
// with CR LF.
//
//     TextWriter w(NumberForm::ReadBack);
//     w.num(9.81f).comma().num(2).comma().num(0).end_line();   // " 9.81 " to col 15 ...
//     w.text("PROJECT:").comma().text(title).end_line();
//     save_text_file(path, w.str());                           // safe save
//
// Files are saved safely: the content goes to a temporary file in the target's
// folder, which replaces the target only once it is complete and flushed. When
// anything fails the target is left as it was and a FileError tells why.
//
// Reading: TextReader holds the whole content of a file.
//  - read_line(): all characters up to the line end (a title, a name).
//  - number items (read_float, read_double, read_int16, read_int32): blanks and
//    line ends before the item are skipped; the item ends at a blank, a comma or
//    a line end.
//  - text items (read_text): blanks before the item are skipped (not line ends:
//    a text read at an empty line gives ""); the item ends at a comma or the
//    line end and keeps its inner blanks; an item that begins with a quotation
//    mark is read whole up to the closing quotation mark.
//  - read_item(): one item of any kind as it stands, an empty line giving "".
//  - after an item the blanks that follow it and then one comma or one line end
//    are consumed, so after the last item of a line the next read starts on the
//    next line.
//  A line end is CR LF, a lone LF or a lone CR.
//  Failures throw FileFormatError naming what was expected and the line:
//  the end of the file before an item (number 62, "Input past end of file"),
//  text where a number must stand (13, "Type mismatch"), a number too large for
//  its field (6, "Overflow").
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

#include "platform/numtext.h"

namespace vek {

// A file that cannot be opened, created, written or replaced. number() is the
// classic error number: 75 for an empty path ("Path/File access error"),
// 53 a missing file, 76 a missing folder, 70 no permission, 61 a full disk,
// 57 any other input/output failure. what() names the file and the cause.
class FileError : public RunTimeError {
public:
    using RunTimeError::RunTimeError;
};

// A file whose content is not what its reader expects (truncated, text where a
// number stands, a number out of its range). what() reads like
// "Input past end of file: expected a number on line 13 of proj.vek".
class FileFormatError : public FileError {
public:
    FileFormatError(int number, const std::string& description, int line)
        : FileError(number, description), line_(line) {}
    int line() const { return line_; }  // 1-based line where the reader stood

private:
    int line_;
};

// ---- whole files -----------------------------------------------------------
// Reads the whole file as bytes. Throws FileError (53 missing, 75 empty path,
// 70 no permission, 57 other).
std::string read_text_file(const std::filesystem::path& path);

// Writes content to path through a safe save (see SafeFileWriter). Throws
// FileError; the target is untouched on failure.
void save_text_file(const std::filesystem::path& path, std::string_view content);

// A safe save: collects the content, then commit() writes it to a temporary
// file in the target's folder, flushes it and renames it over the target.
// Destroying the writer without commit() leaves the target as it was.
// The temporary file is named safe_save_temp_prefix(the target's name) and six
// letters or digits; a save that was killed part-way (or lost its power) left
// one such file behind, and the next save of the same file removes it. A
// symbolic link is written through to the file it names (a chain of them too);
// a link whose target's folder is missing is refused ("Path not found").
// What is no plain file is never replaced: a character device or a named pipe
// is written as a stream (a pipe that no program reads from is refused at
// once), and so is a descriptor of this process named through /dev/stdout,
// /dev/fd/N or /proc/self/fd/N, at the place the stream stands; another
// program's descriptor, a block device or a socket is refused.
class SafeFileWriter {
public:
    explicit SafeFileWriter(std::filesystem::path target);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(std::string_view bytes) { content_.append(bytes); }
    // Throws FileError; on failure the target is untouched and no temporary
    // file is left behind. A writer commits at most once.
    void commit();
    const std::filesystem::path& target() const { return target_; }

private:
    std::filesystem::path target_;
    std::string content_;
    bool committed_ = false;
};

// The start of the name of a safe save's temporary file for a file named
// `file_name` in a folder whose names may be `name_max` bytes long: "." +
// the name + ".vek-save."; when that and six more letters would be too long,
// the name is cut short and followed by "~" and eight hexadecimal digits that
// stand for the whole name.
std::string safe_save_temp_prefix(const std::string& file_name, std::size_t name_max = 255);
// ---- print-zone writer ----------------------------------------------------------
// How a writer writes its numbers; every writer says which, so that no file
// meant to be read again is written with the rounded texts of a report.
enum class NumberForm {
    ReadBack,   // exact_number_text: project, section and grid files, section tables
    ForPeople,  // number_text: reports and summaries
};

class TextWriter {
public:
    static constexpr int kZoneWidth = 14;

    explicit TextWriter(NumberForm form) : form_(form) {}

    TextWriter& num(float value);   // number text (of the writer's form) + one blank
    TextWriter& num(double value);  // 15 significant digits for people, up to 17 to read back
    template <IntegerValue T>       // 2-byte integers and every other integer
    TextWriter& num(T value) {
        return text(number_text(value)).text(" ");
    }
    TextWriter& text(std::string_view text);  // as it stands
    // A text item in quotation marks, which read_text takes back whole even
    // when it holds commas. The text must not hold a quotation mark or a line end.
    TextWriter& quoted(std::string_view text);
    TextWriter& comma();                  // to the next print zone
    TextWriter& semi() { return *this; }  // next item follows directly
    TextWriter& end_line();               // CR LF
    TextWriter& line(std::string_view text) { return this->text(text).end_line(); }

    // Column (1-based) where the next character of the current line goes.
    int column() const { return column_; }
    const std::string& str() const { return out_; }
    std::string take() {
        column_ = 1;
        return std::move(out_);
    }
    NumberForm form() const { return form_; }
    // Safe save of everything written so far (see save_text_file).
    void save(const std::filesystem::path& path) const { save_text_file(path, out_); }

private:
    NumberForm form_;
    std::string out_;
    int column_ = 1;
};

// ---- item reader ------------------------------------------------------------------
class TextReader {
public:
    // content: the whole file; source: a name used in error messages (the file
    // name), may be empty.
    explicit TextReader(std::string content, std::string source = {});
    // Reads the file whole (read_text_file) and names errors after its file name.
    static TextReader open(const std::filesystem::path& path);

    // `what` names the field in error messages ("the number of rows"); when
    // empty the messages say "a number", "a text" or "a line".
    std::string read_line(std::string_view what = {});
    std::string read_text(std::string_view what = {});
    float read_float(std::string_view what = {});  // overflow beyond the float range
    double read_double(std::string_view what = {});
    std::int16_t read_int16(std::string_view what = {});  // halves to even, -32768..32767
    std::int32_t read_int32(std::string_view what = {});  // halves to even
    // One item of any kind, as it stands, for items that are read and
    // discarded: blanks before it are skipped but not line ends, it ends at a
    // blank, a comma or a line end, and an empty line gives an empty item (the
    // blank line after each row of a grid file).
    std::string read_item(std::string_view what = {});

    // True when no character is left (a final line end has been consumed).
    bool at_end() const { return pos_ >= data_.size(); }
    // 1-based line the next read starts on.
    int line_number() const { return line_; }

private:
    std::string_view number_item(std::string_view what);
    void finish_item();
    void skip_blanks();
    bool at_line_end() const;
    void consume_line_end();
    [[noreturn]] void fail(int number, const std::string& detail) const;

    std::string data_;
    std::string source_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

}  // namespace vek
