/*
 * Turns the program's filter strings ("Desc|patterns|Desc2|patterns") into the file dialog's name
 * filters and reads a default extension back from one. dialog_name_filters walks the '|' pieces in
 * pairs, cuts any bracketed patterns from the description, and rebuilds the brackets from each ';'
 * pattern as written, in upper case and in lower case. dialog_filter_text joins those entries, and
 * filter_default_suffix parses the first pattern of one entry.
 */
#include "platform/file_filter.h"

#include <algorithm>
#include <cctype>

namespace vek {

namespace {

// Empty pieces are kept: "a||b" gives three parts and "" gives one empty part, so callers always
// get at least one element.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::string trim(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// The cast to unsigned char keeps toupper/tolower defined for bytes above 127.
std::string cased(std::string s, bool upper) {
    for (char& c : s)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keeps first-seen order: "*.VEK" adds "*.VEK", skips the same upper form, then adds "*.vek".
void add_unique(std::vector<std::string>& v, const std::string& s) {
    if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

}  // namespace

std::vector<std::string> dialog_name_filters(const std::string& filter) {
    std::vector<std::string> out;
    if (trim(filter).empty()) return out;
    const std::vector<std::string> parts = split(filter, '|');
    for (std::size_t i = 0; i < parts.size(); i += 2) {
        std::string desc = trim(parts[i]);
        // A trailing description with no pattern piece takes every file.
        const std::string spec = i + 1 < parts.size() ? parts[i + 1] : "*";
        // A description that already shows its patterns in brackets loses them:
        // the brackets written below are the ones the dialog reads.
        if (!desc.empty() && desc.back() == ')') {
            const std::size_t open = desc.rfind('(');
            if (open != std::string::npos) desc = trim(desc.substr(0, open));
        }
        std::vector<std::string> patterns;
        for (const std::string& raw : split(spec, ';')) {
            const std::string p = trim(raw);
            if (p.empty()) continue;
            if (p == "*.*" || p == "*") {
                add_unique(patterns, "*");
                continue;
            }
            add_unique(patterns, p);
            add_unique(patterns, cased(p, true));
            add_unique(patterns, cased(p, false));
        }
        // An empty or blank spec also means every file, e.g. "Docs|" gives "Docs (*)".
        if (patterns.empty()) patterns.push_back("*");
        // Traced: "Data files (*.VEK)|*.VEK|All files (*.*)|*.*" gives "Data files (*.VEK *.vek)"
        // and "All files (*)".
        std::string entry = desc.empty() ? std::string() : desc + " ";
        entry += "(";
        for (std::size_t k = 0; k < patterns.size(); ++k) {
            if (k) entry += " ";
            entry += patterns[k];
        }
        entry += ")";
        out.push_back(entry);
    }
    return out;
}

std::string dialog_filter_text(const std::string& filter) {
    std::string text;
    for (const std::string& f : dialog_name_filters(filter)) {
        if (!text.empty()) text += ";;";
        text += f;
    }
    return text;
}

std::string filter_default_suffix(const std::string& name_filter) {
    // The last '(' and ')' are used, so brackets inside the description do not count.
    const std::size_t open = name_filter.rfind('(');
    const std::size_t close = name_filter.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    const std::string patterns = name_filter.substr(open + 1, close - open - 1);
    const std::string first = trim(split(trim(patterns), ' ').front());
    if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return {};
    const std::string ext = first.substr(2);
    // A wildcard, dot or space in the rest refuses it: "*.tar.gz" and "*.d?t" give "".
    if (ext.find_first_of("*?[]. ") != std::string::npos) return {};
    return ext;
}

}  // namespace vek
