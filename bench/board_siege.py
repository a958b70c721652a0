"""How long GET /health takes while the board is besieged: 100 connections that send nothing
and 14 that send a byte every 3 s (each from an address of its own in 127/8, so that the
per-address bound does not refuse them), and how many runs a second the board checks with one
worker and with every core (the same 400 different recordings, sent by 32 clients to a fresh
board, the best of three rounds).
Usage: board_siege.py BUILD OUT.json"""

import os
import shutil
import socket
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "board"))
from board_support import Board, Recorder, recording_script, seed_time  # noqa: E402

import json  # noqa: E402


def health_ms(board, count=50):
    times = []
    for _ in range(count):
        started = time.perf_counter()
        status, _ = board.request("GET", "/health", timeout=60)
        times.append((time.perf_counter() - started) * 1000)
        assert status == 200, status
        time.sleep(0.02)
    times.sort()
    return times[len(times) // 2], times[-1]


def siege(board):
    stop = threading.Event()
    silent = [board.connect(source=f"127.0.1.{1 + i}") for i in range(100)]
    slow = [board.connect(source=f"127.0.2.{1 + i}") for i in range(14)]

    def trickle(sock):
        request = b"POST /runs HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n" + b"x" * 1000
        for byte in request:
            if stop.wait(3):
                return
            try:
                sock.send(bytes([byte]))
            except OSError:
                return
    threads = [threading.Thread(target=trickle, args=(s,)) for s in slow]
    for t in threads:
        t.start()
    time.sleep(0.5)
    try:
        return health_ms(board)
    finally:
        stop.set()
        for t in threads:
            t.join()
        for s in silent + slow:
            s.close()


def throughput(build, runs, workers):
    folder = tempfile.mkdtemp(prefix="quibbo-board-siege.")
    board = Board(build, os.path.join(folder, "board.sqlite"), "--workers", str(workers),
                  "--runs-per-minute", "1000000")
    todo = list(range(len(runs)))
    lock = threading.Lock()
    failed = []

    def client():
        while True:
            with lock:
                if not todo:
                    return
                i = todo.pop()
            status, body = board.post(runs[i], name="Bot")
            if status not in (200, 201):
                failed.append((status, body))
    try:
        started = time.perf_counter()
        threads = [threading.Thread(target=client) for _ in range(32)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        elapsed = time.perf_counter() - started
    finally:
        board.stop()
        shutil.rmtree(folder, ignore_errors=True)
    if failed:
        raise RuntimeError(f"{len(failed)} runs refused, the first {failed[0]}")
    return len(runs) / elapsed


def main():
    build, out = os.path.abspath(sys.argv[1]), sys.argv[2]
    temp = tempfile.mkdtemp(prefix="quibbo-board-siege.")
    try:
        board = Board(build, os.path.join(temp, "board.sqlite"), "--request-seconds", "600",
                      "--idle-seconds", "600")
        try:
            quiet = health_ms(board)
            besieged = siege(board)
        finally:
            board.stop()
        recorder = Recorder(build, os.path.join(temp, "rec"))
        runs = [recorder.record(recording_script(n, 2000 + (n * 7919) % 180000, name="Bot"),
                                seed_time(n * 37))[0] for n in range(400)]
        cores = os.cpu_count() or 1
        # The best of three rounds, each on a fresh board: the machine may be shared.
        one = max(throughput(build, runs, 1) for _ in range(3))
        every = max(throughput(build, runs, cores) for _ in range(3))
    finally:
        shutil.rmtree(temp, ignore_errors=True)
    print(f"board: /health {quiet[0]:.1f} ms alone, {besieged[0]:.1f} ms (slowest "
          f"{besieged[1]:.1f} ms) beside 100 silent and 14 slow connections; {one:.0f} runs/s "
          f"checked with one worker, {every:.0f} with {cores}, {every / one:.2f} times")
    figures = [
        {"name": "board: /health beside 100 silent and 14 slow connections, slowest of 50",
         "value": round(besieged[1], 1), "unit": "ms", "goal": "<= 100"},
        {"name": "board: runs checked per second, one worker", "value": round(one, 1),
         "unit": "runs/s", "goal": ""},
        {"name": f"board: runs checked per second, {cores} workers", "value": round(every, 1),
         "unit": "runs/s", "goal": ""},
        {"name": f"board: {cores} workers over one, in units of min(cores, 8)",
         "value": round(every / one / min(cores, 8), 2), "unit": "x", "goal": ">= 0.7"},
    ]
    with open(out, "w") as f:
        json.dump(figures, f, indent=1)


if __name__ == "__main__":
    main()
