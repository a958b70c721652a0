#!/usr/bin/env python3
"""The processor share of a game in play, for docs/performance.md's ARM section: each QUIBBO
given, in an Xvfb of its own, plays 10 s of the desktop benchmark's keys after P, and its
processor time (every thread, the emulator's own included) is taken over the wall time. The
programs draw with the processor (SDL_RENDER_DRIVER=software), as under Xvfb they must. An ARM
program runs under qemu-user through binfmt_misc (tools/arm.sh ARCH run).

Usage: tools/arm/play_cpu.py DATA_FOLDER PROGRAM...  (e.g. build/data build/quibbo
build-arm/arm64/quibbo build-arm/armhf/quibbo); prints one line a program.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
from xvfb_display import cpu_ns, Display  # noqa: E402

SOFTWARE = {"SDL_RENDER_DRIVER": "software"}
PLAY_ROUNDS = 20


def xdotool(display, *arguments):
    return subprocess.run(["xdotool", *arguments], env=display.env(SOFTWARE), check=True,
                          capture_output=True, text=True).stdout


def measure(program, data):
    folder = tempfile.mkdtemp(prefix="quibbo-play-cpu-")
    try:
        for name in os.listdir(data):
            shutil.copy(os.path.join(data, name), folder)
        with Display("1920x1200x24") as display:
            game = subprocess.Popen([os.path.abspath(program)], cwd=folder,
                                    env=display.env(SOFTWARE), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            window = xdotool(display, "search", "--sync", "--name", "^QUIBBO$").split()[0]
            xdotool(display, "windowfocus", "--sync", window)
            time.sleep(1.5)
            xdotool(display, "key", "p")
            time.sleep(1.0)
            chain = []
            for round in range(PLAY_ROUNDS):
                side = "Left" if round % 2 == 0 else "Right"
                for key in (side, side, "Up", "Down"):
                    chain += ["keydown", key, "sleep", "0.06", "keyup", key, "sleep", "0.065"]
            before, wall = cpu_ns(game.pid), time.monotonic_ns()
            xdotool(display, *chain)
            share = (cpu_ns(game.pid) - before) * 100.0 / (time.monotonic_ns() - wall)
            # The figure is taken; how the game ends is not measured.
            game.terminate()
            game.wait(timeout=30)
        return share
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    for program in sys.argv[2:]:
        print(f"{program}: {measure(program, sys.argv[1]):.2f} % of a core in play")


if __name__ == "__main__":
    main()
