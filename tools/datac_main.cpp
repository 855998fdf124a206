// riziviz-datac: compiles the show's sources in data/ at build time (the same
// compilers as riziviz-tool, without the built-in show that they produce).
#include <cstdio>

#include "cli.h"

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    tool::fail("riziviz-datac: no source compiler yet");
}
