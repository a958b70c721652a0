#!/usr/bin/env python3
"""Serves the web edition's site on 127.0.0.1 for a local try (and for its tests).

Usage: tools/serve.py [--plain] SITE_FOLDER [PORT]   (port 0: any free one; the line printed names it)

The two headers make the page cross-origin isolated, which gives the game the browser's finest
clock and timers; any static host that can send them does the same. --plain leaves them out, as
a host that cannot send headers does.
"""
import errno
import functools
import http.server
import sys
import urllib.parse


ISOLATED = True


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".webmanifest": "application/manifest+json"}

    def end_headers(self):
        if ISOLATED:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        # No file's name holds a NUL, and the file system refuses one with an exception.
        if "\0" in urllib.parse.unquote(self.path):
            self.send_error(400, "A path with a NUL names no file")
            return None
        return super().send_head()

    def log_message(self, format, *args):
        pass


def main():
    global ISOLATED
    args = sys.argv[1:]
    if args[:1] == ["--plain"]:
        ISOLATED = False
        args = args[1:]
    if len(args) not in (1, 2):
        sys.exit(__doc__.strip())
    try:
        port = int(args[1]) if len(args) == 2 else 8000
        if not 0 <= port <= 65535:
            raise ValueError
    except ValueError:
        sys.exit(f"serve.py: {args[1]!r} is not a port (0 to 65535; 0 takes any free one)")
    handler = functools.partial(SiteHandler, directory=args[0])
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        # One sentence a player can act on, not a traceback.
        if error.errno == errno.EADDRINUSE:
            sys.exit(f"serve.py: port {port} is in use by another program; "
                     f"choose another one, as in make serve PORT={port + 1 if port else 8001}.")
        sys.exit(f"serve.py: cannot serve on port {port}: {error.strerror}.")
    print(f"QUIBBO is served on http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
