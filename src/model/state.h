#pragma once
// The one program-wide state: the project and the state of every area, under the
// names all areas use. Build it on the heap (it is large): std::make_unique<State>().
#include "analysis/analysis_state.h"
#include "editors/editors_state.h"
#include "model/model_state.h"
#include "params/params_state.h"
#include "platform/services.h"
#include "render/render_state.h"
#include "search/search_state.h"
#include "shell/shell_state.h"
#include "xsedit/xsedit_state.h"

namespace vek {

struct State : ModelState, AnalysisState, RenderState, ShellState, SearchState, EditorsState, ParamsState, XseditState {
    Services services;
};

}  // namespace vek
