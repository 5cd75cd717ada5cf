// scope-record: captures or roll samples streamed to a file (see --help).
#include "options.h"
#include "session.h"

int main(int argc, char **argv) {
    int exitStatus = 0;
    const auto options = recorder::parseOptions(argc, argv, exitStatus);
    if (!options) return exitStatus;
    return recorder::runSession(*options);
}
