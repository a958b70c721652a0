#!/usr/bin/env python3
"""tools/serve.py on the port a player asks for: `make serve PORT=N` hands N on, the site is
served there, and a port in use is told in one sentence instead of a traceback.

Usage: serve_port.py SOURCE_DIR
"""
import socket
import subprocess
import sys
import tempfile
import urllib.request


def main():
    source = sys.argv[1]
    serve = [sys.executable, f"{source}/tools/serve.py"]
    made = subprocess.run(["make", "-n", "-s", "-C", source, "serve", "PORT=8123"],
                          capture_output=True, text=True).stdout
    assert "tools/serve.py build-web 8123" in made, made

    with tempfile.TemporaryDirectory() as site, socket.socket() as taken:
        open(f"{site}/index.html", "w").write("QUIBBO\n")
        taken.bind(("127.0.0.1", 0))
        taken.listen()
        port = taken.getsockname()[1]
        # The port in use: one sentence, the exit code 1.
        run = subprocess.run(serve + [site, str(port)], capture_output=True, text=True, timeout=20)
        assert run.returncode == 1, run
        assert run.stderr == (f"serve.py: port {port} is in use by another program; choose "
                              f"another one, as in make serve PORT={port + 1}.\n"), run.stderr
        bad = subprocess.run(serve + [site, "http"], capture_output=True, text=True, timeout=20)
        assert bad.returncode == 1 and bad.stderr.count("\n") == 1, bad

        # Once the port is free, the site is served on it.
        taken.close()
        server = subprocess.Popen(serve + [site, str(port)], stdout=subprocess.PIPE, text=True)
        try:
            line = server.stdout.readline()
            assert line.startswith(f"QUIBBO is served on http://127.0.0.1:{port}/"), line
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/index.html", timeout=10) as page:
                assert page.read() == b"QUIBBO\n"
        finally:
            server.terminate()
            server.wait(timeout=10)
    print("make serve PORT=N serves on N; a port in use is told in one sentence")


if __name__ == "__main__":
    main()
