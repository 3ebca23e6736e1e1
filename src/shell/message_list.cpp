/*
 * Chooses between the input error list and the solution message list by errors_show_input, and
 * gives the count, the caption and the entries of the chosen list. Each function reads the flag
 * again, so all three agree only while the flag is unchanged between calls.
 */
#include "shell/message_list.h"

#include <algorithm>

#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

namespace {

bool input_errors(const State& st) { return st.errors_show_input != kFalse; }

}  // namespace

int message_list_count(const State& st) {
    const int count = input_errors(st) ? st.input_error_count : st.solution_message_count;
    const int capacity =
        input_errors(st) ? decltype(st.input_error_messages)::upper() : decltype(st.solution_messages)::upper();
    // The stored count is clamped to 0 and to the upper bound of its array, so a negative or
    // oversized count never indexes past the storage.
    return std::clamp(count, 0, capacity);
}

std::string message_list_caption(const State& st) {
    if (input_errors(st)) return number_text(st.input_error_count) + " data input errors were found";
    return number_text(st.solution_message_count) + " warnings and errors issued for this trial surface";
}

std::vector<std::string> message_list_entries(const State& st) {
    const int count = message_list_count(st);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    // The arrays are 1-based, so n runs from 1 to the clamped count, and a count of 0 gives an
    // empty vector.
    for (int n = 1; n <= count; ++n)
        out.push_back(input_errors(st) ? st.input_error_messages(n) : st.solution_messages(n));
    return out;
}

}  // namespace vek
