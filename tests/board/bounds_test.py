"""The board's bounds and its database's faults, tried as an attacker would, against the real
quibbo-board serve and a PostgreSQL cluster of the test's own: slow and silent connections,
too many of them, bodies without end, a flood from one address, a run after one cut off in
the middle of a game, a database file deleted, a full disk, a database that is frozen.
Usage: bounds_test.py BUILD_DIR"""

import http.client
import json
import os
import re
import selectors
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import (Board, Postgres, Recorder, free_port, recording_script,  # noqa: E402
                           seed_time)

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"


def setUpModule():
    global TEMP, NAMED, NAMED_SCORE, UNNAMED, OTHER, CUT, LONG
    TEMP = tempfile.mkdtemp(prefix="quibbo-board-bounds.")
    os.chmod(TEMP, 0o755)  # the database's own user must reach its cluster inside
    recorder = Recorder(BUILD, os.path.join(TEMP, "rec"))
    NAMED, table = recorder.record(recording_script(2, 60000, name="Tester"), seed_time(200))
    NAMED_SCORE = next(score for name, score in table if name == "Tester")
    UNNAMED, _ = recorder.record("0 tap P\n500 press Down\n120000 release Down\n121000 tap Q\n",
                                 "11:00:07.00")
    OTHER, _ = recorder.record("0 tap P\n500 press Down\n120000 release Down\n121000 tap Q\n",
                               "11:00:08.00")
    # Stopped by the runner in the middle of its game, as a run cut off by a limit is.
    CUT, _ = recorder.record(recording_script(5, 60000), seed_time(300), until_ms=20000)
    assert re.search(r"\n\d+ stop\n$", CUT), CUT[-80:]
    LONG, _ = recorder.record(recording_script(9, 1200000, name="Long"), seed_time(400))


def tearDownModule():
    shutil.rmtree(TEMP, ignore_errors=True)


def sqlite_board(*options):
    return Board(BUILD, os.path.join(tempfile.mkdtemp(dir=TEMP), "board.sqlite"), *options)


def answer_of(sock, timeout=10):
    """The status of the answer on a raw connection, and its body; None when it closed
    without one."""
    sock.settimeout(timeout)
    data = b""
    try:
        while True:
            got = sock.recv(65536)
            if not got:
                break
            data += got
    except (ConnectionResetError, socket.timeout):
        pass
    sock.close()
    if not data.startswith(b"HTTP/1.1 "):
        return None, data
    return int(data[9:12]), data.split(b"\r\n\r\n", 1)[-1]


def post_request(text):
    """A POST /runs of the recording, as bytes, that closes its connection after the answer."""
    body = text.encode()
    return ("POST /runs HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
            f"Content-Length: {len(body)}\r\nConnection: close\r\n\r\n").encode() + body


def answers_in_order(socks, timeout=60):
    """(socket, status) for each raw connection, in the order their answers ended."""
    chooser = selectors.DefaultSelector()
    data = {}
    for sock in socks:
        sock.setblocking(False)
        chooser.register(sock, selectors.EVENT_READ)
        data[sock] = b""
    done = []
    deadline = time.time() + timeout
    while len(done) < len(socks) and time.time() < deadline:
        for key, _ in chooser.select(timeout=1):
            try:
                got = key.fileobj.recv(65536)
            except ConnectionResetError:
                got = b""
            data[key.fileobj] += got
            if not got:
                chooser.unregister(key.fileobj)
                key.fileobj.close()
                text = data[key.fileobj]
                done.append((key.fileobj, int(text[9:12]) if text.startswith(b"HTTP/1.1 ")
                             else None))
    return done


def closed_after(sock, limit):
    """Seconds until the board closed the connection (reading whatever it sent)."""
    started = time.time()
    sock.settimeout(limit)
    try:
        while sock.recv(4096):
            pass
    except (ConnectionResetError, socket.timeout):
        pass
    return time.time() - started


