// scope-view: the SDK's live oscilloscope, served to a browser.
#include "acquisition.h"
#include "failure.h"
#include "instrument_tables.h"
#include "options.h"
#include "scpi_service.h"
#include "server.h"
#include "simulator_setup.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace viewer;

namespace {

int fail(const std::string &message, int code = scopeapp::kExitFailed) {
    std::fprintf(stderr, "scope-view: %s\n", message.c_str());
    return code;
}

// A second Ctrl-C (or SIGTERM) while the first waits for the acquisition
// thread, which may be in an SDK call for seconds (autoset), ends the
// program at once.
void exitAtOnce(int signal) { std::_Exit(128 + signal); }

// Each connection is a file descriptor: the soft limit (often 1024) is raised
// as far as the hard one allows to hold the server's, with some to spare.
void allowDescriptors(size_t connections) {
#if !defined(_WIN32)
    constexpr rlim_t kSpare = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, connections + kSpare);
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_NOFILE, &limit);
#else
    (void)connections;
#endif
}

// The generators as the simulator holds them, so the page starts from the truth.
void readGenerators(const sdkveskdll::Simulator &simulator, uint32_t dev, Settings &s) {
    for (int c = 0; c < 2; ++c) {
        try {
            const SimSignal signal = simulator.signal(dev, c + 1);
            s.generator[c] = {signal.waveform, signal.frequency, signal.amplitude,
                              signal.offset,   signal.noise,     simulator.duty(dev, c + 1)};
        } catch (const sdkveskdll::Error &) {
            // a device the simulator has no generators for: the defaults stay
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    int exitStatus = 0;
    const std::optional<Options> options = parseOptions(argc, argv, exitStatus);
    if (!options) return exitStatus;
    const Options &o = *options;
    std::optional<sdkveskdll::Simulator> simulator;
    try {
        simulator = scopeapp::configureSimulator(o.signals, "scope-view");
    } catch (const scopeapp::Failure &f) {
        return fail(f.what(), f.exitStatus());
    }

    Settings initial = defaultSettings();
    initial.timeBase = o.timeBase.value_or(sdkveskdll::TimeBase::fromIndex(15)).index();
    if (simulator) readGenerators(*simulator, o.acquisition.device, initial);
    SettingsStore store(initial, simulator.has_value());
    store.describeInstrument(instrumentTables());
    std::string error;
    if (o.autosetAtStart) store.command(R"({"action":"autoset"})", error);
    FrameHub hub;

    SdkCalls sdkCalls; // from the SCPI server's threads to the acquisition thread
    Acquisition acquisition(o.acquisition, store, hub, simulator, o.scpi ? &sdkCalls : nullptr);
    if (!acquisition.open(error)) return fail(error);

    allowDescriptors(o.limits.maxConnections);
    boost::asio::io_context io(1);
    Server server(io, o.address, o.port, o.limits, store, hub);
    if (!server.start(error)) return fail(error);
    std::optional<ScpiService> scpi;
    if (o.scpi) {
        scpi.emplace(*o.scpi, store, hub, sdkCalls, o.acquisition.device, initial);
        if (!scpi->start(error)) return fail(error);
    }
    if (!scopeapp::isLoopbackAddress(o.address))
        std::fprintf(stderr,
                     "scope-view: warning: listening on %s: anyone who can reach this "
                     "machine can see and drive the instrument\n",
                     o.address.c_str());

    std::atomic<bool> stop{false};
    std::thread acquisitionThread([&] { acquisition.run(stop); });

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](const boost::system::error_code &ec, int) {
        if (ec) return;
        stop = true;
        boost::system::error_code ignored;
        signals.clear(ignored);
        std::signal(SIGINT, exitAtOnce);
        std::signal(SIGTERM, exitAtOnce);
        std::fprintf(stderr, "scope-view: stopping (again to stop at once)\n");
        server.stop(); // queued before the stop below, so connections close first
        boost::asio::post(io, [&] { io.stop(); });
    });
    const bool v6 = o.address.find(':') != std::string::npos;
    if (scpi) std::printf("scope-view: SCPI on %s\n", scpi->endpoint().c_str());
    std::printf("scope-view: http://%s%s%s:%u/\n", v6 ? "[" : "", o.address.c_str(), v6 ? "]" : "",
                server.port());
    std::fflush(stdout);
    io.run();
    stop = true;
    sdkCalls.close();
    if (scpi) scpi->stop();
    acquisitionThread.join();
    std::fprintf(stderr, "scope-view: stopped\n");
    return 0;
}
