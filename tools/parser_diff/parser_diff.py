#!/usr/bin/env python3
"""Reads the same units with Rux's front end and with Free Pascal's Pascal parser (fcl-passrc) and lists
every unit that one of them reads and the other rejects, with the first error of each.

    tools/parser_diff/parser_diff.py [options] FOLDER...
    tools/parser_diff/parser_diff.py [options] --below CORPUS

Each code base (a FOLDER given, or every folder below a CORPUS given with --below) is read in two runs
over the same units, the corpus runner's selection (rux_corpus --list):
  - Rux: rux_corpus, every unit alone in quick mode, its front end alone;
  - fcl-passrc: passrc_reader.pas of this folder, built here with the installed fpc and the fcl-passrc
    sources of Debian's fpc-source (/usr/share/fpcsrc/<version>/packages/fcl-passrc/src).
Both look for include files beside the including file and then in the same include folders: every
folder of the code base that holds an include file (*.inc), in the order of their paths. Rux gets them
as the IDE's library path, through a registry file of its own (RUX_REGISTRY_INI).

A unit counts as read when Rux's outcome is "ok" and fcl-passrc raised no error. Crashes, time-outs and
leaks of Rux are listed apart. The exit code is 0 when the run went through, whatever it found.
"""

import argparse
import os
import re
import selectors
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parent.parent
READER_SOURCE = HERE / "passrc_reader.pas"
RUX_FAULTS = {"crash", "timeout", "leak", "sanitizer"}
# The IDE library key of the corpus runner's default target (Delphi 12, Win64).
LIBRARY_KEY = r"HKEY_CURRENT_USER\Software\Embarcadero\BDS\23.0\Library\Win64"


def fail(text):
    print(f"parser_diff: {text}", file=sys.stderr)
    sys.exit(2)


def passrc_sources(explicit):
    if explicit:
        return Path(explicit)
    found = sorted(Path("/usr/share/fpcsrc").glob("*/packages/fcl-passrc/src"))
    if not found:
        fail("no fcl-passrc sources below /usr/share/fpcsrc (apt-get install fpc-source), "
             "or name them with --fcl-passrc")
    return found[-1]


def build_reader(work, sources):
    """passrc_reader, built once into WORK and again whenever its source is newer."""
    exe = work / "passrc_reader"
    if exe.exists() and exe.stat().st_mtime >= READER_SOURCE.stat().st_mtime:
        return exe
    fpc = shutil.which("fpc")
    if not fpc:
        fail("fpc is not installed")
    units = work / "units"
    units.mkdir(parents=True, exist_ok=True)
    run = subprocess.run([fpc, "-O2", "-Mdelphi", f"-Fu{sources}", f"-Fi{sources}", f"-FE{work}",
                          f"-FU{units}", str(READER_SOURCE)], capture_output=True, text=True)
    if run.returncode != 0 or not exe.exists():
        fail("building passrc_reader failed:\n" + run.stdout + run.stderr)
    return exe


def code_bases(folders, below):
    bases = [Path(f).resolve() for f in folders]
    for folder in below:
        root = Path(folder).resolve()
        bases.extend(sorted(p for p in root.iterdir() if p.is_dir() and not p.name.startswith(".")))
    return bases


def include_folders(base):
    if not base.is_dir():
        return [base.parent]
    folders = set()
    for dirpath, dirnames, filenames in os.walk(base):
        dirnames[:] = [d for d in dirnames if not d.startswith(".")]
        if any(f.lower().endswith(".inc") for f in filenames):
            folders.add(dirpath)
    return sorted(folders)


def read_rux_table(path):
    """path -> (outcome, place, message) from a --out table of the corpus runner."""
    result = {}
    with open(path, encoding="utf-8", errors="replace") as table:
        header = table.readline().rstrip("\n").split("\t")
        col = {name: i for i, name in enumerate(header)}
        for line in table:
            f = line.rstrip("\n").split("\t")
            if len(f) < len(header):
                continue
            place = f[col["error_file"]]
            if place and f[col["error_line"]] not in ("", "0", "-1"):
                place += ":" + f[col["error_line"]]
            result[f[col["path"]]] = (f[col["outcome"]], place, f[col["message"]])
    return result


