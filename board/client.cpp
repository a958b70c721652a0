/*
 * Reads a recorded run from disk, posts it to a board over HTTP and turns the outcome into a
 * result code and one message for the user. The steps run in a fixed order and the first failure
 * returns. The file and address checks come before the client is made, so bad input costs no
 * network traffic. Messages that quote the board's own words leave through Answered, which cleans
 * them; the others return directly.
 */
#include "board/client.h"

#include "platform/host/limits.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace board {
namespace {

// scheme://host[:port] and the path before /runs, from a board's address.
bool SplitAddress(const std::string& url, std::string& origin, std::string& path) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    std::string kind = url.substr(0, scheme);
    if (kind != "http" && kind != "https") return false;
    // The search starts past "://", so the scheme's own slashes are not taken for the path.
    // Without a later slash, npos makes the origin the whole address.
    size_t slash = url.find('/', scheme + 3);
    origin = url.substr(0, slash);
    path = slash == std::string::npos ? "" : url.substr(slash);
    // "/a/" becomes "/a" and "/" becomes empty, so adding "/runs" never doubles the slash.
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return origin.size() > scheme + 3;
}

// The board's words as a terminal may show them: a control character (C0, DEL or C1) of a
// hostile board's answer becomes '?', so that it cannot move the cursor or set the title.
std::string Printable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F) {
            // In UTF-8 a C1 character is two bytes, C2 80 to C2 9F. The pair becomes one '?',
            // while C2 A9 and other multi-byte text pass unchanged.
            out += '?';
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            out += '?';
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int Answered(int code, std::string& message) {
    message = Printable(message);
    return code;
}

} // namespace

int SubmitRecording(const std::string& file, const std::string& url, const std::string& name,
                    std::string& message) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        message = "quibbo: cannot read " + file + ": " + std::strerror(errno);
        return SubmitRefused;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string body = text.str();
    if (body.size() > platform::MaxBoardRecordingBytes) {
        message = "quibbo: " + file + " is larger than a board takes";
        return SubmitRefused;
    }
    std::string origin, path;
    if (!SplitAddress(url, origin, path)) {
        message = "quibbo: --board takes an address such as https://board.example.org, not \"" +
                  url + "\"";
        return SubmitUsage;
    }
    httplib::Client client(origin);
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(60, 0);
    // A redirect comes back as an ordinary result and is judged below by its body and status.
    client.set_follow_location(false);
    httplib::Params params;
    if (!name.empty()) params.emplace("name", name);
    std::string target = httplib::append_query_params(path + "/runs", params);
    httplib::Result result = client.Post(target, body, "text/plain");
    // Empty only when no HTTP response arrived; an error status still counts as a result.
    if (!result) {
        message = "quibbo: the board at " + url + " cannot be reached (" +
                  httplib::to_string(result.error()) + ")";
        return SubmitUnavailable;
    }
    // With exceptions off, malformed text yields a discarded value, which fails the object test
    // just as an array would.
    nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
    if (!answer.is_object()) {
        message = "quibbo: the board at " + url + " gave an answer that is not a board's (HTTP " +
                  std::to_string(result->status) + ")";
        return SubmitUnavailable;
    }
    if (result->status == 200 || result->status == 201) {
        // Any field may be missing or of another kind on a board that is not one.
        auto field = [&answer](const char* key) {
            // A missing field prints as null, the number 3 as 3, and a string without its quotes.
            const nlohmann::json& value = answer.value(key, nlohmann::json());
            return value.is_string() ? value.get<std::string>() : value.dump();
        };
        message =
            std::string(result->status == 201 ? "Kept on the board" : "Already on the board") +
            ": place " + field("place") + ", " + field("name") + ", " + field("score") +
            " points (run " + field("id") + ")";
        // A daily run is also on its day's table.
        if (answer.contains("day") && answer.contains("day_place"))
            message += "; place " + field("day_place") + " of the game of " + field("day");
        return Answered(SubmitKept, message);
    }
    std::string why = answer.contains("error") && answer["error"].is_string()
                          ? answer["error"].get<std::string>()
                          : std::string("no reason given");
    message = "The board refused the run: " + why;
    // Too many requests and server errors count as unavailable; any other status left here is a
    // refusal.
    if (result->status == 429 || result->status >= 500) {
        message = "The board cannot take the run now: " + why;
        return Answered(SubmitUnavailable, message);
    }
    // The hint depends on the wording of the board's reason.
    if (why.find("name parameter") != std::string::npos) message += " (give it with --name NAME)";
    return Answered(SubmitRefused, message);
}

} // namespace board
