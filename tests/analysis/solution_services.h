#pragma once
// What a solver test gives a solution in the way of services: the solution
// window, the dialogs and the pointer, each recorded, and the message box a
// solution is expected to show.
#include <string>

#include "analysis/solution_port.h"
#include "model/project_codes.h"
#include "model/state.h"
#include "platform/dialogs.h"
#include "platform/pointer.h"
#include "platform/scripted_dialogs.h"

namespace vek::test {

// A message box with exactly this text, an OK button, this icon and title.
inline DialogExpectation exact_message(const std::string& text, MessageIcon icon, const std::string& title) {
    DialogExpectation e;
    e.kind = DialogKind::Message;
    e.text = text;
    e.exact = true;
    e.buttons = MessageButtons::Ok;
    e.icon = icon;
    e.title = title;
    return e;
}

// The services a shown solution uses.
struct Services {
    RecordedSolution window;
    ScriptedDialogs dialogs;
    RecordedPointer pointer;
    void attach(State& st) {
        st.services.solution = &window;
        st.services.dialogs = &dialogs;
        st.services.pointer = &pointer;
    }
};

// The dialogs a shown Bishop or Janbu solution gave besides the beep that goes
// with each "M ALPHA" warning, the text of each on a line of its own, and a
// line saying so where there are fewer beeps than warnings (a pass of the
// lateral balancing drops the warnings of the passes before it, whose beeps
// were heard; with one pass they are as many). What the dialogs were scripted
// to expect is set aside.
inline std::string dialogs_besides_warning_beeps(ScriptedDialogs& dialogs, const State& st) {
    int warnings = 0;
    for (int k = 1; k <= st.solution_message_count; ++k)
        warnings += st.solution_messages(k).rfind("M ALPHA = ", 0) == 0;
    std::string others;
    int beeps = 0;
    for (const ShownDialog& d : dialogs.shown()) {
        if (d.kind == DialogKind::Beep) ++beeps;
        else others += d.text + "\n";
    }
    if (beeps < warnings) others += std::to_string(beeps) + " beeps, " + std::to_string(warnings) + " warnings\n";
    dialogs.verify();
    return others;
}

}  // namespace vek::test
