#!/usr/bin/python3
"""End-to-end test of the desktop game as a newcomer meets it and as a Linux user installs it.

1. The game's bootstrap must not reach for what only the tests, the web build or fuzzing need. With --fresh, a
   fresh copy of the tree (the tracked and untracked-but-not-ignored files, nothing built) runs scripts/run's
   own path with TILEPATH_RUN_BUILD_ONLY=1: the bootstrap for the game alone, then the release game, timed.
   Without a display, scripts/run says so in one line and stops before it installs or builds anything.
2. The Debian package made from that build (or from --build DIR, as scripts/test does with its own build) with
   CPack: Debian's checker (lintian --pedantic) reports no error and no warning, and on a hardened build (the
   release presets) no missing hardening flag and no unneeded section; it is unpacked into a clean root with
   dpkg -x: every library the binary links resolves (ldd), the desktop entry and the AppStream file validate
   (pedantic, offline: the screenshots are web addresses), the metainfo names every way to play and the
   package's release, the manual page is the game's --help, the icons are there.
3. The installed binary starts under Xvfb from the unpacked prefix, finds its archives there and deals a board;
   without a display it exits with status 1 and one line that says what to do; each exit status --help lists
   is the one a case of it gets.

  package_e2e.py --repo ROOT (--build DIR | --fresh) [--keep DIR]
"""
import argparse
import glob
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_e2e import Failure, Game, check, start_xvfb, tiles_of  # noqa: E402

# What only the tests, the web build, the benchmarks or fuzzing need: the game's bootstrap must not install it.
NOT_FOR_THE_GAME = {"emscripten", "chromium", "libgtest-dev", "libgmock-dev", "libbenchmark-dev", "xvfb",
                    "xdotool", "clang-14", "libclang-rt-14-dev", "dpkg-dev", "desktop-file-utils", "appstream",
                    "lintian"}
APP_ID = "io.tilepath.tilepath"
# What lintian may never report on a hardened build, at any level.
HARDENING_TAGS = re.compile(r"^hardening-|^binary-has-unneeded-section$")
# The exit statuses (app/desktop/ExitStatus.h) and a command line that gets each; 1 has its own cases below.
COMMAND_LINE_CASES = [
    (["--help"], 0, "help"),
    (["--no-such-option"], 2, "an unknown option"),
    (["--mode", "sideways"], 2, "a value not allowed"),
    (["--size", "10"], 2, "a value out of range"),
    (["--seed", "abc"], 2, "a value that is not a number"),
    (["--mode"], 2, "an option without its value"),
    (["extra"], 2, "a stray argument"),
]


def run(cmd, **kwargs):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kwargs)


def fresh_copy(repo, dest):
    """The tree as a fresh clone of it would be, with uncommitted changes: no build output, no node_modules."""
    files = run(["git", "-C", repo, "ls-files", "-z", "--cached", "--others", "--exclude-standard"]).stdout
    for rel in filter(None, files.split("\0")):
        src = os.path.join(repo, rel)
        if not os.path.isfile(src):
            continue  # deleted in the work tree
        os.makedirs(os.path.dirname(os.path.join(dest, rel)), exist_ok=True)
        shutil.copy2(src, os.path.join(dest, rel), follow_symlinks=False)


def bootstrap_test(tree):
    print("the game's bootstrap")
    wanted = set(run([os.path.join(tree, "scripts", "bootstrap"), "--list"]).stdout.split())
    check(not (wanted & NOT_FOR_THE_GAME),
          f"scripts/run installs only what the game needs ({len(wanted)} packages, none of "
          f"{sorted(wanted & NOT_FOR_THE_GAME) or 'the test, web or fuzz tools'})")
    steps = run([os.path.join(tree, "scripts", "bootstrap"), "--list", "test", "web"]).stdout.split()
    check({"emscripten", "chromium", "libgtest-dev", "lintian"} <= set(steps),
          "scripts/test's bootstrap still brings them")