def parse_reader_line(line):
    """(unit, None) for a unit read, (unit, (place, message)) for one rejected."""
    f = line.split("\t")
    if len(f) >= 2 and f[1] == "ok":
        return f[0], None
    if len(f) >= 4:
        message = f[3]
        # "file(row,col) Error: text" says the place twice.
        if ") Error: " in message:
            message = message.split(") Error: ", 1)[1]
        message = re.sub(r" in file .* at line \d+ column \d+$", "", message)
        return f[0], (f[2], message)
    return None, None


def read_chunk(exe, chunk, lst, folders_file, timeout):
    """Reads the units of CHUNK with one reader after another: a reader that gives no answer for
    TIMEOUT seconds, or stops before the end, costs the unit it was reading alone."""
    result = {}
    remaining = list(chunk)
    while remaining:
        lst.write_text("".join(u + "\n" for u in remaining), encoding="utf-8")
        proc = subprocess.Popen([str(exe), str(lst), str(folders_file)], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)
        selector = selectors.DefaultSelector()
        selector.register(proc.stdout, selectors.EVENT_READ)
        pending = b""
        answered = 0
        why = None
        while why is None:
            if not selector.select(timeout):
                proc.kill()
                why = f"no answer within {timeout:g} s"
                break
            data = os.read(proc.stdout.fileno(), 65536)
            if not data:
                why = "the reader stopped"
                break
            pending += data
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                unit, outcome = parse_reader_line(raw.decode("utf-8", errors="replace"))
                if unit is not None:
                    result[unit] = outcome
                    answered += 1
        selector.close()
        proc.stdout.close()
        code = proc.wait()
        remaining = remaining[answered:]
        if remaining:
            if why == "the reader stopped":
                why += f" (exit code {code})"
            result[remaining[0]] = ("", why)
            remaining = remaining[1:]
    return result


def run_reader(exe, units, folders_file, work, jobs, timeout):
    """path -> None (read) or (place, message), with the units split over JOBS readers."""
    chunks = [units[i::jobs] for i in range(jobs) if units[i::jobs]]
    result = {}
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = [pool.submit(read_chunk, exe, chunk, work / f"units-{i}.txt", folders_file, timeout)
                   for i, chunk in enumerate(chunks)]
        for future in futures:
            result.update(future.result())
    return result


