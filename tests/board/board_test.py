"""The board server, run for real: runs recorded by the headless runner are sent to
quibbo-board serve over HTTP, with SQLite and with a PostgreSQL cluster of the test's own.
Usage: board_test.py BUILD_DIR"""

import datetime
import http.server
import json
import re
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board, Postgres, Recorder, recording_script, seed_time  # noqa: E402

BUILD = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else "build"


def setUpModule():
    global TEMP, RECORDER, NAMED, NAMED_LIST, UNNAMED, TWO_GAMES
    TEMP = tempfile.mkdtemp(prefix="quibbo-board-test.")
    os.chmod(TEMP, 0o755)  # the database's own user must reach its cluster inside
    RECORDER = Recorder(BUILD, os.path.join(TEMP, "rec"))
    # A game that reaches the default list (its lowest line is 100 points) and is named.
    NAMED, NAMED_LIST = RECORDER.record(recording_script(2, 60000, name="Tester"), seed_time(200))
    assert any(name == "Tester" for name, _ in NAMED_LIST), NAMED_LIST
    # A game with Down held: too few points for a place, so no name is asked for.
    UNNAMED, _ = RECORDER.record("0 tap P\n500 press Down\n120000 release Down\n121000 tap Q\n",
                                 "11:00:07.00")


def tearDownModule():
    shutil.rmtree(TEMP, ignore_errors=True)


def named_score(table):
    return next(score for name, score in table if name == "Tester")


