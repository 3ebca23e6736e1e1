#pragma once
// File dialog filters as the program writes them, "Desc|*.EXT|Desc2|*.*" (pairs
// of a description and its patterns, patterns separated by ';'), turned into the
// form of the window system's file dialog: "Desc (*.EXT *.ext);;Desc2 (*)".
// File names on this system are case-sensitive, so each pattern is offered in
// upper and lower case too; "*.*" means every file, also those without a dot.
#include <string>
#include <vector>

namespace vek {

// The name filters, one entry per description.
std::vector<std::string> dialog_name_filters(const std::string& filter);

// The same joined with ";;".
std::string dialog_filter_text(const std::string& filter);

// The extension a name typed without one takes under a name filter of the
// dialog ("Desc (*.VEK *.vek)" gives "VEK"): that of its first pattern "*.EXT";
// "" when the filter takes every file or its first pattern is no plain extension.
std::string filter_default_suffix(const std::string& name_filter);

}  // namespace vek