def build_like_a_newcomer(tree):
    print("scripts/run on a fresh tree (build only)")
    env = dict(os.environ, TILEPATH_RUN_BUILD_ONLY="1")
    started = time.monotonic()
    result = subprocess.run([os.path.join(tree, "scripts", "run")], cwd=tree, env=env, capture_output=True,
                            text=True)
    seconds = time.monotonic() - started
    if result.returncode != 0:
        print(result.stdout[-4000:], result.stderr[-4000:], sep="\n")
        raise Failure(f"scripts/run failed with {result.returncode}")
    for line in result.stdout.splitlines():
        if line.startswith("bootstrap:"):
            print(f"  {line}")
    binary = os.path.join(tree, "build", "game", "app", "desktop", "tilepath")
    check(os.access(binary, os.X_OK), f"the game is built in {seconds:.0f} s on {len(os.sched_getaffinity(0))} cores")
    return os.path.join(tree, "build", "game")


def scripts_run_without_display(tree, fresh):
    print("scripts/run without a display")
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "TILEPATH_RUN_BUILD_ONLY")}
    started = time.monotonic()
    result = subprocess.run([os.path.join(tree, "scripts", "run"), "--mode", "link"], cwd=tree, env=env,
                            capture_output=True, text=True, timeout=60)
    seconds = time.monotonic() - started
    lines = [line for line in (result.stdout + result.stderr).splitlines() if line.strip()]
    check(result.returncode == 1 and len(lines) == 1 and "no display" in lines[0] and "--web" in lines[0],
          f"exits with 1 and one line saying what to do: {lines}")
    built = fresh and os.path.exists(os.path.join(tree, "build", "game"))
    check(seconds < 10 and not built, f"before the bootstrap and the build ({seconds:.1f} s"
                                      f"{', no build/game on the fresh tree' if fresh else ''})")


def lintian_test(deb, build):
    """Debian's checker: no error or warning; a hardened build has every hardening flag and no unneeded section."""
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        hardened = "TILEPATH_HARDENED:INTERNAL=ON" in f.read()
    result = subprocess.run(["lintian", "--pedantic", "--display-level", ">=pedantic", deb], capture_output=True,
                            text=True)
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
    for line in tags:
        print(f"  lintian: {line}")
    if result.returncode not in (0, 1) or (result.returncode == 1 and not tags):
        raise Failure(f"lintian failed to run ({result.returncode}): {result.stderr.strip()}")
    faults = [line for line in tags if line[0] in "EW"]
    if hardened:
        faults += [line for line in tags if line[0] not in "EW" and HARDENING_TAGS.match(line.split()[2])]
    check(not faults, f"lintian --pedantic: no error, no warning{', no hardening or section tag' if hardened else ''}"
          f" ({len(tags)} other notes){': ' + str(faults) if faults else ''}")


def metainfo_test(path, version):
    result = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", path], capture_output=True,
                            text=True)
    issues = [line for line in result.stdout.splitlines() if re.match(r"^[EWIP]: ", line)]
    check(result.returncode == 0 and not issues,
          f"appstreamcli validate --pedantic (offline) finds nothing{': ' + str(issues) if issues else ''}")
    component = ElementTree.parse(path).getroot()
    controls = {c.text for c in component.findall("supports/control")}
    check({"pointing", "touch", "keyboard", "gamepad"} <= controls, f"it names every way to play: {sorted(controls)}")
    shots = component.findall("screenshots/screenshot")
    check(shots and all(s.findtext("caption") and s.find("image") is not None for s in shots)
          and [s.get("type") for s in shots].count("default") == 1,
          f"{len(shots)} screenshots with captions, one of them the default")
    releases = [r.get("version") for r in component.findall("releases/release")]
    check(releases[:1] == [version], f"its latest release is the package's version {version}: {releases}")


def manual_test(root, binary):
    """The manual page is the installed game's --help: every option and every exit status of it, and man
    renders it without a warning."""
    page_path = os.path.join(root, "usr", "share", "man", "man6", "tilepath.6.gz")
    with gzip.open(page_path, "rt") as f:
        page = f.read().replace("\\-", "-")
    help_text = run([binary, "--help"]).stdout
    options = re.findall(r"^  (-[-\w,]+)", help_text, re.M)
    statuses = re.findall(r"^  (\d+)  ", help_text.split("Exit status:")[1], re.M)
    missing = [o for o in options if o.split(",")[-1] not in page] + \
              [s for s in statuses if not re.search(rf"^\\fB{s}\\fR$", page, re.M)]
    check(".SH EXIT STATUS" in page and not missing,
          f"tilepath.6: the {len(options)} options and {len(statuses)} exit statuses of --help"
          f"{': missing ' + str(missing) if missing else ''}")
    rendered = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page_path],
                              capture_output=True, text=True)
    check(rendered.returncode == 0 and not rendered.stderr.strip(), f"man renders it without a warning "
          f"{rendered.stderr.strip()}")


