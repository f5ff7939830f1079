// Entry point: parses the command line and runs the game (placeholder until the app runner lands).
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "editions/res_algebra/print_equations.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--print-equations") == 0) {
        std::vector<std::string> args(argv + 2, argv + argc);
        return res_algebra::printEquations(args, std::cout, std::cerr);
    }
    std::cerr << "algebra-frothwell: not built yet\n";
    return 2;
}
