// quibbo-board: a board of best runs that keeps only runs it has played through itself.
#include "board/server.h"
#include "board/workers.h"

#include "platform/host/options.h"
#include "platform/host/text_numbers.h"
#include "platform/host/version.h"
#include "platform/os/os_folders.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Filled by the functions in Rules, then completed by main. The zeros for workerCount and
// addressShare can mean "not given" because both options accept 1 as their lowest number. An empty
// data likewise makes main look up the installed folder.
struct Options {
    board::ServerSettings server;
    board::WorkerSettings workers;
    int workerCount = 0;  // 0: one per core
    int addressShare = 0; // 0: half the workers, at least one
    std::string db = "board.sqlite";
    std::string data;
    bool help = false;
};

std::string Quoted(const char* value) {
    return std::string("\"") + value + "\"";
}

// A whole number from low to high into value, or why not.
template <typename Number>
std::string TakeNumber(const char* option, const char* text, uint64_t low, uint64_t high,
                       Number& value) {
    // The range is checked on a 64-bit number before it takes the field's own type, so one
    // function fills ints and doubles alike: 600 becomes 600.0 for requestSeconds and 900 stays
    // whole for total. A refused text leaves value as it was.
    uint64_t number = 0;
    if (!platform::ParseWholeNumber(text, low, high, number))
        return std::string(option) + " takes a number from " + std::to_string(low) + " to " +
               std::to_string(high) + ", not " + Quoted(text);
    value = static_cast<Number>(number);
    return "";
}

// Read twice: ReadOptions runs the functions and HelpText prints the names and texts, so an option
// added here appears in both. A function returns an empty string when it took the value, otherwise
// the fault as a line for the user.
const platform::OptionRule<Options> Rules[] = {
    {"--listen", "HOST:PORT", "where to listen (default 127.0.0.1:8080; port 0 takes a free one)",
     [](Options& o, const char* value) -> std::string {
         std::string text = value;
         // The last colon divides host from port, so a host with colons of its own stays whole:
         // "::1:8080" gives "::1" and 8080.
         size_t colon = text.rfind(':');
         uint64_t port = 0;
         // The missing colon has to be tested before the substr: npos + 1 wraps to 0, so "8080"
         // alone would be read whole, as a port. A colon in first place means an empty host and is
         // refused too.
         if (colon == std::string::npos || colon == 0 ||
             !platform::ParseWholeNumber(text.substr(colon + 1), 0, 65535, port))
             return "--listen takes HOST:PORT, not " + Quoted(value);
         o.server.host = text.substr(0, colon);
         o.server.port = static_cast<int>(port);
         return "";
     }},
    {"--db", "WHERE",
     "a SQLite file (default board.sqlite), or a PostgreSQL connection\n"
     "(postgresql://USER@HOST/DB, or host=... dbname=...) shared by any\n"
     "number of servers",
     [](Options& o, const char* value) -> std::string {
         o.db = value;
         return "";
     }},
    {"--data", "DIR",
     "the release's data files (default the installed ones,\n"
     "../share/quibbo-board/data beside the program)",
     [](Options& o, const char* value) -> std::string {
         o.data = value;
         return "";
     }},
    {"--runs-per-minute", "N", "runs one address may send in a minute (default 20)",
     [](Options& o, const char* value) {
         return TakeNumber("--runs-per-minute", value, 1, 1000000, o.server.runsPerMinute);
     }},
    {"--check-seconds", "S", "the time one check may take (default 10)",
     [](Options& o, const char* value) {
         return TakeNumber("--check-seconds", value, 1, 3600, o.workers.limits.maxCheckSeconds);
     }},
    {"--workers", "N", "runs checked at once, each in a process of its own\n(default one per core)",
     [](Options& o, const char* value) {
         return TakeNumber("--workers", value, 1, 1024, o.workerCount);
     }},
    {"--address-share", "N",
     "the most workers one address's runs hold at once (default half\n"
     "of them, at least one)",
     [](Options& o, const char* value) {
         // May be more than the workers there are, since --workers can come later on the line;
         // main cuts it down once both are known.
         return TakeNumber("--address-share", value, 1, 1024, o.addressShare);
     }},
    {"--queue-seconds", "S", "the longest a run waits for a worker (default 20)",
     [](Options& o, const char* value) {
         return TakeNumber("--queue-seconds", value, 1, 600, o.workers.queueSeconds);
     }},
    {"--connections", "N", "open connections in all (default 512)",
     [](Options& o, const char* value) {
         return TakeNumber("--connections", value, 1, 900, o.server.connections.total);
     }},
    {"--connections-per-address", "N", "open connections from one address (default 64)",
     [](Options& o, const char* value) {
         // Not compared with --connections: Admit refuses at whichever bound is reached first, so
         // 200 an address under 100 in all still ends at 100.
         return TakeNumber("--connections-per-address", value, 1, 900,
                           o.server.connections.perAddress);
     }},
    {"--request-seconds", "S",
     "the time a request has for sending itself and reading its answer\n"
     "(default 10; the wait for its check is not counted)",
     [](Options& o, const char* value) {
         return TakeNumber("--request-seconds", value, 1, 600, o.server.connections.requestSeconds);
     }},
    {"--idle-seconds", "S",
     "the time a connection may wait before its first or next request\n(default 5)",
     [](Options& o, const char* value) {
         return TakeNumber("--idle-seconds", value, 1, 600, o.server.connections.idleSeconds);
     }},
    {"--help", nullptr, "this text",
     [](Options& o, const char*) -> std::string {
         // Only noted here. main prints the text after ReadOptions has succeeded, so a fault it
         // reports comes before the help.
         o.help = true;
         return "";
     }},
};

