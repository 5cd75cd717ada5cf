// scope-demo: the SDK end to end on the simulated instrument (see --help).
#include "options.h"
#include "session.h"

int main(int argc, char **argv) {
    int exitCode = 0;
    const auto options = demo::parseOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    return demo::runSession(*options);
}