class Connections(unittest.TestCase):
    """Every connection bounded in time and number, so that /health answers beside them."""

    @classmethod
    def setUpClass(cls):
        cls.board = sqlite_board("--request-seconds", "2", "--idle-seconds", "2",
                                 "--connections-per-address", "4", "--connections", "12")

    @classmethod
    def tearDownClass(cls):
        assert cls.board.stop() == 0

    def health_within(self, seconds):
        started = time.time()
        status, _ = self.board.request("GET", "/health", timeout=seconds)
        self.assertEqual(status, 200)
        self.assertLess(time.time() - started, seconds)

    def test_slow_and_silent_senders_are_cut_off_and_never_hold_health(self):
        cases = [
            # A byte every half second: each arrives within any one wait, never a whole request.
            ("slow headers", b"GET /top HTTP/1.1\r\nHost: x\r\n" + b"X" * 100, 2),
            ("slow body", b"POST /runs HTTP/1.1\r\nContent-Length: 100000\r\n\r\n" + b"Q" * 100, 2),
            # One that sends nothing is closed once it has waited its idle time.
            ("silent", b"", 2),
        ]
        for label, text, bound in cases:
            with self.subTest(label):
                socks = [self.board.connect(source=f"127.0.0.{10 + i}") for i in range(3)]
                stop = threading.Event()

                def trickle(sock):
                    for byte in text:
                        if stop.wait(0.5):
                            return
                        try:
                            sock.send(bytes([byte]))
                        except OSError:
                            return
                threads = [threading.Thread(target=trickle, args=(s,)) for s in socks]
                for t in threads:
                    t.start()
                try:
                    self.health_within(1.5)
                    took = closed_after(socks[0], bound + 5)
                    self.assertLess(took, bound + 1.5, label)
                finally:
                    stop.set()
                    for t in threads:
                        t.join()
                    for s in socks:
                        s.close()

    def test_connections_are_bounded_per_address_and_in_all(self):
        time.sleep(2.5)  # the connections of other tests are gone
        held = [self.board.connect(source="127.0.0.2") for _ in range(4)]
        try:
            time.sleep(0.5)  # the board has counted them
            # The fifth from one address is refused at once, with a reason; others still come in.
            status, body = answer_of(self.board.connect(source="127.0.0.2"))
            self.assertEqual(status, 503)
            self.assertIn("too many connections", json.loads(body)["error"])
            held += [self.board.connect(source=f"127.0.0.{3 + i // 4}") for i in range(8)]
            time.sleep(0.5)
            status, _ = answer_of(self.board.connect(source="127.0.0.9"))
            self.assertEqual(status, 503)
        finally:
            for s in held:
                s.close()
        time.sleep(0.3)
        self.health_within(1.5)
        self.assertRegex(self.board.text(), r"127\.0\.0\.9 - - 503 .*too many connections")

    def test_bodies_are_bounded_as_they_arrive(self):
        head = "POST /runs?name=Chunk HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n"
        # A recording sent in chunks is taken like any other.
        chunks = "".join(f"{len(NAMED[i:i + 999]):x}\r\n{NAMED[i:i + 999]}\r\n"
                         for i in range(0, len(NAMED), 999))
        sock = self.board.connect()
        sock.sendall((head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                      chunks + "0\r\n\r\n").encode())
        status, body = answer_of(sock)
        self.assertIn(status, (200, 201), body)
        self.assertEqual(json.loads(body)["score"], NAMED_SCORE)

        # Chunks without end are refused once past the bound, and nothing more is read.
        sock = self.board.connect()
        sock.sendall((head + "Transfer-Encoding: chunked\r\n\r\n").encode())
        piece = b"10000\r\n" + b"x" * 0x10000 + b"\r\n"
        for _ in range(33):
            try:
                sock.sendall(piece)
            except OSError:
                break
        status, body = answer_of(sock)
        self.assertEqual(status, 413, body)
        self.assertIn("larger", json.loads(body)["error"])

        cases = [
            ("declared too large", head + "Content-Length: 314572800\r\n\r\n", 413),
            ("a body to a page that takes none", "GET /top HTTP/1.1\r\nContent-Length: 5\r\n\r\nabcde",
             404),
            # Whatever its type, the body is read as the recording.
            ("a form", "POST /runs HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
             "Content-Length: 3\r\nConnection: close\r\n\r\na=b", 422),
            ("a bad request line", "NONSENSE\r\n\r\n", 400),
            ("headers without end", "GET /top HTTP/1.1\r\n" + ("X-Pad: " + "a" * 4000 + "\r\n") * 20,
             400),
        ]
        for label, request, expected in cases:
            with self.subTest(label):
                sock = self.board.connect()
                started = time.time()
                sock.sendall(request.encode())
                status, body = answer_of(sock)
                self.assertEqual(status, expected, body)
                self.assertLess(time.time() - started, 1.5)
        # Both refusals of size are counted as such.
        status, metrics = self.board.request("GET", "/metrics")
        self.assertIn('quibbo_board_runs_refused_total{reason="size"} 2\n', metrics.decode())

    def test_every_log_line_has_the_address_and_its_own_time(self):
        board = sqlite_board()  # one that waits long enough for the second request
        try:
            sock = board.connect(source="127.0.0.7")
            sock.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n")
            first = b""
            while not first.endswith(b"}"):  # the whole first answer, its JSON body last
                first += sock.recv(4096)
            time.sleep(1)
            sock.sendall(b"BAD\r\n\r\n")
            status, _ = answer_of(sock)
            self.assertEqual(status, 400)
            line = [x for x in board.text().splitlines() if " 400 " in x and "127.0.0.7" in x]
            self.assertTrue(line, board.text())
            self.assertLess(float(re.search(r" 400 ([\d.]+)ms", line[-1]).group(1)), 500, line)
        finally:
            self.assertEqual(board.stop(), 0)