// The option lines come from Rules; --version is added by hand because main answers it in the
// command's place, before Rules are used. The defaults named in the texts are plain words, to be
// changed together with the fields that hold them.
std::string HelpText() {
    return std::string(R"(Usage: quibbo-board serve [OPTION]...
Serves a board of QUIBBO's best runs over HTTP. Every run sent to it is a recording, which the
board plays through itself with the release's data files before it keeps the run: the score on
the board is the one the playback produced.

Options:
)") + platform::OptionsHelp(std::span<const platform::OptionRule<Options>>(Rules), 27) +
           platform::OptionHelpLines("--version", nullptr, "the program's version", 27) + R"(
Requests: POST /runs (the recording as the body; name=NAME when the run's own list asked for
no name), GET /top?limit=N, GET /runs/ID, GET /health, GET /metrics. One line a request goes
to standard error. SIGTERM or SIGINT stop it cleanly. Exit code 0 after a stop, 1 when it
cannot start, 2 for an option it does not know, 69 when its port is in use.
)";
}

// Ends the program with code 2, so main goes on after a call as if the fault were excluded.
// std::exit does not destroy main's locals, which is why it is called only before the pool and the
// store exist.
[[noreturn]] void Usage(const std::string& message) {
    std::fprintf(stderr, "quibbo-board: %s\nquibbo-board --help tells more.\n", message.c_str());
    std::exit(2);
}

} // namespace

// Settles the options first, then blocks signals, loads the data, makes the workers, opens the
// store and serves. The later steps depend on this order. Code 1 stands for a failure to load the
// data or an exception while starting or serving; otherwise the code is the one Serve returns.
int main(int argc, char** argv) {
    Options options;
    if (argc < 2) Usage("give a command: serve");
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (command == "--version" || command == "-v") {
        std::printf("quibbo-board %s\n", platform::ProgramVersion);
        return 0;
    }
    if (command != "serve") Usage("unknown command \"" + command + "\"");
    std::string error;
    // The words after "serve", read as a program's own.
    if (!platform::ReadOptions(std::span<const platform::OptionRule<Options>>(Rules), argc - 1,
                               argv + 1, options, error))
        Usage(error);
    if (options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (options.data.empty())
        options.data =
            platform::os::FactsOfThisProcess("", "", "../share/quibbo-board/data").installedData;
    board::WorkerSettings& workers = options.workers;
    // hardware_concurrency may return 0 when it cannot tell the number of cores, hence the least
    // of one. This is settled before the address share, which is reckoned from it.
    workers.workers = options.workerCount != 0
                          ? options.workerCount
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // With 8 workers the default is 4; with 1, the half rounds down to 0 and is raised to 1, or no
    // run could ever be checked. A given share of 10 with 4 workers becomes 4.
    workers.addressShare = options.addressShare != 0
                               ? std::min(options.addressShare, workers.workers)
                               : std::max(1, workers.workers / 2);

    // Signals are taken by one thread of the server's; every thread and worker started from
    // here on inherits the block, so a worker finishes its run when the board is stopped.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a pipe or socket whose other end has closed then fails with EPIPE instead of
    // ending the whole process.
    std::signal(SIGPIPE, SIG_IGN);

    board::ReleaseData data;
    // Comes before the pool, which is built from this data, so a wrong folder ends the program
    // with no worker started and no database opened.
    if (!board::LoadReleaseData(options.data, data, error)) {
        std::fprintf(stderr, "quibbo-board: %s (give the release's data files with --data DIR)\n",
                     error.c_str());
        return 1;
    }
    // Stays 1 when anything in the block throws; only a return from Serve replaces it.
    int code = 1;
    try {
        // The workers are forked from a process made now, before any thread or connection.
        board::CheckPool checks(workers, data);
        // Opened after the pool, so the process that workers are forked from does not inherit a
        // database connection. Leaving the block destroys the two in reverse, the store before the
        // pool.
        std::unique_ptr<board::Store> store = board::OpenStore(options.db);
        code = board::Serve(options.server, *store, checks);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "quibbo-board: %s\n", fault.what());
    }
    return code;
}
