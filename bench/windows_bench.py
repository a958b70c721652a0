#!/usr/bin/env python3
"""The Windows edition under Wine beside the Linux build, under Xvfb: the size of the zip and of
the installer, the time from the start to the first window, and the CPU share during 10 s of
play with keys sent by xdotool. Under Wine these are indicative: Wine's own start and its
translation of the window calls are in them (docs/performance.md).

Usage: windows_bench.py BUILD WINDOWS_OUT FIGURES.json
BUILD is the Linux Release build (its quibbo, quibbo-assets and the window watch of
bench/window_watch.cpp); WINDOWS_OUT is build-windows/, with the zip, the installer and
build/quibbo.exe. Both games draw with the processor (SDL_RENDER_DRIVER=software), as under
Xvfb they must.
"""
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from xvfb_display import cpu_ns, Display as ScreenDisplay

BUILD = os.path.abspath(sys.argv[1])
WINDOWS = os.path.abspath(sys.argv[2])
FIGURES = sys.argv[3]
TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINE = os.path.join(TOP, "tools", "windows", "wine-run.sh")
WATCH = os.path.join(BUILD, "bench", "quibbo_bench_window_watch")
SCREEN = "1920x1200x24"
STARTS = 5
PLAY_ROUNDS = 20
SOFTWARE = {"SDL_RENDER_DRIVER": "software"}


def wait_for_wine(display):
    """Wine's session on a display ends with its last program; then the display may go."""
    subprocess.run([WINE, "--wait"], env=display.env(SOFTWARE))


def Display():
    """An Xvfb of its own for one game; both games draw with the processor."""
    return ScreenDisplay(SCREEN, on_exit=wait_for_wine)


def xdotool(display, *arguments):
    subprocess.run(["xdotool", *arguments], env=display.env(SOFTWARE), check=True)


def start(display, command, cwd):
    """Starts the game; returns it, its window and the milliseconds to its first window."""
    watch = subprocess.Popen([WATCH], stdout=subprocess.PIPE, text=True,
                             env=display.env(SOFTWARE))
    if watch.stdout.readline().strip() != "ready":
        raise RuntimeError("the window watch did not start")
    began = time.monotonic_ns()
    game = subprocess.Popen(command, cwd=cwd, env=display.env(SOFTWARE),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped = watch.stdout.readline().split()
    watch.stdout.readline()
    watch.wait()
    if len(mapped) != 3:
        game.kill()
        raise RuntimeError(f"{command} showed no window")
    return game, mapped[2], (int(mapped[1]) - began) / 1e6


def quit(display, game, window):
    """Q on the title screen, as a player ends the game."""
    xdotool(display, "windowfocus", "--sync", window)
    xdotool(display, "key", "Escape", "sleep", "0.3", "key", "q")
    try:
        game.wait(timeout=20)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()


def play(display):
    chain = []
    for round in range(PLAY_ROUNDS):
        side = "Left" if round % 2 == 0 else "Right"
        for key in (side, side, "Up", "Down"):
            chain += ["keydown", key, "sleep", "0.06", "keyup", key, "sleep", "0.065"]
    xdotool(display, *chain)


def wineserver_pids():
    """The Wine servers running now (of any prefix: the bench's is the only one it starts)."""
    pids = []
    for status in glob.glob("/proc/[0-9]*/comm"):
        try:
            with open(status) as f:
                if f.read().strip() == "wineserver":
                    pids.append(int(status.split("/")[2]))
        except OSError:
            pass
    return pids


def measure(command, cwd):
    windows = []
    for _ in range(STARTS):
        with Display() as display:
            game, window, first = start(display, command, cwd)
            windows.append(first)
            time.sleep(1.0)
            quit(display, game, window)
    with Display() as display:
        game, window, _ = start(display, command, cwd)
        xdotool(display, "windowfocus", "--sync", window)
        time.sleep(1.5)
        xdotool(display, "key", "p")
        time.sleep(1.0)
        helpers = [pid for pid in wineserver_pids()] + [display.server.pid]
        before = [cpu_ns(pid) for pid in [game.pid] + helpers]
        wall = time.monotonic_ns()
        play(display)
        after = [cpu_ns(pid) for pid in [game.pid] + helpers]
        elapsed = time.monotonic_ns() - wall
        shares = [(b - a) * 100.0 / elapsed for a, b in zip(before, after)]
        quit(display, game, window)
    return {"window": statistics.median(windows), "playing": shares[0],
            "helpers": sum(shares[1:])}


def main():
    zips = glob.glob(os.path.join(WINDOWS, "quibbo-*-windows-x64.zip"))
    setups = glob.glob(os.path.join(WINDOWS, "quibbo-*-setup.exe"))
    if not zips or not setups:
        sys.exit("windows_bench.py: no zip or installer in " + WINDOWS + " (make windows)")
    folder = tempfile.mkdtemp(prefix="quibbo-bench-windows-")
    try:
        shutil.unpack_archive(zips[0], os.path.join(folder, "windows"))
        os.mkdir(os.path.join(folder, "linux"))
        subprocess.run([os.path.join(BUILD, "quibbo-assets"), "write",
                        os.path.join(folder, "linux")], check=True, stdout=subprocess.DEVNULL)
        wine = measure([WINE, "quibbo.exe"], os.path.join(folder, "windows"))
        linux = measure([os.path.join(BUILD, "quibbo")], os.path.join(folder, "linux"))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    figures = []

    def add(name, value, unit, goal=""):
        figures.append({"name": name, "value": round(value, 3), "unit": unit, "goal": goal})

    add("windows zip", os.path.getsize(zips[0]) / 1024.0, "KiB", "<= 2048")
    add("windows installer", os.path.getsize(setups[0]) / 1024.0, "KiB", "<= 2048")
    add("windows first window under wine (median)", wine["window"], "ms")
    add("linux first window, same run (median)", linux["window"], "ms")
    add("windows cpu playing under wine", wine["playing"], "% of a core")
    add("windows cpu playing, wineserver and X", wine["helpers"], "% of a core")
    add("linux cpu playing, same run", linux["playing"], "% of a core")
    add("linux cpu playing, X", linux["helpers"], "% of a core")
    with open(FIGURES, "w") as f:
        json.dump(figures, f, indent=1)


if __name__ == "__main__":
    main()
