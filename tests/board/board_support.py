"""What the board's tests and its load benchmark share: real recordings made by the headless
runner, a board server started on a free port, and a PostgreSQL cluster of the test's own."""

import glob
import http.client
import json
import os
import random
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time


def recording_script(seed, moves_ms, name=None, quit_ms=None):
    """A key script: a game with random moves for moves_ms, then none until it is over, the
    name typed when one is given, and Q."""
    r = random.Random(seed)
    lines = ["0 tap P"]
    t = 400
    while t < moves_ms:
        t += r.randint(150, 900)
        key = r.choice(["Left", "Right", "Up", "Down"])
        lines += [f"{t} press {key}", f"{t + r.randint(40, 300)} release {key}"]
    end = max(t + 1000, moves_ms) + 600000  # a game left alone is over long before this
    if name:
        lines += [f"{end} type {name}", "+100 tap Enter"]
    lines.append(f"{end + 2000} tap Q" if quit_ms is None else f"{quit_ms} tap Q")
    return "\n".join(lines) + "\n"


def read_list(path):
    """The ten (name, score) lines of a scores.hgh."""
    with open(path, "rb") as f:
        data = f.read()
    return [(data[i * 25 + 1:i * 25 + 1 + min(data[i * 25], 20)].decode("cp437"),
             struct.unpack("<i", data[i * 25 + 21:i * 25 + 25])[0]) for i in range(10)]


class Recorder:
    """Records runs with quibbo-headless in a folder of the release's data files."""

    def __init__(self, build, folder):
        self.runner = os.path.join(build, "platform/headless/quibbo-headless")
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(os.path.join(build, "data")):
            shutil.copy(os.path.join(build, "data", name), folder)

    def record(self, script, seed_time="12:00:00.00", until_ms=None, day=None):
        """Returns the recording's text and the list the run left behind; until_ms stops the
        run there, as a runner does; with a day, of that day's daily run."""
        scores = os.path.join(self.folder, "scores.hgh")
        if os.path.exists(scores):
            os.remove(scores)
        with open(os.path.join(self.folder, "keys.txt"), "w") as f:
            f.write(script)
        until = ["--until", str(until_ms)] if until_ms is not None else []
        seed = ["--daily", day] if day else ["--time", seed_time]
        p = subprocess.run([self.runner, "--keys", "keys.txt", *seed, "--record", "run.rec",
                            *until], cwd=self.folder, capture_output=True)
        # A run stopped on time ends so (124), and may leave no list behind.
        if p.returncode != (124 if until else 0):
            raise RuntimeError(f"the runner ended with {p.returncode}: {p.stderr}")
        with open(os.path.join(self.folder, "run.rec")) as f:
            return f.read(), read_list(scores) if os.path.exists(scores) else None

    def replay_list(self, text):
        """The list a playback by the runner leaves behind, and its exit code."""
        scores = os.path.join(self.folder, "scores.hgh")
        if os.path.exists(scores):
            os.remove(scores)
        with open(os.path.join(self.folder, "other.rec"), "w") as f:
            f.write(text)
        p = subprocess.run([self.runner, "--replay", "other.rec"], cwd=self.folder,
                           capture_output=True)
        return (read_list(scores) if os.path.exists(scores) else None), p.returncode


def seed_time(n):
    return f"{n // 3600 % 24:02d}:{n // 60 % 60:02d}:{n % 60:02d}.{n * 7 % 100:02d}"


class Board:
    """A quibbo-board serve of its own on 127.0.0.1, port chosen by the system."""

    def __init__(self, build, db, *options):
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen(
            [os.path.join(build, "quibbo-board"), "serve", "--listen", "127.0.0.1:0", "--db", db,
             "--data", os.path.join(build, "data"), *options],
            stderr=self.log)
        deadline = time.time() + 10
        self.port = None
        while self.port is None:
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("the board did not start:\n" + self.text())
            for line in self.text().splitlines():
                if "listening on" in line:
                    self.port = int(line.rsplit(":", 1)[1])
            time.sleep(0.02)

    def text(self):
        if self.log.closed:
            return self.last_text
        self.log.seek(0)
        return self.log.read()

    def request(self, method, path, body=None, content_type="text/plain", timeout=60,
                source="127.0.0.1"):
        """The answer's status and its JSON (or bytes), sent from the source address (any of
        127/8 reaches the board)."""
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout,
                                          source_address=(source, 0))
        headers = {"Content-Type": content_type} if body is not None else {}
        conn.request(method, path, body=body, headers=headers)
        response = conn.getresponse()
        data = response.read()
        conn.close()
        try:
            return response.status, json.loads(data)
        except ValueError:
            return response.status, data

    def post(self, text, source="127.0.0.1", **params):
        from urllib.parse import urlencode
        query = "?" + urlencode(params) if params else ""
        return self.request("POST", "/runs" + query,
                            text.encode() if isinstance(text, str) else text, source=source)

    def connect(self, source="127.0.0.1"):
        """A raw connection to the board from the source address."""
        return socket.create_connection(("127.0.0.1", self.port), timeout=30,
                                        source_address=(source, 0))

    def stop(self):
        """SIGTERM, and the exit code."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise
        finally:
            self.last_text = self.text()
            self.log.close()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Postgres:
    """A PostgreSQL cluster of its own in a temporary folder, on 127.0.0.1 and a socket there;
    as root its programs run as the postgres user, since PostgreSQL refuses root."""

    def __init__(self, folder):
        found = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"))
        if not found:
            raise RuntimeError("PostgreSQL is not installed (make test installs postgresql)")
        self.bin = os.path.dirname(found[-1])
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.data = os.path.join(folder, "pg")
        self.port = free_port()
        self.as_user = []
        if os.geteuid() == 0:
            self.as_user = ["runuser", "-u", "postgres", "--"]
            shutil.chown(folder, "postgres")
        self.run("initdb", "-D", self.data, "-A", "trust", "-U", "board", "--no-sync",
                 "-E", "UTF8")
        self.start()
        self.run("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "board", "board")
        self.url = f"postgresql://board@127.0.0.1:{self.port}/board"

    def run(self, program, *args):
        subprocess.run(self.as_user + [os.path.join(self.bin, program), *args], check=True,
                       capture_output=True, cwd=self.folder)

    def start(self):
        self.run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "pg.log"), "-w",
                 "-o", f"-p {self.port} -k {self.folder} -c listen_addresses=127.0.0.1 "
                 "-c fsync=off", "start")

    def stop(self, mode="fast"):
        self.run("pg_ctl", "-D", self.data, "-m", mode, "-w", "stop")

    def psql(self, sql, database="board"):
        p = subprocess.run(self.as_user + [os.path.join(self.bin, "psql"), "-h", "127.0.0.1",
                           "-p", str(self.port), "-U", "board", "-d", database, "-At", "-c", sql],
                           check=True, capture_output=True, text=True)
        return p.stdout.strip()
