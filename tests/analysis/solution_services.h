#pragma once
// What a solver test gives a solution in the way of services: the solution
// window, the dialogs and the pointer, each recorded, and the message box a
// solution is expected to show.
#include <string>

#include "analysis/solution_port.h"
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

}  // namespace vek::test
