"""The board under load on 127.0.0.1: many clients at once send real recordings of different
lengths, each once, and every run the board answered "kept" must be on it afterwards with the
score it was answered with. With --fault, the PostgreSQL under the board is stopped for a while
in the middle: the board must answer 503 meanwhile and carry on when it is back; a client sends
a run again after a 503, as a real one would. Bounded: a fixed count of runs, and a deadline.

Usage: load.py BUILD [--runs N] [--clients N] [--store sqlite|postgres] [--fault]
               [--figures FILE]   (FILE: the bench's figures, as JSON)"""

import argparse
import json
import os
import queue
import shutil
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_support import Board, Postgres, Recorder, recording_script, seed_time  # noqa: E402


def cpu_seconds(pid):
    """User and system time so far of a process and the processes under it, those that ended
    (the board's workers) included."""
    stats = {}
    for entry in os.listdir("/proc"):
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            stats[int(entry)] = fields
        except (ValueError, OSError):
            pass
    total, todo = 0, [pid]
    while todo:
        at = todo.pop()
        fields = stats.get(at)
        if fields is None:
            continue
        total += sum(int(x) for x in fields[11:15])
        todo += [child for child, f in stats.items() if int(f[1]) == at]
    return total / os.sysconf("SC_CLK_TCK")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--runs", type=int, default=60)
    parser.add_argument("--clients", type=int, default=16)
    parser.add_argument("--store", choices=["sqlite", "postgres"], default="sqlite")
    parser.add_argument("--fault", action="store_true")
    parser.add_argument("--figures")
    parser.add_argument("--deadline", type=float, default=120)
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    temp = tempfile.mkdtemp(prefix="quibbo-board-load.")
    os.chmod(temp, 0o755)
    pg = None
    board = None
    failures = []
    try:
        recorder = Recorder(build, os.path.join(temp, "rec"))
        # Runs of different lengths: from a few seconds of play to several minutes.
        runs = []
        for n in range(args.runs):
            text, _ = recorder.record(recording_script(n, 2000 + (n * 7919) % 180000, name="Bot"),
                                      seed_time(n * 37))
            runs.append(text)
        if args.store == "postgres" or args.fault:
            pg = Postgres(os.path.join(temp, "pg"))
            db = pg.url
        else:
            db = os.path.join(temp, "board.sqlite")
        board = Board(build, db, "--runs-per-minute", "1000000")

        work = queue.Queue()
        for i, text in enumerate(runs):
            work.put((i, text))
        kept = {}
        refused = []
        latencies = []
        unavailable = [0]
        reasons = set()
        lock = threading.Lock()
        deadline = time.time() + args.deadline
        answered = [0]

        def client():
            while time.time() < deadline:
                try:
                    i, text = work.get_nowait()
                except queue.Empty:
                    return
                started = time.time()
                status, body = board.post(text, name=f"Load {i % 100}")
                with lock:
                    latencies.append(time.time() - started)
                    answered[0] += 1
                    if status in (200, 201):
                        kept[i] = body
                    elif status == 503:
                        unavailable[0] += 1
                        reasons.add(body.get("error", "") if isinstance(body, dict) else "")
                    else:
                        refused.append((i, status, body))
                if status == 503:
                    time.sleep(0.2)
                    work.put((i, text))

        cpu_before = cpu_seconds(board.process.pid)
        started = time.time()
        threads = [threading.Thread(target=client) for _ in range(args.clients)]
        for t in threads:
            t.start()
        if args.fault:
            while answered[0] < args.runs // 3 and time.time() < deadline:
                time.sleep(0.01)
            pg.stop()
            time.sleep(1.0)
            pg.start()
        for t in threads:
            t.join()
        elapsed = time.time() - started
        time.sleep(0.3)  # the last workers are counted once they are waited for
        cpu = cpu_seconds(board.process.pid) - cpu_before

        if time.time() >= deadline:
            failures.append(f"the load did not finish within {args.deadline} s")
        if refused:
            failures.append(f"{len(refused)} real runs refused, the first: {refused[0]}")
        if args.fault and unavailable[0] == 0:
            failures.append("the database was stopped, and no request was answered 503")
        # Every run answered kept is on the board, with the score it was answered with.
        missing = []
        for i, answer in kept.items():
            status, run = board.request("GET", f"/runs/{answer['id']}")
            if status != 200 or run["score"] != answer["score"] or run["recording"] != runs[i]:
                missing.append(i)
        if missing:
            failures.append(f"{len(missing)} kept runs are not on the board as answered")
        if len(kept) != args.runs and not failures:
            failures.append(f"only {len(kept)} of {args.runs} runs kept")
        ids = {answer["id"] for answer in kept.values()}
        if len(ids) != len(kept):
            failures.append("two different recordings were given one id")

        latencies.sort()
        p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))] * 1000
        per_core = len(kept) / cpu if cpu > 0 else 0
        mean_s = sum(a["length_ms"] for a in kept.values()) / max(1, len(kept)) / 1000
        label = args.store + (" with the database stopped for 1 s" if args.fault else "")
        print(f"board load, {label}: {len(kept)} of {args.runs} runs kept by {args.clients} "
              f"clients in {elapsed:.2f} s, {per_core:.0f} runs checked per CPU second of the "
              f"server, 99th percentile answer {p99:.1f} ms, {unavailable[0]} answers 503, "
              f"{len(missing)} kept runs missing; a run lasts {mean_s:.0f} s of play on average")
        for reason in sorted(reasons):
            print("  answered 503:", reason)
        if args.figures:
            store = "PostgreSQL" if args.store == "postgres" else "SQLite"
            figures = [
                {"name": f"board {store}: runs checked per second per core", "value":
                 round(per_core, 1), "unit": "runs/s", "goal": ""},
                {"name": f"board {store}: a run's mean length (title and name entry included)", "value": round(mean_s),
                 "unit": "s", "goal": ""},
                {"name": f"board {store}: runs checked per second", "value":
                 round(len(kept) / elapsed, 1), "unit": "runs/s", "goal": ""},
                {"name": f"board {store}: 99th percentile answer, {args.clients} clients",
                 "value": round(p99, 1), "unit": "ms", "goal": ""},
                {"name": f"board {store}: kept runs missing afterwards", "value": len(missing),
                 "unit": "runs", "goal": "<= 0"},
            ]
            with open(args.figures, "w") as f:
                json.dump(figures, f, indent=1)
    finally:
        if board is not None and board.stop() != 0:
            failures.append("the board did not stop cleanly")
        if pg is not None:
            pg.stop("immediate")
        shutil.rmtree(temp, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