class BoardChecks:
    """The checks every store must pass; a subclass gives the board."""

    def test_a_named_run_is_kept_with_the_score_it_played(self):
        # Sent twice at once (a double click, a retry), both checked while neither is kept: one
        # answer says it is kept now, the other that it was already.
        answers = []

        def send():
            answers.append(self.board.post(NAMED, name="Ignored"))
        sends = [threading.Thread(target=send) for _ in range(2)]
        for thread in sends:
            thread.start()
        for thread in sends:
            thread.join()
        self.assertEqual(sorted(status for status, _ in answers), [200, 201], answers)
        self.assertEqual(answers[0][1]["id"], answers[1][1]["id"])
        run = next(body for status, body in answers if status == 201)
        self.assertEqual((run["name"], run["score"]), ("Tester", named_score(NAMED_LIST)))
        status, top = self.board.request("GET", "/top?limit=100")
        self.assertEqual(status, 200)
        listed = top["runs"][run["place"] - 1]
        for key in ("id", "name", "score", "level", "rows"):
            self.assertEqual(listed[key], run[key])
        scores = [r["score"] for r in top["runs"]]
        self.assertEqual(scores, sorted(scores, reverse=True))
        status, kept = self.board.request("GET", f"/runs/{run['id']}")
        self.assertEqual((status, kept["recording"], kept["score"]), (200, NAMED, run["score"]))

        # The same recording again, also with other line ends and another name, is one run.
        for again in (NAMED, NAMED.replace("\n", "\r\n")):
            status, same = self.board.post(again, name="Other")
            self.assertEqual((status, same["id"], same["name"]), (200, run["id"], "Tester"))
        status, top = self.board.request("GET", "/top?limit=100")
        self.assertEqual(sum(1 for r in top["runs"] if r["id"] == run["id"]), 1)

    def test_a_day_has_a_table_of_its_runs_first_games_each_name_once(self):
        today = datetime.datetime.now(datetime.timezone.utc).date()
        day = today.isoformat()
        # Two runs of Daisy's and one of Dora's today; Dora's plays a second, better game after
        # the day's game, which the day's table does not count.
        daisy = [RECORDER.record(recording_script(seed, ms, name="Daisy"), day=day)[0]
                 for seed, ms in ((3, 20000), (4, 60000))]
        later = "".join(re.sub(r"^\d+", lambda m: str(int(m.group()) + 3000), line) + "\n"
                        for line in recording_script(5, 45000, name="Dora").splitlines())
        dora, _ = RECORDER.record("0 tap P\n500 press Esc\n600 release Esc\n" + later, day=day)
        self.assertIn(f"\ndaily {day}\n", dora)
        kept = {}
        for text, name in ((daisy[0], "Daisy"), (daisy[1], "Daisy"), (dora, "Dora")):
            status, run = self.board.post(text, name=name)
            self.assertEqual(status, 201, run)
            self.assertEqual(run["day"], day)
            kept[run["id"]] = run
        status, table = self.board.request("GET", f"/top?day={day}&limit=100")
        self.assertEqual((status, table["day"]), (200, day))
        names = [r["name"] for r in table["runs"]]
        self.assertEqual(sorted(names), ["Daisy", "Dora"], table)
        best_daisy = max((r for r in kept.values() if r["name"] == "Daisy"),
                         key=lambda r: r["score"])
        listed = {r["name"]: r for r in table["runs"]}
        self.assertEqual(listed["Daisy"]["score"], best_daisy["score"])
        dora_run = next(r for r in kept.values() if r["name"] == "Dora")
        self.assertLess(listed["Dora"]["score"], dora_run["score"], "the first game, not the best")
        self.assertEqual([r["place"] for r in table["runs"]], [1, 2])
        self.assertEqual(run["day_place"], listed["Dora"]["place"], "the last one sent")
        # The all-time list stays as it was: each name's best run, by its best game.
        status, top = self.board.request("GET", "/top?limit=100")
        self.assertTrue({best_daisy["id"], dora_run["id"]} <= {r["id"] for r in top["runs"]})

        # A run that names the day but holds another time is refused.
        forged = re.sub(r"^time .*$", "time 12:00:00.00", daisy[0], count=1, flags=re.M)
        status, body = self.board.post(forged)
        self.assertEqual(status, 422, body)
        self.assertIn("it is not that day's game", body["error"])
        # The edges of a day in UTC: yesterday's table still takes runs (until 24 hours after
        # its end), the day before's is over, and tomorrow's has not begun.
        for offset, status, words in ((-1, 201, None), (-2, 422, "is over"),
                                      (1, 422, "has not begun")):
            other = (today + datetime.timedelta(days=offset)).isoformat()
            text, _ = RECORDER.record(recording_script(6, 20000, name="Edge"), day=other)
            got, body = self.board.post(text, name="Edge")
            self.assertEqual(got, status, (other, body))
            if words:
                self.assertIn(words, body["error"])
        yesterday = (today - datetime.timedelta(days=1)).isoformat()
        status, past = self.board.request("GET", f"/top?day={yesterday}")
        self.assertEqual((status, [r["name"] for r in past["runs"]]), (200, ["Edge"]))
        for bad in ("2027-02-29", "today", ""):
            status, body = self.board.request("GET", f"/top?day={bad}")
            self.assertEqual(status, 400, bad)
            self.assertIn("YYYY-MM-DD", body["error"])

    def test_a_run_that_asked_for_no_name_takes_the_name_sent(self):
        status, refused = self.board.post(UNNAMED)
        self.assertEqual(status, 422)
        self.assertIn("name", refused["error"])
        for bad in ("", "a" * 19, "<script>", "Zoë", "tab\tname", "\u00e4" * 19):
            status, refused = self.board.post(UNNAMED, name=bad)
            self.assertEqual(status, 400, bad)
            self.assertIn("error", refused)
        status, run = self.board.post(UNNAMED, name="Jürgen Öß 7")
        self.assertEqual((status, run["name"]), (201, "Jürgen Öß 7"), run)
        self.assertGreater(run["score"], 0)


    def test_a_board_from_before_each_names_best_was_kept_finds_them_at_its_start(self):
        # Runs as a board of the release before kept them, without the names' bests beside
        # them: (name, score, day, the day's game's score).
        rows = [("Ann", 500, None, 0), ("Bob", 700, "2027-01-01", 650),
                ("Ann", 900, "2027-01-01", 100), ("Cid", 700, None, 0),
                ("Bob", 300, "2027-01-01", 800)]
        board = self.older_board(
            "INSERT INTO runs (digest, name, score, level, rows_cleared, length_ms, submitted,"
            " recording, day, day_score, day_level, day_rows) VALUES " +
            ", ".join(f"('d{i}', '{name}', {score}, 1, 1, 1000, '2027-01-01T00:00:00Z', '',"
                      f" {repr(day) if day else 'NULL'}, {day_score}, 1, 1)"
                      for i, (name, score, day, day_score) in enumerate(rows)) + ";")
        try:
            status, top = board.request("GET", "/top?limit=100")
            self.assertEqual([(r["name"], r["score"], r["place"]) for r in top["runs"]],
                             [("Ann", 900, 1), ("Bob", 700, 2), ("Cid", 700, 3)])
            ids = {(r["name"], r["score"]): r["id"] for r in top["runs"]}
            # A run's place counts the other names with a better run: Ann's 500 is behind Bob's
            # and Cid's 700s, not behind her own 900.
            status, got = board.request("GET", f"/runs/{ids[('Ann', 900)] - 2}")
            self.assertEqual((status, got["score"], got["place"]), (200, 500, 3))
            status, day = board.request("GET", "/top?day=2027-01-01")
            self.assertEqual([(r["name"], r["score"]) for r in day["runs"]],
                             [("Bob", 800), ("Ann", 100)])
            # Runs kept after the start join the same tables.
            status, run = board.post(NAMED)
            self.assertEqual(status, 201, run)
            status, top = board.request("GET", "/top?limit=100")
            self.assertIn(("Tester", run["score"], run["place"]),
                          [(r["name"], r["score"], r["place"]) for r in top["runs"]])
        finally:
            self.assertEqual(board.stop(), 0)