def package_test(build, root):
    print("the Debian package")
    # The manual page and the changelog are built with the game's default targets (scripts/run builds only
    # the game).
    run(["cmake", "--build", build, "--target", "tilepath_package_docs"])
    run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake")], cwd=build)
    debs = glob.glob(os.path.join(build, "package", "tilepath_*.deb"))
    check(len(debs) == 1, f"one package: {os.path.basename(debs[0]) if debs else 'none'}")
    fields = run(["dpkg-deb", "--field", debs[0], "Depends"]).stdout.strip()
    check("libsdl2" in fields and "libsqlite3" in fields and "libzip" in fields,
          f"its dependencies are the runtime libraries it links: {fields}")
    version = run(["dpkg-deb", "--field", debs[0], "Version"]).stdout.strip()
    simulated = run(["apt-get", "install", "--simulate", "--no-install-recommends", debs[0]]).stdout
    check("Inst tilepath" in simulated, "apt accepts it as 'apt install ./" + os.path.basename(debs[0]) + "' (simulated)")
    lintian_test(debs[0], build)
    run(["dpkg", "-x", debs[0], root])
    binary = os.path.join(root, "usr", "games", "tilepath")
    check(os.access(binary, os.X_OK), "the binary is in usr/games")
    ldd = run(["ldd", binary]).stdout
    missing = [line.strip() for line in ldd.splitlines() if "not found" in line]
    check(not missing, f"ldd resolves every library ({len(ldd.splitlines())}){': ' + str(missing) if missing else ''}")
    share = os.path.join(root, "usr", "share")
    sets = [n for n in range(1, 20) if os.path.isfile(os.path.join(share, "tilepath", "assets", "sets", f"set{n}"))]
    check(len(sets) == 19, f"the 19 tile sets are in usr/share/tilepath/assets ({len(sets)})")
    check(os.path.isfile(os.path.join(share, "tilepath", "assets", "Videos", "tutorialVideo.mp4")),
          "the start archive is in usr/share/tilepath/assets")
    for size in (16, 32, 48, 64, 128, 256, 512):
        icon = os.path.join(share, "icons", "hicolor", f"{size}x{size}", "apps", APP_ID + ".png")
        if not os.path.isfile(icon):
            raise Failure(f"no {size} px icon")
    check(True, "icons from 16 to 512 px in the hicolor theme")
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    run(["desktop-file-validate", desktop])
    check(True, "desktop-file-validate accepts the desktop entry")
    metainfo_test(os.path.join(share, "metainfo", APP_ID + ".metainfo.xml"), version)
    manual_test(root, binary)
    return binary


def exit_status_test(binary, repo, env):
    """Each status --help lists is documented in docs/DESKTOP.md, and a command line of each kind gets its own."""
    help_text = run([binary, "--help"], env=env).stdout
    listed = {int(code) for code in re.findall(r"^  (\d+)  ", help_text.split("Exit status:")[1], re.M)}
    with open(os.path.join(repo, "docs", "DESKTOP.md")) as f:
        documented = {int(code) for code in re.findall(r"^\| (\d+) \|", f.read(), re.M)}
    check(listed == {0, 1, 2, 3} and listed == documented,
          f"--help lists the exit statuses {sorted(listed)}, as docs/DESKTOP.md does {sorted(documented)}")
    for args, status, what in COMMAND_LINE_CASES:
        result = subprocess.run([binary, *args], env=env, capture_output=True, text=True, timeout=30)
        said = result.stderr.strip().splitlines()
        if result.returncode != status or (status != 0 and not said):
            raise Failure(f"{what} ({' '.join(args)}): exit {result.returncode}, not {status}: {said}")
    check(True, f"exit statuses as listed: {', '.join(f'{w} {s}' for _, s, w in COMMAND_LINE_CASES)}")


