#pragma once
// The list that the warning and error list window vek_errors shows: the input
// data errors when errors_show_input is True, the solution messages otherwise.
#include <string>
#include <vector>

namespace vek {

struct State;

// Number of entries of the chosen list (its count, within 0..5000).
int message_list_count(const State& st);

// The window's caption: the count as number text (with its leading blank) and
// " warnings and errors issued for this trial surface", or, for the input
// errors, " data input errors were found".
std::string message_list_caption(const State& st);

// Entries 1..count of the chosen list, in order (the window's working copy).
std::vector<std::string> message_list_entries(const State& st);

}  // namespace vek