class SqliteBoard(BoardChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(dir=TEMP)
        cls.board = Board(BUILD, os.path.join(cls.folder, "board.sqlite"), "--check-seconds",
                          "2", "--runs-per-minute", "1000")

    @classmethod
    def tearDownClass(cls):
        assert cls.board.stop() == 0

    def older_board(self, sql):
        """A board started on a database made as the release before made it, then given the
        SQL."""
        path = os.path.join(tempfile.mkdtemp(dir=TEMP), "board.sqlite")
        self.assertEqual(Board(BUILD, path).stop(), 0)
        with sqlite3.connect(path) as db:
            db.executescript("DROP TRIGGER runs_keep_bests; DROP TABLE bests;"
                             "DROP TABLE day_bests;" + sql)
        db.close()
        return Board(BUILD, path)

    def assertRefused(self, text, status, words, **params):
        got, body = self.board.post(text, **params)
        self.assertEqual(got, status, body)
        self.assertIn(words, body["error"])
        return body

    def test_only_what_the_playback_produced_counts(self):
        score = named_score(NAMED_LIST)
        self.assertRefused(NAMED, 422, f"plays to {score} points", score=score + 1000)
        # Another set of data files is another game.
        other = NAMED.replace(NAMED.split("\n")[3].split(" ")[1], "0" * 64)
        self.assertRefused(other, 422, "lev.dat")

    def test_a_changed_byte_is_checked_honestly(self):
        # The first key byte whose change makes the runner's own playback end otherwise: a
        # press of Left made Right, or Right made Left.
        original, _ = RECORDER.replay_list(NAMED)
        lines = NAMED.split("\n")
        for index, line in enumerate(lines):
            if not line.endswith((" byte 4b", " byte 4d")):
                continue
            lines[index] = line[:-2] + ("4d" if line.endswith("4b") else "4b")
            changed = "\n".join(lines)
            table, code = RECORDER.replay_list(changed)
            if (table, code) != (original, 0):
                break
            lines[index] = line
        else:
            self.fail("no changed key made the game play otherwise")
        status, body = self.board.post(changed, name="Changed")
        if status == 201:
            # Accepted only with the score its own playback gives.
            self.assertEqual(code, 0)
            self.assertIn((body["name"], body["score"]), table + [("Changed", body["score"])])
        else:
            self.assertEqual(status, 422, body)
            self.assertNotEqual(code, 0)

    def test_damaged_huge_endless_slow_and_scoreless_recordings_are_refused(self):
        cut = NAMED[:len(NAMED) // 2]
        lines = NAMED.split("\n")
        last_byte = max(i for i, line in enumerate(lines) if " byte " in line)
        slow = "\n".join(
            str(int(line.split(" ")[0]) + 4000000000) + line[line.index(" "):]
            if i > last_byte and line[:1].isdigit() else line for i, line in enumerate(lines))
        cases = [
            ("garbage", b"\x00\xff" * 500, 422, "damaged"),
            ("cut short", cut, 422, "damaged"),
            ("not the end it says", re.sub(r" end 0\n$", " end 7\n", NAMED), 422, "play through"),
            ("a key it never asked for",
             re.sub(r"\n\d+ end 0\n$", "\n99999999 key 1071\n99999999 end 0\n", NAMED),
             422, "play through"),
            ("huge", "QUIBBO recording 1\n" + "x" * (3 << 20), 413, "larger"),
            # The title's wait told to last ten years of the game's own clock.
            ("endless", UNNAMED.replace(" waited ", " waited 99999", 1), 422, "ends too late"),
            # Name entry waiting for its keys four billion progress points later.
            ("slow", slow, 422, "beyond any run"),
            # A game ended with Esc before its first piece locked.
            ("no points", RECORDER.record(
                "0 tap P\n1000 press Esc\n1200 release Esc\n3000 tap Q\n")[0], 422, "no points"),
        ]
        for label, text, status, words in cases:
            with self.subTest(label):
                started = time.time()
                self.assertRefused(text, status, words, name="Bad")
                self.assertLess(time.time() - started, 8)

    def test_requests_outside_the_board_get_json_errors(self):
        cases = [("GET", "/top?limit=0", 400), ("GET", "/top?limit=101", 400),
                 ("GET", "/top?limit=1e3", 400), ("GET", "/runs/abc", 404),
                 ("GET", "/runs/99999999", 404), ("GET", "/../../etc/passwd", 404),
                 ("GET", "/runs/1%27%20OR%201=1", 404), ("DELETE", "/runs/1", 404)]
        for method, path, status in cases:
            with self.subTest(path):
                got, body = self.board.request(method, path)
                self.assertEqual(got, status)
                self.assertIn("error", body)
        status, refused = self.board.request("POST", "/runs", b"")
        self.assertEqual(status, 400)
        status, health = self.board.request("GET", "/health")
        self.assertEqual((status, health["status"]), (200, "ok"))
        # One line a request, with the hostile path escaped.
        self.assertIn('GET /../../etc/passwd 404', self.board.text())


class SqliteLimits(unittest.TestCase):
    def test_an_address_sends_at_most_its_runs_a_minute(self):
        folder = tempfile.mkdtemp(dir=TEMP)
        board = Board(BUILD, os.path.join(folder, "b.sqlite"), "--runs-per-minute", "3")
        try:
            codes = [board.post(UNNAMED, name="Rate")[0] for _ in range(4)]
            self.assertEqual(codes, [201, 200, 200, 429])
        finally:
            self.assertEqual(board.stop(), 0)

    def test_sigterm_finishes_the_run_being_checked(self):
        folder = tempfile.mkdtemp(dir=TEMP)
        db = os.path.join(folder, "b.sqlite")
        board = Board(BUILD, db)
        answers = []
        sender = threading.Thread(target=lambda: answers.append(board.post(NAMED)))
        sender.start()
        time.sleep(0.002)
        self.assertEqual(board.stop(), 0)
        sender.join()
        self.assertIn("stopped", board.text())
        # Either kept whole before the stop, or never reached: a new board shows which.
        again = Board(BUILD, db)
        try:
            status, top = again.request("GET", "/top")
            kept = [r["id"] for r in top["runs"]]
            if answers and answers[0][0] == 201:
                self.assertEqual(kept, [answers[0][1]["id"]])
            else:
                self.assertEqual(kept, [])
        finally:
            self.assertEqual(again.stop(), 0)


class PostgresBoard(BoardChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(dir=TEMP)
        cls.pg = Postgres(cls.folder)
        try:
            cls.board = Board(BUILD, cls.pg.url, "--runs-per-minute", "1000")
        except Exception:
            cls.pg.stop("immediate")
            raise

    @classmethod
    def tearDownClass(cls):
        try:
            assert cls.board.stop() == 0
        finally:
            cls.pg.stop("immediate")

    def older_board(self, sql):
        """A board started on a database made as the release before made it, then given the
        SQL."""
        name = f"older{len(os.listdir(self.folder))}"
        self.pg.run("createdb", "-h", "127.0.0.1", "-p", str(self.pg.port), "-U", "board", name)
        url = self.pg.url.rsplit("/", 1)[0] + "/" + name
        self.assertEqual(Board(BUILD, url).stop(), 0)
        self.pg.psql("DROP TRIGGER runs_keep_bests ON runs; DROP FUNCTION board_keep_bests;"
                     "DROP TABLE bests; DROP TABLE day_bests;" + sql, database=name)
        return Board(BUILD, url)

    def test_the_board_is_shared_and_rides_out_a_stopped_database(self):
        # A second server on the same database sees the first one's runs. Its limit is the first
        # one's: the runs this class sent count against the address in the shared database.
        second = Board(BUILD, self.pg.url, "--runs-per-minute", "1000")
        try:
            status, run = self.board.post(NAMED)
            self.assertIn(status, (200, 201))
            status, top = second.request("GET", "/top")
            self.assertIn(run["id"], [r["id"] for r in top["runs"]])
            self.pg.stop()
            status, body = second.post(UNNAMED, name="Later")
            self.assertEqual(status, 503, body)
            self.assertEqual(second.request("GET", "/health")[0], 503)
            self.pg.start()
            status, body = second.post(UNNAMED, name="Later")
            self.assertIn(status, (200, 201), body)
        finally:
            self.assertEqual(second.stop(), 0)



class CommandLine(unittest.TestCase):
    def test_a_word_the_board_cannot_take_ends_it_with_code_2_and_says_why(self):
        program = os.path.join(BUILD, "quibbo-board")
        cases = [(["serve", "--db"], "option '--db' needs WHERE"),
                 (["serve", "--dbase", "x.sqlite"], "unknown option '--dbase'")]
        for args, words in cases:
            with self.subTest(args=args):
                p = subprocess.run([program, *args], capture_output=True, text=True, timeout=30)
                self.assertEqual(p.returncode, 2, p.stderr)
                self.assertIn(words, p.stderr)


class Submit(unittest.TestCase):
    """quibbo --submit FILE --board URL: the desktop program sends a recording and prints the
    board's answer, with an exit code for each kind of answer."""

    def test_the_desktop_program_sends_a_recording_and_prints_the_answer(self):
        program = os.path.join(BUILD, "quibbo")
        if not os.path.exists(program):
            self.skipTest("the desktop program is not built")
        folder = tempfile.mkdtemp(dir=TEMP)
        board = Board(BUILD, os.path.join(folder, "b.sqlite"))
        files = {}
        day = datetime.datetime.now(datetime.timezone.utc).date().isoformat()
        daily, _ = RECORDER.record(recording_script(7, 20000, name="Desk Day"), day=day)
        for label, text in (("named", NAMED), ("unnamed", UNNAMED), ("bad", "nonsense\n"),
                            ("daily", daily)):
            files[label] = os.path.join(folder, label + ".replay")
            with open(files[label], "w") as f:
                f.write(text)
        url = f"http://127.0.0.1:{board.port}"
        cases = [
            (["--submit", files["named"], "--board", url], 0, "Kept on the board: place 1, Tester"),
            (["--submit", files["named"], "--board", url + "/"], 0, "Already on the board"),
            (["--submit", files["unnamed"], "--board", url], 65, "--name NAME"),
            (["--submit", files["unnamed"], "--board", url, "--name", "Desk Top"], 0, "Desk Top"),
            (["--submit", files["daily"], "--board", url, "--name", "Desk Day"], 0,
             f"; place 1 of the game of {day}"),
            (["--submit", files["bad"], "--board", url], 65, "damaged"),
            (["--submit", os.path.join(folder, "missing"), "--board", url], 65,
             "quibbo: cannot read " + os.path.join(folder, "missing") + ": No such file"),
            (["--submit", files["named"], "--board", "ftp://x"], 64, "quibbo: --board takes"),
            (["--submit", files["named"]], 64, "--board URL"),
        ]
        try:
            for args, code, words in cases:
                with self.subTest(args=args):
                    p = subprocess.run([program, *args], capture_output=True, text=True,
                                       timeout=30, env={**os.environ, "DISPLAY": ""})
                    self.assertEqual(p.returncode, code, p.stdout + p.stderr)
                    self.assertIn(words, p.stdout + p.stderr)
        finally:
            self.assertEqual(board.stop(), 0)
        # A board that is not there.
        p = subprocess.run([program, "--submit", files["named"], "--board", url],
                           capture_output=True, text=True, timeout=30)
        self.assertEqual(p.returncode, 69, p.stdout + p.stderr)
        self.assertIn("quibbo: the board at " + url + " cannot be reached", p.stderr)

        # A hostile board's words reach the terminal without its control characters.
        hostile = "\x1b]0;owned\x07 \x1b[2J gone\u009b31m"
        answers = [(422, {"error": hostile}), (201, {"name": hostile, "place": hostile})]

        class Hostile(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                self.rfile.read(int(self.headers["Content-Length"]))
                status, body = answers.pop(0)
                data = json.dumps(body).encode()
                self.send_response(status)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def log_message(self, *args):
                pass
        server = http.server.HTTPServer(("127.0.0.1", 0), Hostile)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            for code in (65, 0):
                with self.subTest(code=code):
                    p = subprocess.run([program, "--submit", files["named"], "--board",
                                        f"http://127.0.0.1:{server.server_port}"],
                                       capture_output=True, timeout=30)
                    out = p.stdout + p.stderr
                    self.assertEqual(p.returncode, code, out)
                    self.assertIn(b"owned", out)
                    self.assertFalse(re.search(rb"[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]",
                                               out), out)
        finally:
            server.shutdown()
            server.server_close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