def short(path, base):
    try:
        return str(Path(path).relative_to(base))
    except ValueError:
        return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0],
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("folders", nargs="*", metavar="FOLDER", help="a code base")
    ap.add_argument("--below", action="append", default=[], metavar="FOLDER",
                    help="every folder below FOLDER is a code base (repeatable)")
    ap.add_argument("--rux-corpus", default=str(REPO / "build/release/tools/corpus/rux_corpus"),
                    help="the corpus runner (default: build/release of this checkout)")
    ap.add_argument("--engine", default=None, help="the engine library (default: the runner's own)")
    ap.add_argument("--work", default=None, help="folder for the reader's build and the runs' tables "
                    "(default: a new temporary folder, removed at the end)")
    ap.add_argument("--fcl-passrc", default=None, help="the fcl-passrc sources (default: Debian's)")
    ap.add_argument("--jobs", type=int, default=4, help="workers of each parser (default 4)")
    ap.add_argument("--timeout", type=float, default=30, help="seconds that fcl-passrc may take on a unit "
                    "(default 30); rux_corpus keeps its own bound")
    ap.add_argument("--out", default=None, help="also write one tab-separated line per unit")
    ap.add_argument("--exclude", action="append", default=[], help="passed on to rux_corpus")
    ap.add_argument("--include", action="append", default=[], metavar="FOLDER",
                    help="one more include folder for every code base, searched after its own (repeatable)")
    args = ap.parse_args()

    rux = Path(args.rux_corpus)
    if not rux.exists():
        fail(f"no corpus runner at {rux}; build first or name it with --rux-corpus")
    keep = args.work is not None
    work = Path(args.work) if keep else Path(tempfile.mkdtemp(prefix="parser-diff-"))
    work.mkdir(parents=True, exist_ok=True)
    exe = build_reader(work, passrc_sources(args.fcl_passrc))

    rows = []  # (base, unit, rux outcome, rux place, rux message, passrc error or None)
    for index, base in enumerate(code_bases(args.folders, args.below)):
        excludes = [x for e in args.exclude for x in ("--exclude", e)]
        listed = subprocess.run([str(rux), "--list", *excludes, str(base)], capture_output=True, text=True)
        units = [line.split("\t")[0] for line in listed.stdout.splitlines() if line.strip()]
        if not units:
            continue
        tag = f"{index:02d}-{base.name}"
        folders = include_folders(base) + [str(Path(f).resolve()) for f in args.include]
        folders_file = work / f"{tag}.include-folders.txt"
        folders_file.write_text("".join(f + "\n" for f in folders), encoding="utf-8")
        registry = work / f"{tag}.registry.ini"
        registry.write_text(f"[{LIBRARY_KEY}]\nSearch Path={';'.join(folders)}\n", encoding="utf-8")
        table = work / f"{tag}.rux.tsv"
        env = dict(os.environ, RUX_REGISTRY_INI=str(registry))
        print(f"{tag}: {len(units)} units, {len(folders)} include folders", file=sys.stderr)
        engine = ["--engine", args.engine] if args.engine else []
        subprocess.run([str(rux), *engine, "--jobs", str(args.jobs), "--quiet", "--no-findings", *excludes,
                        "--out", str(table), str(base)], env=env, stdout=subprocess.DEVNULL)
        rux_results = read_rux_table(table)
        passrc = run_reader(exe, units, folders_file, work, args.jobs, args.timeout)
        for unit in units:
            outcome, place, message = rux_results.get(unit, ("missing", "", "no line in the runner's table"))
            rows.append((base, unit, outcome, place, message, passrc.get(unit)))

    faults = [r for r in rows if r[2] in RUX_FAULTS]
    rux_only = [r for r in rows if r[2] not in RUX_FAULTS and r[2] != "ok" and r[5] is None]
    passrc_only = [r for r in rows if r[2] == "ok" and r[5] is not None]
    both = [r for r in rows if r[2] == "ok" and r[5] is None]
    neither = [r for r in rows if r[2] not in RUX_FAULTS and r[2] != "ok" and r[5] is not None]

    def show(title, items, which):
        print(f"\n{title}: {len(items)}")
        for base, unit, outcome, place, message, perr in items:
            if which == "rux":
                print(f"  {base.name}/{short(unit, base)}\n      {outcome}: {short(place, base)}  {message}")
            else:
                print(f"  {base.name}/{short(unit, base)}\n      {short(perr[0], base)}  {perr[1]}")

    def by_kind(title, items, message_of):
        # The messages with their file names, numbers and the tokens in Rux's brackets left out, most
        # units first.
        kinds = {}
        for r in items:
            kind = re.sub(r"\d+", "N", re.sub(r"'[^']*'", "'X'", message_of(r)))
            kind = re.sub(r"\(([^()]*)\)", "(X)", kind)
            kinds[kind] = kinds.get(kind, 0) + 1
        print(f"\n{title}, by kind of error:")
        for kind, count in sorted(kinds.items(), key=lambda kv: (-kv[1], kv[0])):
            print(f"  {count:6d}  {kind}")

    show("Read by fcl-passrc, rejected by Rux", rux_only, "rux")
    show("Read by Rux, rejected by fcl-passrc", passrc_only, "passrc")
    by_kind("Read by fcl-passrc, rejected by Rux", rux_only, lambda r: r[4])
    by_kind("Read by Rux, rejected by fcl-passrc", passrc_only, lambda r: r[5][1])
    if faults:
        show("Rux crashed, hung or leaked", faults, "rux")
    print(f"\nunits {len(rows)}: both read {len(both)}, both reject {len(neither)}, "
          f"only fcl-passrc reads {len(rux_only)}, only Rux reads {len(passrc_only)}, Rux faults {len(faults)}")

    if args.out:
        with open(args.out, "w", encoding="utf-8") as out:
            out.write("unit\trux_outcome\trux_place\trux_message\tpassrc_outcome\tpassrc_place\tpassrc_message\n")
            for base, unit, outcome, place, message, perr in rows:
                p = ("ok", "", "") if perr is None else ("error", perr[0], perr[1])
                out.write("\t".join([unit, outcome, place, message, *p]) + "\n")
    if not keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
