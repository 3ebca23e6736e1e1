/*
 * Builds the printout window's caption and lines from the last solution's results in State.
 * lateral_balancing chooses among three outcomes: the totals of the lateral force balance, the
 * acceptability indices, or an empty text that leaves the window's caption as it was. Most values
 * print through pattern_text with two decimals; the iteration count and the two moments print
 * through number_text followed by a blank. Each line records whether it is a heading.
 */
#include "shell/solution_printout.h"

#include "model/project_codes.h"
#include "model/state.h"
#include "platform/numtext.h"

namespace vek {

namespace {

std::string value(float v) { return pattern_text(v, "###0.00"); }

// A value printed as a number: its number text and one blank.
template <class T>
std::string number(T v) {
    return number_text(v) + " ";
}

}  // namespace

PrintoutText solution_printout_text(const State& st) {
    PrintoutText out;
    // Lines are appended in call order, and heading is false unless it is asked for.
    auto line = [&out](std::string text, bool heading = false) { out.lines.push_back({std::move(text), heading}); };

    // Only exactly 1.0 selects the balance table, and the early return means the indices never
    // follow it.
    if (st.lateral_balancing == 1.0f) {
        out.caption = kLateralEquilibriumCaption;
        line("");
        line("");
        line("The Following are Total Forces:", true);
        line("");
        line("Weight of Sliding Body .................................. = " + value(st.slide_weight));
        line("Weight of Columns with Positive Lateral Slope ........... = " + value(st.positive_lateral_slope_weight));
        line("Weight of Columns with Negative Lateral Slope ........... = " + value(st.negative_lateral_slope_weight));
        line("Weight of Columns with Zero Lateral Slope ............... = " + value(st.zero_lateral_slope_weight));
        line("Total Vertical Shear Force Used to Establish Equilibrium  = " + value(st.lateral_shear_force));
        line("Total Horizontal Thrust on Deepest Cross-section ........ = " + value(st.deepest_section_thrust));
        return out;
    }
    // Any value other than 0 or 1 returns no caption and no lines.
    if (st.lateral_balancing != 0.0f) return out;
    // The indices are Spencer's and Morgenstern-Price's: after Bishop's or
    // Janbu's method they would be those of a solution before.
    // (The method the solution was solved by, whatever the menu shows now.)
    const std::int16_t method = st.solved_conditions.method;
    // Bishop's and Janbu's methods return an empty text here, so neither the caption nor an old
    // table is written.
    if (!uses_interslice_forces(method)) return out;

    out.caption = kAcceptabilityCaption;
    line("");
    line("");
    // A method that passes uses_interslice_forces but is neither of these two gets no method-name
    // line; the rest of the table still follows.
    if (method == kAnalysisSpencer) line("SPENCER'S METHOD");
    if (method == kAnalysisMorgensternPrice) line("MORGENSTERN - PRICE METHOD");
    line("");
    line("Solution Acceptability Indices:", true);
    line("");
    line("Number of iterations .......................: " + number(st.iteration_count));
    line("Moment of resisting forces .................: " + number(st.moment_of_resisting_forces));
    line("Moment of driving forces ...................: " + number(st.moment_of_driving_forces));
    // The thrust-line lines appear only for a one-row grid; the last three lines below are printed
    // for every grid.
    if (st.grid_rows == 1) {
        line("Thrust line elevation as a ratio of column height (in those columns where acceptable):");
        line("          Average: " + number(st.thrust_ratio_average) + " Range: " + number(st.thrust_ratio_min) +
             " to " + number(st.thrust_ratio_max));
        line("Thrust line acceptable in ..........:" + value(st.thrust_acceptable_percent) + " % of slide volume");
        line("Thrust line in middle third in .......:" + value(st.thrust_middle_third_percent) + " % of volume");
        line("Horizontal thrust negative in ........:" + value(st.thrust_negative_percent) + " % of volume");
    }
    line("Vertical internal strength exceeded in: " + value(st.vertical_strength_exceeded_percent) + " % of volume");
    line("Coefficient Lambda = " + value(st.lambda_coefficient));
    line("FACTOR OF SAFETY   = " + value(st.factor_of_safety));
    return out;
}

}  // namespace vek
