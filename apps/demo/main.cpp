// scope-demo: the SDK end to end on the simulated instrument (see --help).
#include "options.h"
#include "session.h"

int main(int argc, char **argv) {
    int exitStatus = 0;
    const auto options = demo::parseOptions(argc, argv, exitStatus);
    if (!options) return exitStatus;
    return demo::runSession(*options);
}
