// A drawing that reaches up into the search: the layer check must refuse it.
#include "search/setup_drawings.h"