def installed_game_test(binary, repo, work):
    print("the installed game")
    no_display = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    exit_status_test(binary, repo, no_display)
    result = subprocess.run([binary, "--data-dir", os.path.join(work, "data-none")], env=no_display,
                            capture_output=True, text=True, timeout=30)
    lines = [line for line in result.stderr.splitlines() if line.strip()]
    check(result.returncode == 1, f"without a display it exits with 1 ({result.returncode})")
    check(len(lines) == 1 and "no display" in lines[0] and "--web" in lines[0],
          f"with one line saying what to do: {lines}")

    # Nothing is created by a run that cannot start: a display named but not there, a seed that is no seed.
    # (The display's system libraries leave allocations behind when SDL gives up on them: leaks are not checked.)
    fresh = os.path.join(work, "data-never")
    absent = dict(no_display, DISPLAY=":999", ASAN_OPTIONS="detect_leaks=0")
    for args, status, what, needle in [
            ([], 1, "a display that is not there", "no display could be opened"),
            (["--seed", "-1"], 2, "a negative seed", "a seed is a whole number"),
            (["--seed", "18446744073709551616"], 2, "a seed past 2^64", "a seed is a whole number")]:
        result = subprocess.run([binary, "--data-dir", fresh] + args, env=absent, capture_output=True, text=True,
                                timeout=30)
        said = [line for line in result.stderr.splitlines() if needle in line]
        check(result.returncode == status and said and not os.path.exists(fresh),
              f"{what}: exit {result.returncode}, '{said[0] if said else result.stderr}', no data folder created")

    xvfb, display = start_xvfb()
    try:
        env = dict(no_display, DISPLAY=display)
        result = subprocess.run([binary, "--data-dir", "/proc/version/tilepath"],
                                env=dict(env, ASAN_OPTIONS="detect_leaks=0"), capture_output=True, text=True,
                                timeout=30)
        lines = [line for line in result.stderr.splitlines() if line.strip()]
        check(result.returncode == 1 and len(lines) == 1 and "/proc/version/tilepath" in lines[0]
              and "--data-dir" in lines[0], f"a data folder it cannot create: exit 1 and one line naming it: {lines}")
        env.pop("SDL_AUDIODRIVER", None)
        data = os.path.join(work, "data")
        game = Game(binary, work, ["--mode", "link", "--seed", "7", "--data-dir", data], env)
        try:
            deadline = time.monotonic() + 20
            tiles = []
            while time.monotonic() < deadline and not tiles:
                _, probe = game.snapshot()
                tiles = tiles_of(probe)
                time.sleep(0.2)
            check(len(tiles) >= 3, f"finds its archives in the installed prefix and deals a board ({len(tiles)} tiles)")
        finally:
            game.stop()
        with open(os.path.join(work, "game.log"), errors="replace") as f:
            log = f.read().splitlines()
        noise = [line for line in log if line.startswith("ALSA lib") or "snd_" in line]
        audio = [line for line in log if "audio:" in line]
        check(not noise and len(audio) <= 1,
              f"no sound library noise on the terminal, at most one line about sound: {audio or 'a device was found'}")
    finally:
        xvfb.kill()
        xvfb.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repo", required=True)
    how = parser.add_mutually_exclusive_group(required=True)
    how.add_argument("--build", help="package this configured and built tree")
    how.add_argument("--fresh", action="store_true", help="build a fresh copy of the tree as scripts/run does")
    parser.add_argument("--keep", help="work in this folder and leave it (default: a temporary one)")
    options = parser.parse_args()
    work = options.keep or tempfile.mkdtemp(prefix="tilepath-package-")
    os.makedirs(work, exist_ok=True)
    try:
        bootstrap_test(os.path.abspath(options.repo))
        if options.fresh:
            tree = os.path.join(work, "tree")
            shutil.rmtree(tree, ignore_errors=True)
            fresh_copy(os.path.abspath(options.repo), tree)
            scripts_run_without_display(tree, fresh=True)
            build = build_like_a_newcomer(tree)
        else:
            scripts_run_without_display(os.path.abspath(options.repo), fresh=False)
            build = os.path.abspath(options.build)
        root = os.path.join(work, "root")
        shutil.rmtree(root, ignore_errors=True)
        binary = package_test(build, root)
        installed_game_test(binary, os.path.abspath(options.repo), work)
    except (Failure, subprocess.CalledProcessError) as error:
        detail = getattr(error, "stderr", "") or ""
        print(f"package e2e: FAILED: {error} {detail}", file=sys.stderr)
        return 1
    finally:
        if not options.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("package e2e: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
