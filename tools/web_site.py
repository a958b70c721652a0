#!/usr/bin/env python3
"""Publishes the web edition's site: every file of the build folder under a name that changes
with its content (page.js becomes page.1a2b3c4d5e.js), the pages and the manifest pointing at
those names, and the service worker told the build's files and their SHA-256, so that a browser
that keeps the site (sw.js) never mixes two builds. The pages (*.html) and sw.js keep their
names: they are where a visitor and the browser come in.

Usage: tools/web_site.py BUILD_SITE_FOLDER SITE_FOLDER
"""
import hashlib
import json
import os
import re
import sys

FIXED = ("sw.js",)


def digest(data):
    return hashlib.sha256(data).hexdigest()


def hashed_name(name, data):
    stem, dot, ending = name.partition(".")
    return f"{stem}.{digest(data)[:10]}{dot}{ending}"


def point_at(text, names):
    """Every quoted reference to a file of the build, in an attribute or a JSON string."""
    return re.sub(r'(["\'])([\w.-]+)\1',
                  lambda m: m.group(1) + names.get(m.group(2), m.group(2)) + m.group(1), text)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip())
    source, site = sys.argv[1:]
    files = {}
    for name in sorted(os.listdir(source)):
        path = os.path.join(source, name)
        if os.path.isfile(path):
            with open(path, "rb") as file:
                files[name] = file.read()
    if "index.html" not in files or "sw.js" not in files:
        sys.exit(f"web_site.py: {source} holds no built site (index.html and sw.js)")

    names = {}  # the build's name of each file that is kept under its content's name
    late = ("manifest.webmanifest",)  # files that name others, hashed once they point at them
    for name, data in files.items():
        if not name.endswith(".html") and name not in FIXED and name not in late:
            names[name] = hashed_name(name, data)
    for name in late:
        if name in files:
            files[name] = point_at(files[name].decode(), names).encode()
            names[name] = hashed_name(name, files[name])
    map_script = ("<script>self.quibboFiles = " + json.dumps(names, sort_keys=True) +
                  ";</script>\n")
    for name in files:
        if name.endswith(".html"):
            text = point_at(files[name].decode(), names)
            at = text.find("<script")
            text = text[:at] + map_script + text[at:] if at >= 0 else text
            files[name] = text.encode()

    out = {names.get(name, name): data for name, data in files.items() if name != "sw.js"}
    listed = {name: digest(data) for name, data in sorted(out.items())}
    version = digest(json.dumps(listed, sort_keys=True).encode())[:16]
    worker = files["sw.js"].decode()
    if "const Site = null;" not in worker:
        sys.exit("web_site.py: sw.js has no place for the list of the build's files")
    worker = worker.replace("const Site = null;", "const Site = " +
                            json.dumps({"version": version, "files": listed}, indent=1) + ";")
    out["sw.js"] = worker.encode()

    # The published folder holds one build only: what an earlier build left goes.
    os.makedirs(site, exist_ok=True)
    for name in os.listdir(site):
        path = os.path.join(site, name)
        if os.path.isfile(path) and name not in out:
            os.remove(path)
    for name, data in out.items():
        with open(os.path.join(site, name), "wb") as file:
            file.write(data)


if __name__ == "__main__":
    main()
