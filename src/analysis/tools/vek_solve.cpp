// vek-solve: solves the sliding surface of a project file without windows, for
// benchmarking and for checking whole files. See analysis/command_line.h.
#include <iostream>

#include "analysis/command_line.h"

int main(int argc, char** argv) { return vek::run_solve_command(argc, argv, std::cout, std::cerr); }
