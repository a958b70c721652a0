"""What the benchmarks that play under Xvfb share: a display of its own for one game, and the
processor time of a process from the scheduler's account."""
import glob
import os
import subprocess


def cpu_ns(pid):
    """Processor time of every thread of the process so far, from the scheduler's account."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total


class Display:
    """An Xvfb of its own for one game, of the given size; on_exit runs before it goes."""

    def __init__(self, screen, on_exit=None):
        self.screen = screen
        self.on_exit = on_exit

    def __enter__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", self.screen, "-nolisten", "tcp"],
            pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *_):
        if self.on_exit:
            self.on_exit(self)
        self.server.terminate()
        self.server.wait()

    def env(self, extra={}):
        env = dict(os.environ, DISPLAY=self.name)
        env.update(extra)
        return env
