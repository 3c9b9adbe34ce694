"""A folder of built asset archives shared by the build folders of one tree (the sanitizer build and the web
build both need the same archives, and build them at the same time).

An entry is keyed by everything the archives are made of: the asset sources, the builder, the npm packages'
lock files, the font and the tools' own binaries. One builder at a time holds the folder's lock: a second one
with the same key waits, then copies the first one's archives instead of building them again.
"""

import fcntl
import hashlib
import os
import shutil
import sys
import zlib
from contextlib import contextmanager

KEEP = 2  # entries kept besides the newest (other branches' archives)


def _hash_file(digest, path):
    digest.update(path.encode() + b"\0")
    if os.path.isfile(path):
        with open(path, "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                digest.update(block)
    else:
        digest.update(b"<missing>")


def key(source_dirs, source_files, tools, extra):
    """The hex key of the archives made from these folders and files by these tools (found on PATH)."""
    digest = hashlib.sha256()
    paths = list(source_files)
    for folder in source_dirs:
        for parent, dirs, files in os.walk(folder):
            dirs.sort()
            paths += [os.path.join(parent, name) for name in sorted(files)]
    for path in paths:
        _hash_file(digest, path)
    for tool in tools:
        found = shutil.which(tool)
        _hash_file(digest, os.path.realpath(found) if found else tool)
    digest.update(("python %s zlib %s\0" % (sys.version, zlib.ZLIB_RUNTIME_VERSION)).encode())
    digest.update(repr(extra).encode())
    return digest.hexdigest()[:32]


@contextmanager
def locked(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


def _copy_tree(source, target):
    for parent, _, files in os.walk(source):
        into = os.path.join(target, os.path.relpath(parent, source))
        os.makedirs(into, exist_ok=True)
        for name in files:
            shutil.copyfile(os.path.join(parent, name), os.path.join(into, name))


def restore(folder, entry_key, outputs):
    """Copies a stored entry to outputs ({name in the entry: path}); False when there is none."""
    entry = os.path.join(folder, entry_key)
    if not os.path.isfile(os.path.join(entry, "complete")):
        return False
    for name, path in outputs.items():
        stored = os.path.join(entry, name)
        if os.path.isdir(stored):
            _copy_tree(stored, path)
        else:
            os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
            shutil.copyfile(stored, path)
    os.utime(entry)
    return True


def store(folder, entry_key, outputs):
    """Keeps copies of outputs ({name in the entry: path}) under the key; drops the oldest other entries."""
    entry = os.path.join(folder, entry_key)
    partial = entry + ".partial"
    shutil.rmtree(partial, ignore_errors=True)
    for name, path in outputs.items():
        if os.path.isdir(path):
            _copy_tree(path, os.path.join(partial, name))
        else:
            os.makedirs(os.path.dirname(os.path.join(partial, name)), exist_ok=True)
            shutil.copyfile(path, os.path.join(partial, name))
    open(os.path.join(partial, "complete"), "w").close()
    shutil.rmtree(entry, ignore_errors=True)
    os.rename(partial, entry)
    others = [os.path.join(folder, name) for name in os.listdir(folder)
              if name != entry_key and not name.startswith(".")]
    others.sort(key=os.path.getmtime, reverse=True)
    for old in others[KEEP:]:
        shutil.rmtree(old, ignore_errors=True)
