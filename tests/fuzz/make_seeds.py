#!/usr/bin/env python3
"""Writes the fuzz targets' small seed corpus: well-formed and slightly damaged files of each
format, made here from nothing. Run it again after changing a format."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def picture(w, h):
    return struct.pack("<HH", w, h) + bytes((x * 7 + y) & 0xFF for y in range(h) for x in range(w))


put("fuzz_picture", "small", picture(4, 3))
put("fuzz_picture", "strip", picture(320, 2))
put("fuzz_picture", "empty", picture(10, 0))
put("fuzz_picture", "short", picture(8, 8)[:-5])

put("fuzz_palette", "ramp", bytes(i % 64 for i in range(768)))
put("fuzz_palette", "long", bytes(i % 64 for i in range(800)))

def slot(w, h, seed):
    pixels = bytes((seed + i) & 0xFF for i in range(w * h))
    return struct.pack("<HH", w, h) + pixels + bytes(100 - len(pixels))

tiles = bytes(104) + b"".join(slot(10, 10, t) for t in range(1, 24))
put("fuzz_tiles", "tiles", tiles)
put("fuzz_tiles", "narrow", bytes(104) + b"".join(slot(3, 5, t) for t in range(1, 24)))

font = b"".join(struct.pack("<HH", 7, 9) + bytes((n + i) % 16 for i in range(63)) for n in range(75))
put("fuzz_font", "font", font)
put("fuzz_font", "mixed", b"".join(struct.pack("<HH", 1 + n % 9, 5) + bytes(5 * (1 + n % 9)) for n in range(75)))

def entry(name, score):
    return bytes([len(name)]) + name + bytes(20 - len(name)) + struct.pack("<i", score)

put("fuzz_scores", "list", b"".join(entry(b"Name %d" % i, 1000 - 100 * i) for i in range(10)))
put("fuzz_scores", "odd", b"".join(entry(b"\xff" * 20, -2**31 + i) for i in range(10)))

put("fuzz_drawtext", "score", b"\x0a\x00\x0a\x00" + b"Score: 000120")
put("fuzz_drawtext", "umlauts", b"\x28\x00\x4c\x00" + b"hier rausdr\x84ngen ?")
put("fuzz_cp437", "german", "Grüße aus Köln: ÄÖÜ äöü ß".encode())
put("fuzz_cp437", "mixed", "a\u20acb\U0001F600c\xe9".encode() + b"\xc3\x28\xe2\x82")
put("fuzz_script", "game", ("# a short game\n1000 type p\n+500 press Down\n+3000 release Down\n"
    "+100 press Left\n+200 release Left\n5000 tap Esc\n6000 type Grüße\n7000 tap Enter\n8000 type q\n").encode())
put("fuzz_script", "keys", b"10 tap Alt+F9\n20 tap Shift+A\n30.5 press KP2\n+1 release KP2\n40 break\n50 tap PageDown\n")
put("fuzz_settings", "whole", ("# QUIBBO's settings\n[keys]\nleft = Left, KP4\nright = Right, KP6\n"
    "turn = Up, KP8\ndrop = Down, KP2\nend = Esc\n\n[pad]\nleft = dpleft\nright = dpright\n"
    "turn = dpup, a\ndrop = dpdown, b\nend = back\n\n[window]\nfullscreen = no\nsize = 960 x 720\n"
    "position = 10, 20\nscaling = sharp\npause_when_unfocused = yes\n").encode())
put("fuzz_settings", "two_blocks", b"[keys]\nleft = A\n[pad]\nleft = dpleft\n[KEYS]\nRight = D  # mine\n[window]\nscaling = sharp\n")
put("fuzz_settings", "crlf_comments", b"; left hand\r\n[keys]\r\nleft=A,Left\r\nturn = W ; up\r\n\r\n[pad]\r\nend = start\r\n")
put("fuzz_settings", "faulty", b"left = A\n[keys]\nleft = A\nleft = B\n[nowhere]\nx = 1\nnot a setting\n")

def request(head, body=b""):
    return head.replace(b"\n", b"\r\n") + b"\r\n" + body

replay = open(os.path.join(HERE, "corpus", "fuzz_playback", "short_game"), "rb").read()
put("fuzz_board", "top", request(b"GET /top?limit=5 HTTP/1.1\nHost: board\n"))
put("fuzz_board", "run", request(b"GET /runs/1 HTTP/1.1\nHost: board\n") + request(b"GET /health HTTP/1.1\nHost: board\n"))
put("fuzz_board", "post", request(b"POST /runs?name=Anna&score=120 HTTP/1.1\nHost: board\nContent-Length: %d\n" % len(replay), replay))
put("fuzz_board", "chunked", request(b"POST /runs HTTP/1.1\nHost: board\nTransfer-Encoding: chunked\n",
                                     b"5\r\nQUIBB\r\n0\r\n\r\n"))
put("fuzz_board", "odd", b"OPTIONS /runs HTTP/1.1\r\nHost: x\r\n\r\nGET /metrics HTTP/1.0\r\n\r\n")
