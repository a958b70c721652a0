// A request's bytes to the board's answer: the bytes are sent on a real connection to the
// board's own routes and bounds (an SQLite store in a scratch folder, one worker that plays runs on
// the build's data files), and what comes back must be HTTP answers, none of them the 500 of a
// handler that failed.
#include "board/server.h"
#include "board/store.h"
#include "board/workers.h"
#include "fuzz_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Board {
    board::ServerSettings settings;
    std::unique_ptr<board::Store> store;
    std::unique_ptr<board::CheckPool> checks;
    int listener = -1;
    sockaddr_in address{};
};

Board& TheBoard() {
    static Board* made = [] {
        auto* b = new Board;
        board::ReleaseData data;
        std::string error;
        if (!board::LoadReleaseData(QUIBBO_FUZZ_DATA, data, error)) std::abort();
        board::WorkerSettings workers;
        workers.limits.maxCheckSeconds = 2;
        workers.queueSeconds = 2;
        // Forked before any thread, as the board does.
        b->checks = std::make_unique<board::CheckPool>(workers, data);
        // The store in the scratch folder, entered after the fork, whose processes never take
        // the folder away with them.
        fuzz::EnterScratchFolder();
        b->store = board::OpenSqliteStore("board.sqlite");
        b->settings.runsPerMinute = 1 << 30; // the fuzzer is one address sending without end
        b->listener = ::socket(AF_INET, SOCK_STREAM, 0);
        b->address.sin_family = AF_INET;
        b->address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof b->address;
        if (b->listener < 0 ||
            ::bind(b->listener, reinterpret_cast<sockaddr*>(&b->address), length) != 0 ||
            ::listen(b->listener, 4) != 0 ||
            ::getsockname(b->listener, reinterpret_cast<sockaddr*>(&b->address), &length) != 0)
            std::abort();
        std::signal(SIGPIPE, SIG_IGN);
        return b;
    }();
    return *made;
}

// Whether the bytes are HTTP answers one after another, each with a status the board gives and
// none the 500 of a handler that failed, each body as long as its Content-Length (none after a
// HEAD).
bool AreAnswers(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.compare(at, 9, "HTTP/1.1 ") != 0 || at + 12 > bytes.size()) return false;
        int status = std::atoi(bytes.substr(at + 9, 3).c_str());
        if (status < 100 || status > 599 || status == 500) return false;
        size_t end = bytes.find("\r\n\r\n", at);
        if (end == std::string::npos) return false;
        std::string head = bytes.substr(at, end - at);
        for (char& c : head)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t length = head.find("\r\ncontent-length: ");
        if (length == std::string::npos) return true; // the body runs to the end
        size_t next = end + 4 + std::strtoul(head.c_str() + length + 18, nullptr, 10);
        // The answer to a HEAD request names its length and sends no body.
        if ((next > bytes.size() || bytes.compare(next, 9, "HTTP/1.1 ") != 0) &&
            (end + 4 == bytes.size() || bytes.compare(end + 4, 9, "HTTP/1.1 ") == 0))
            next = end + 4;
        at = next;
    }
    return at == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Board& b = TheBoard();
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0 ||
        ::connect(client, reinterpret_cast<sockaddr*>(&b.address), sizeof b.address) != 0)
        std::abort();
    int served = ::accept(b.listener, nullptr, nullptr);
    if (served < 0) std::abort();
    std::thread answering(
        [&] { board::AnswerConnection(b.settings, *b.store, *b.checks, served); });
    // The request, then the end of what this side sends; the answers are read to the end.
    size_t sent = 0;
    while (sent < size) {
        ssize_t put = ::send(client, data + sent, size - sent, MSG_NOSIGNAL);
        if (put <= 0) break; // the board closed the connection: it read all it takes
        sent += static_cast<size_t>(put);
    }
    ::shutdown(client, SHUT_WR);
    std::string answers;
    char part[65536];
    for (ssize_t got; (got = ::recv(client, part, sizeof part, 0)) > 0;)
        answers.append(part, static_cast<size_t>(got));
    answering.join();
    ::close(client);
    if (!AreAnswers(answers)) std::abort();
    return 0;
}
