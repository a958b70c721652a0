#!/usr/bin/env python3
"""The desktop game under Xvfb beside Debian's ltris, in one run: time to the first window and to
its first picture, the CPU share on the title screen and during 10 s of play with keys sent by
xdotool, the peak memory, and the time from a key to the picture that answers it
(quibbo_bench_key_latency, bench/key_latency.cpp). Each game gets an Xvfb of its own, of the same
size.

Usage: desktop_bench.py BUILD FIGURES.json
QUIBBO runs with SDL_RENDER_DRIVER=software: the processor draws its picture, as under Xvfb it
must. ltris (SDL 1.2) draws into shared memory as it always does; it runs without sound, which
QUIBBO has none of either. With QUIBBO_BENCH_SHOTS=FOLDER the window of each game after its
play is saved there as an xwd picture.
"""
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from xvfb_display import cpu_ns, Display as ScreenDisplay

BUILD = os.path.abspath(sys.argv[1])
FIGURES = sys.argv[2]
WATCH = os.path.join(BUILD, "bench", "quibbo_bench_window_watch")
KEY_LATENCY = os.path.join(BUILD, "bench", "quibbo_bench_key_latency")
LTRIS = shutil.which("ltris") or "/usr/games/ltris"
SCREEN = "1920x1200x24"  # QUIBBO's window is 1280 x 960 on it, ltris's 640 x 480
STARTS = 5
TITLE_SECONDS = 5.0
# Keys held 60 ms with 65 ms between, in rounds of a side twice, Up, Down, to the left and the
# right in turn, so the pieces do not pile up in the middle: 80 keys in 10 s.
PLAY_ROUNDS = 20
# Presses of Left or Right, 40 ms each, for the time from a key to the picture that answers it:
# rounds of a few, each in a fresh game where the game can start one, so that the piece moves in
# an empty well and no stack beside it holds it back.
ROUNDS = 25
PRESSES_PER_ROUND = 8


def peak_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def Display():
    """An Xvfb of its own for one game, of the same size for every game."""
    return ScreenDisplay(SCREEN)


def stop(process):
    """Ends the game we started: asked first, then told."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def start(display, command, cwd, extra_env):
    """Starts the game with a watch on the display; returns the process, its window, and the
    milliseconds to the first window and to its first picture."""
    watch = subprocess.Popen([WATCH], stdout=subprocess.PIPE, text=True, env=display.env({}))
    if watch.stdout.readline().strip() != "ready":
        raise RuntimeError("the window watch did not start")
    began = time.monotonic_ns()
    game = subprocess.Popen(command, cwd=cwd, env=display.env(extra_env),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = watch.stdout.readline().split()
    picture = watch.stdout.readline().split()
    watch.wait()
    if len(mapped) != 3 or len(picture) != 2:
        stop(game)
        raise RuntimeError(f"{command[0]} showed no window")
    return game, mapped[2], (int(mapped[1]) - began) / 1e6, (int(picture[1]) - began) / 1e6


def xdotool(display, *arguments):
    subprocess.run(["xdotool", *arguments], env=display.env({}), check=True)


def share(pid, action):
    """The process's CPU time over the action, as a percentage of the wall time it took."""
    cpu, wall = cpu_ns(pid), time.monotonic_ns()
    action()
    return (cpu_ns(pid) - cpu) * 100.0 / (time.monotonic_ns() - wall)


def play_keys(display):
    chain = []
    for round in range(PLAY_ROUNDS):
        side = "Left" if round % 2 == 0 else "Right"
        for key in (side, side, "Up", "Down"):
            chain += ["keydown", key, "sleep", "0.06", "keyup", key, "sleep", "0.065"]
    xdotool(display, *chain)


