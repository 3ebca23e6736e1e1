#pragma once
// Texts of the parameter windows' numeric cells as numbers. The cells' filter
// lets through digits, one point and a leading minus, so a cell can hold a
// text that is no number yet ("", "-", ".", "-."): the checks read it as 0, and
// so does the store. A number beyond the range of a 4-byte float has no value.
#include <optional>
#include <string>

#include "model/physical_bounds.h"

namespace vek {

// The value of a cell as a 4-byte float: the whole text as a number, 0 for a
// text with no digit, none when the number lies beyond the 4-byte float range.
std::optional<float> cell_float(const std::string& text);

// The message for a value out of range, naming the field (its heading without
// the colon and the trailing blanks): "Min. X (Transverse): the number is too
// large."
std::string out_of_range_message(const std::string& heading);

// The message for a value no slope can have (model/physical_bounds.h), naming
// the field as out_of_range_message does: "Hor. Earthqake Acceleration: the
// number must be 0 to 5."
std::string out_of_bound_message(const std::string& heading, const ValueBound& bound);

// The message of a Continue whose window outlived its project (a project
// opened or begun while it was open): "The project was replaced while the
// Tension Crack window was open: its changes were not stored."
std::string project_replaced_message(const std::string& caption);

}  // namespace vek
