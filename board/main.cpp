// quibbo-board: a board of best runs that keeps only runs it has played through itself.
#include "board/server.h"

#include "platform/host/version.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char HelpText[] = R"(Usage: quibbo-board serve [OPTION]...
Serves a board of QUIBBO's best runs over HTTP. Every run sent to it is a recording, which the
board plays through itself with the release's data files before it keeps the run: the score on
the board is the one the playback produced.

Options:
  --listen HOST:PORT     where to listen (default 127.0.0.1:8080; port 0 takes a free one)
  --db WHERE             a SQLite file (default board.sqlite), or a PostgreSQL connection
                         (postgresql://USER@HOST/DB, or host=... dbname=...) shared by any
                         number of servers
  --data DIR             the release's data files (default the installed ones,
                         ../share/quibbo-board/data beside the program)
  --runs-per-minute N    runs one address may send in a minute (default 20)
  --check-seconds S      the longest one check may take (default 10)
  --help, --version

Requests: POST /runs (the recording as the body; name=NAME when the run's own list asked for
no name), GET /top?limit=N, GET /runs/ID, GET /health. One line a request goes to standard
error. SIGTERM or SIGINT stop it cleanly. Exit code 0 after a stop, 1 when it cannot start,
2 for an option it does not know.
)";

[[noreturn]] void Usage(const std::string& message) {
    std::fprintf(stderr, "quibbo-board: %s\nquibbo-board --help tells more.\n", message.c_str());
    std::exit(2);
}

// The data files the package installs, beside the program's own folder.
std::string InstalledData() {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "/usr/share/quibbo-board/data";
    std::string path(self, static_cast<size_t>(length));
    path = path.substr(0, path.rfind('/'));
    return path.substr(0, path.rfind('/')) + "/share/quibbo-board/data";
}

bool Number(const std::string& text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && errno == 0 && *end == 0 && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv) {
    board::ServerSettings settings;
    std::string db = "board.sqlite";
    std::string data = InstalledData();
    if (argc < 2) Usage("give a command: serve");
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::fputs(HelpText, stdout);
        return 0;
    }
    if (command == "--version" || command == "-v") {
        std::printf("quibbo-board %s\n", platform::ProgramVersion);
        return 0;
    }
    if (command != "serve") Usage("unknown command \"" + command + "\"");
    for (int i = 2; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--help") {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (i + 1 >= argc)
            Usage(option.rfind("--", 0) == 0 ? option + " needs a value"
                                             : "unknown option \"" + option + "\"");
        std::string value = argv[++i];
        long number = 0;
        if (option == "--listen") {
            size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !Number(value.substr(colon + 1), 0, 65535, number))
                Usage("--listen takes HOST:PORT, not \"" + value + "\"");
            settings.host = value.substr(0, colon);
            settings.port = static_cast<int>(number);
        } else if (option == "--db") {
            db = value;
        } else if (option == "--data") {
            data = value;
        } else if (option == "--runs-per-minute") {
            if (!Number(value, 1, 1000000, number))
                Usage("--runs-per-minute takes a number from 1 on");
            settings.runsPerMinute = static_cast<int>(number);
        } else if (option == "--check-seconds") {
            if (!Number(value, 1, 3600, number)) Usage("--check-seconds takes 1 to 3600");
            settings.limits.maxCheckSeconds = static_cast<double>(number);
        } else {
            Usage("unknown option \"" + option + "\"");
        }
    }

    // Signals are taken by one thread of the server's; every thread started from here on
    // inherits the block.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::string error;
    if (!board::LoadReleaseData(data, settings.data, error)) {
        std::fprintf(stderr, "quibbo-board: %s (give the release's data files with --data DIR)\n",
                     error.c_str());
        return 1;
    }
    int code = 1;
    try {
        std::unique_ptr<board::Store> store = board::OpenStore(db);
        code = board::Serve(settings, *store);
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "quibbo-board: %s\n", fault.what());
    }
    return code;
}