def measure(name, command, cwd, extra_env, to_play, to_play_again):
    """Start-up over several starts, then one session: title screen, play, peak memory."""
    windows, pictures = [], []
    for _ in range(STARTS):
        with Display() as display:
            game, _, window, picture = start(display, command, cwd, extra_env)
            windows.append(window)
            pictures.append(picture)
            stop(game)
    with Display() as display:
        game, window, _, _ = start(display, command, cwd, extra_env)
        xdotool(display, "windowfocus", "--sync", window)
        time.sleep(1.0)
        title = share(game.pid, lambda: time.sleep(TITLE_SECONDS))
        title_server = share(display.server.pid, lambda: time.sleep(1.0))
        for key in to_play:
            xdotool(display, "key", key)
            time.sleep(0.15)
        time.sleep(1.0)
        server_before, wall_before = cpu_ns(display.server.pid), time.monotonic_ns()
        playing = share(game.pid, lambda: play_keys(display))
        playing_server = (cpu_ns(display.server.pid) - server_before) * 100.0 / (
            time.monotonic_ns() - wall_before)
        memory = peak_kb(game.pid) / 1024.0
        shots = os.environ.get("QUIBBO_BENCH_SHOTS")
        if shots:  # to look at what was played: xwd files of the window after the play
            subprocess.run(["xwd", "-silent", "-id", window, "-out",
                            os.path.join(shots, name + ".xwd")], env=display.env({}))
        stop(game)
    with Display() as display:
        game, window, _, _ = start(display, command, cwd, extra_env)
        xdotool(display, "windowfocus", "--sync", window)
        time.sleep(1.0)
        for key in to_play:
            xdotool(display, "key", key)
            time.sleep(0.15)
        answers = []
        for round in range(ROUNDS):
            if round > 0:
                # Held for a while: the play loop sees only a key down at its look.
                for key in to_play_again:
                    xdotool(display, "keydown", key, "sleep", "0.1", "keyup", key)
                    time.sleep(0.3)
            answers += subprocess.run([KEY_LATENCY, window, str(PRESSES_PER_ROUND)],
                                      env=display.env({}), check=True, capture_output=True,
                                      text=True).stdout.split("\n")
        stop(game)
    latencies = sorted(float(line.split()[1]) for line in answers if line.startswith("answer "))
    return {"window": statistics.median(windows), "picture": statistics.median(pictures),
            "title": title, "title_server": title_server, "playing": playing,
            "playing_server": playing_server, "memory": memory,
            "latency_median": statistics.median(latencies),
            # the nearest rank
            "latency_p99": latencies[max(0, -(-99 * len(latencies) // 100) - 1)],
            "answered": len(latencies), "missed": answers.count("missed"),
            "unseen": answers.count("unseen")}


def main():
    data = tempfile.mkdtemp(prefix="quibbo-bench-")
    home = tempfile.mkdtemp(prefix="ltris-bench-")
    try:
        subprocess.run([os.path.join(BUILD, "quibbo-assets"), "write", data], check=True,
                       stdout=subprocess.DEVNULL)
        # ltris from a fresh home: its main menu, New Game, the game set from Demo to Classic,
        # Start Game.
        ltris = measure("ltris", [LTRIS], home,
                        {"HOME": home, "SDL_AUDIODRIVER": "none"},
                        ["Down", "Return", "Down", "Down", "Down", "Down", "Down", "Right",
                         "Up", "Up", "Up", "Up", "Return"], [])
        quibbo = measure("QUIBBO", [os.path.join(BUILD, "quibbo")], data,
                         {"SDL_RENDER_DRIVER": "software"}, ["p"], ["Escape", "p"])
    finally:
        shutil.rmtree(data, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)

    figures = []
    def add(name, value, unit, goal=""):
        figures.append({"name": name, "value": round(value, 3), "unit": unit, "goal": goal})
    for game, results in (("ltris", ltris), ("QUIBBO", quibbo)):
        add(f"desktop {game}: time to the first window (median of {STARTS})", results["window"], "ms",
            f"<= {round(ltris['window'], 1)}" if game == "QUIBBO" else "")
        add(f"desktop {game}: time to the first picture (median of {STARTS})", results["picture"], "ms")
        add(f"desktop {game}: CPU on the title screen", results["title"], "%",
            "<= 0.5" if game == "QUIBBO" else "")
        add(f"desktop {game}: CPU while playing (10 s of keys)", results["playing"], "%",
            f"<= {round(ltris['playing'] / 4, 2)}" if game == "QUIBBO" else "")
        add(f"desktop {game}: peak memory", results["memory"], "MB",
            f"<= {round(ltris['memory'], 1)}" if game == "QUIBBO" else "")
        add(f"desktop {game}: key to picture, median ({results['answered']} presses answered)",
            results["latency_median"], "ms", "<= 7.0" if game == "QUIBBO" else "")
        add(f"desktop {game}: key to picture, 99th percentile", results["latency_p99"], "ms",
            "<= 14" if game == "QUIBBO" else "")
        add(f"desktop {game}: key to picture, presses missed (no change within 200 ms)",
            results["missed"], "presses", "<= 0" if game == "QUIBBO" else "")
        add(f"desktop {game}: key to picture, presses not made (no piece in sight for 5 s)",
            results["unseen"], "presses")
        add(f"desktop {game}: Xvfb's CPU on the title screen", results["title_server"], "%")
        add(f"desktop {game}: Xvfb's CPU while playing", results["playing_server"], "%")
    add("desktop QUIBBO: CPU while playing / ltris's", quibbo["playing"] / ltris["playing"], "x", "<= 0.25")
    for figure in figures:
        print(f'{figure["name"]:<62} {figure["value"]:>10} {figure["unit"]}')
    with open(FIGURES, "w") as f:
        json.dump(figures, f, indent=1)


main()