class Checks(unittest.TestCase):
    """Checks in worker processes: each in a fresh one, fair between senders."""

    def test_a_run_after_one_cut_off_mid_game_plays_as_alone(self):
        board = sqlite_board("--workers", "1")
        try:
            status, cut = board.post(CUT, name="Cut")
            self.assertIn(status, (201, 422), cut)
            status, run = board.post(NAMED)
            self.assertEqual((status, run["name"], run["score"]), (201, "Tester", NAMED_SCORE),
                             run)
        finally:
            self.assertEqual(board.stop(), 0)

    def test_a_run_that_waits_too_long_for_a_worker_is_told_to_come_back(self):
        board = sqlite_board("--workers", "1", "--queue-seconds", "1", "--runs-per-minute", "1000")
        # Far more runs than one worker checks in a second, each another (at another time of
        # day, so that its pieces differ and it is refused, after a check all the same).
        runs = [re.sub(r"\ntime \S+\n", f"\ntime {seed_time(1000 + i)}\n", LONG, count=1)
                for i in range(150)]
        self.assertEqual(len(set(runs)), 150)
        try:
            socks = [board.connect(source=f"127.0.3.{i}") for i in range(150)]
            for sock, run in zip(socks, runs):
                sock.sendall(post_request(run))
            answers = [answer_of(sock, 60) for sock in socks]
            busy = [json.loads(body) for status, body in answers if status == 503]
            self.assertTrue(busy, [status for status, _ in answers])
            self.assertIn("busy", busy[0]["error"])
            self.assertTrue(any(status in (200, 201, 422) for status, _ in answers))
        finally:
            self.assertEqual(board.stop(), 0)

    def test_a_board_whose_workers_ended_says_so(self):
        board = sqlite_board()
        try:
            self.assertEqual(board.request("GET", "/health")[0], 200)
            spawner = subprocess.run(["ps", "-o", "pid=", "--ppid", str(board.process.pid)],
                                     capture_output=True, text=True).stdout.split()
            self.assertEqual(len(spawner), 1, spawner)
            os.kill(int(spawner[0]), signal.SIGKILL)
            time.sleep(0.2)
            status, health = board.request("GET", "/health")
            self.assertEqual((status, health["workers"]), (503, False), health)
            status, body = board.post(NAMED)
            self.assertEqual(status, 503, body)
            self.assertIn("workers", body["error"])
        finally:
            self.assertEqual(board.stop(), 0)

    def test_one_address_waits_behind_itself_never_in_front_of_another(self):
        board = sqlite_board("--workers", "2", "--address-share", "1", "--runs-per-minute", "100")
        try:
            # One address sends 24 runs at once, each another (at another time of day, so that
            # none is found kept and each is checked, one after another); another address sends
            # one run once the flood waits in the queue (not before: the time each request takes
            # to be read is not the queue's to judge).
            runs = [re.sub(r"\ntime \S+\n", f"\ntime {seed_time(2000 + i)}\n", LONG, count=1)
                    for i in range(24)]
            flood = [board.connect(source="127.0.0.2") for _ in runs]
            for sock, run in zip(flood, runs):
                sock.sendall(post_request(run))
            deadline, waiting = time.time() + 30, 0
            while waiting < 20 and time.time() < deadline:
                status, metrics = board.request("GET", "/metrics")
                found = re.search(rb"^quibbo_board_queue_length (\d+)$", metrics, re.M)
                waiting = int(found.group(1)) if status == 200 and found else 0
                time.sleep(0.01)
            self.assertGreaterEqual(waiting, 20)
            # Connected only now: a connection idle while the flood is read would be closed.
            other = board.connect(source="127.0.0.3")
            other.sendall(post_request(NAMED))
            order = [("other" if sock is other else "flood", status)
                     for sock, status in answers_in_order(flood + [other])]
            self.assertTrue(all(status in ((201,) if label == "other" else (200, 201, 422))
                                for label, status in order), order)
            # The flood holds one worker; the other sender takes the second at once, in front of
            # the twenty and more of the flood's runs that were waiting. Waiting its turn behind
            # them would put it last but a few; a busy machine may let a few of the flood's end
            # while its own is checked, never half of them.
            labels = [label for label, _ in order]
            self.assertLess(labels.index("other"), waiting // 2, labels)
            status, metrics = board.request("GET", "/metrics")
            self.assertEqual(status, 200)
            metrics = metrics.decode()
            self.assertIn("quibbo_board_runs_checked_total 25\n", metrics)
            self.assertIn('quibbo_board_check_seconds_bucket{le="+Inf"} 25\n', metrics)
            self.assertIn("quibbo_board_queue_length 0\n", metrics)
        finally:
            self.assertEqual(board.stop(), 0)


class Runs(unittest.TestCase):
    """What a run is: its recording as read, one best a name on the board."""

    def test_a_board_on_both_families_bounds_each_sender_and_names_ipv4_ones_plainly(self):
        board = sqlite_board("--listen", ":::0", "--connections-per-address", "2")
        held = []
        try:
            for _ in range(2):
                # Kept open after an answer: the board has surely counted it.
                held.append(socket.create_connection(("::1", board.port), timeout=30))
                held[-1].sendall(b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n")
                answer = b""
                while not answer.endswith(b"}"):
                    answer += held[-1].recv(4096)
            status, body = answer_of(socket.create_connection(("::1", board.port), timeout=30))
            self.assertEqual(status, 503, body)
            # An IPv4 sender is another, named as on a board of IPv4 alone.
            sock = board.connect(source="127.0.0.4")
            sock.sendall(b"GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            self.assertEqual(answer_of(sock)[0], 200)
            self.assertRegex(board.text(), r"::1 - - 503 .*too many connections")
            self.assertRegex(board.text(), r"Z 127\.0\.0\.4 GET /health 200 ")
        finally:
            for s in held:
                s.close()
            self.assertEqual(board.stop(), 0)

    def test_a_run_is_its_recording_as_read_and_a_name_is_on_the_board_once(self):
        board = sqlite_board("--runs-per-minute", "1000")
        try:
            status, run = board.post(NAMED)
            self.assertEqual(status, 201, run)
            lines = NAMED.split("\n")
            program = next(i for i, line in enumerate(lines) if line.startswith("program "))
            first_input = next(i for i, line in enumerate(lines) if re.match(r"\d+ byte ", line))
            edits = {
                "a trailing space": "\n".join(line + " " if i == first_input else line
                                               for i, line in enumerate(lines)),
                "no last line feed": NAMED.rstrip("\n"),
                "a leading zero": "\n".join("0" + line if i == first_input else line
                                            for i, line in enumerate(lines)),
                "another program line": "\n".join("program quibbo 0.0-other" if i == program
                                                  else line for i, line in enumerate(lines)),
            }
            for label, text in edits.items():
                with self.subTest(label):
                    self.assertNotEqual(text, NAMED)
                    status, same = board.post(text)
                    self.assertEqual((status, same.get("id")), (200, run["id"]), same)

            for bad in ("   ", " "):
                status, body = board.post(UNNAMED, name=bad)
                self.assertEqual(status, 400, body)
            # Two runs of one name: the board shows its best, once.
            scores = [board.post(text, name="Twice")[1]["score"] for text in (UNNAMED, OTHER)]
            status, top = board.request("GET", "/top?limit=100")
            listed = [r for r in top["runs"] if r["name"] == "Twice"]
            self.assertEqual([r["score"] for r in listed], [max(scores)])
            places = [r["place"] for r in top["runs"]]
            self.assertEqual(places, list(range(1, len(places) + 1)))
        finally:
            self.assertEqual(board.stop(), 0)

    def test_a_second_board_on_a_port_in_use_is_refused(self):
        port = free_port()
        first = sqlite_board("--listen", f"127.0.0.1:{port}")
        try:
            second = subprocess.run(
                [os.path.join(BUILD, "quibbo-board"), "serve", "--listen", f"127.0.0.1:{port}",
                 "--db", os.path.join(TEMP, "second.sqlite"), "--data",
                 os.path.join(BUILD, "data")], capture_output=True, text=True, timeout=30)
            self.assertEqual(second.returncode, 69, second.stderr)
            self.assertIn("in use", second.stderr)
        finally:
            self.assertEqual(first.stop(), 0)


class SqliteFaults(unittest.TestCase):
    """A database file deleted or replaced, and a full disk: 503, never a run lost."""

    def test_a_deleted_or_replaced_file_refuses_runs(self):
        for label in ("deleted", "replaced"):
            with self.subTest(label):
                folder = tempfile.mkdtemp(dir=TEMP)
                db = os.path.join(folder, "board.sqlite")
                board = Board(BUILD, db)
                try:
                    self.assertEqual(board.request("GET", "/health")[0], 200)
                    if label == "deleted":
                        os.remove(db)
                    else:
                        shutil.copy(db, db + ".new")
                        os.replace(db + ".new", db)
                    status, health = board.request("GET", "/health")
                    self.assertEqual(status, 503, health)
                    self.assertIn(label, health["error"])
                    status, body = board.post(NAMED)
                    self.assertEqual(status, 503, body)
                finally:
                    self.assertEqual(board.stop(), 0)

    def test_a_full_disk_refuses_runs_and_loses_none(self):
        if os.geteuid() != 0:
            self.skipTest("mounting a small file system needs root")
        folder = tempfile.mkdtemp(dir=TEMP)
        try:
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=3m", "tmpfs", folder], check=True,
                           capture_output=True)
        except (subprocess.CalledProcessError, FileNotFoundError) as fault:
            self.skipTest(f"cannot mount a small file system here: {fault}")
        board = None
        try:
            board = Board(BUILD, os.path.join(folder, "board.sqlite"))
            self.assertEqual(board.request("GET", "/health")[0], 200)
            filler = os.path.join(folder, "filler")
            with open(filler, "wb") as f:
                try:
                    while True:
                        f.write(b"\0" * 65536)
                        f.flush()
                except OSError:
                    pass
            status, health = board.request("GET", "/health")
            self.assertEqual(status, 503, health)
            self.assertIn("full", health["error"])
            self.assertEqual(board.post(NAMED)[0], 503)
            os.remove(filler)
            status, run = board.post(NAMED)
            self.assertEqual(status, 201, run)
        finally:
            if board is not None:
                self.assertEqual(board.stop(), 0)
            subprocess.run(["umount", folder], check=True)


class PostgresFaults(unittest.TestCase):
    """A PostgreSQL that is frozen, and two boards that share one."""

    @classmethod
    def setUpClass(cls):
        cls.pg = Postgres(tempfile.mkdtemp(dir=TEMP))

    @classmethod
    def tearDownClass(cls):
        cls.pg.stop("immediate")

    def cluster_pids(self):
        with open(os.path.join(self.pg.data, "postmaster.pid")) as f:
            main = int(f.readline())
        children = subprocess.run(["ps", "-o", "pid=", "--ppid", str(main)], capture_output=True,
                                  text=True).stdout.split()
        return [main] + [int(pid) for pid in children]

    def test_a_frozen_database_gets_503_within_five_seconds(self):
        board = Board(BUILD, self.pg.url)
        pids = self.cluster_pids()
        try:
            self.assertEqual(board.request("GET", "/health")[0], 200)
            for pid in pids:
                os.kill(pid, signal.SIGSTOP)
            for label, ask in (("health", lambda: board.request("GET", "/health", timeout=10)),
                               ("a run", lambda: board.post(UNNAMED, name="Frozen"))):
                with self.subTest(label):
                    started = time.time()
                    status, body = ask()
                    self.assertEqual(status, 503, body)
                    self.assertLess(time.time() - started, 5)
        finally:
            for pid in pids:
                os.kill(pid, signal.SIGCONT)
        try:
            deadline = time.time() + 10
            while board.request("GET", "/health")[0] != 200 and time.time() < deadline:
                time.sleep(0.2)
            status, run = board.post(UNNAMED, name="Thawed")
            self.assertIn(status, (200, 201), run)
        finally:
            self.assertEqual(board.stop(), 0)

    def test_two_boards_share_the_limit_of_an_address(self):
        boards = [Board(BUILD, self.pg.url, "--runs-per-minute", "3") for _ in range(2)]
        try:
            codes = [boards[i % 2].post(OTHER, name="Shared", source="127.0.0.5")[0]
                     for i in range(4)]
            self.assertEqual(codes[3], 429, codes)
            self.assertTrue(all(code in (200, 201) for code in codes[:3]), codes)
            # Another address has its own.
            self.assertIn(boards[1].post(OTHER, name="Shared", source="127.0.0.6")[0], (200, 201))
        finally:
            for board in boards:
                self.assertEqual(board.stop(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
