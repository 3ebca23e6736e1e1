// vek-search: runs the grid or automatic search of a project file without
// windows, for benchmarking and for checking whole files. See
// search/search_command.h.
#include <iostream>

#include "search/search_command.h"

int main(int argc, char** argv) { return vek::run_search_command(argc, argv, std::cout, std::cerr); }
