#!/usr/bin/env bash
# scripts/tidy.sh <build-dir> [FILE...]: clang-tidy 14 with the root .clang-tidy over the tracked C and C++
# sources that the build's compile_commands.json compiles (or the files named), with the project's
# headers they include; fails when it finds anything. RUX_JOBS limits the parallel processes (default:
# all cores).
#
# A file that came out clean is noted in <build-dir>/tidy-cache/ under a digest of everything its result
# depends on: clang-tidy's version, the .clang-tidy files, the file's compile commands, its text and the text
# of every header of the project that the build's dependency records say it includes. A later run takes
# such a file's result from there, so that after a small change only the files it reaches are read
# again. RUX_TIDY_CACHE=0 reads every file.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: scripts/tidy.sh <build-dir> [FILE...]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
tidy=$(command -v clang-tidy-14 || true)
if [ -z "$tidy" ]; then
  echo "tidy.sh: clang-tidy 14 is not installed (scripts/ensure-packages.sh installs it)" >&2
  exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: $build/compile_commands.json is missing; configure the build first" >&2
  exit 2
fi

exec python3 - "$root" "$build" "$tidy" "${RUX_JOBS:-$(nproc)}" "${RUX_TIDY_CACHE:-1}" "$@" <<'PYTHON'
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time

root, build, tidy, jobs, use_cache = sys.argv[1:6]
named = [os.path.abspath(f) for f in sys.argv[6:]]
jobs = max(1, int(jobs))
use_cache = use_cache != "0"
started = time.monotonic()

with open(os.path.join(build, "compile_commands.json")) as f:
    entries = json.load(f)
commands = {}
for e in entries:
    path = os.path.normpath(os.path.join(e["directory"], e["file"]))
    commands.setdefault(path, []).append(e.get("command") or shlex.join(e.get("arguments", [])))

tracked = subprocess.run(["git", "-C", root, "ls-files", "-z", "--", "*.cpp", "*.c"], check=True,
                         capture_output=True, text=True).stdout.split("\0")
tracked = {os.path.join(root, f) for f in tracked if f}
if named:
    missing = [f for f in named if f not in commands]
    if missing:
        sys.exit("tidy.sh: not in the build's compile commands: " + " ".join(missing))
    files = named
else:
    files = sorted(f for f in commands if f in tracked)

# The headers of the project that each source includes, from the build's dependency records; a source
# without a valid record is never taken from the cache.
includes = {}
stale = set()
deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True)
if deps.returncode == 0:
    record = None  # the paths of the object's record being read: its source first
    for line in deps.stdout.splitlines() + [""]:
        if line.startswith(" "):
            if record is not None:
                record.append(os.path.normpath(os.path.join(build, line.strip())))
            continue
        if record:
            if not valid:
                stale.add(record[0])
            else:
                includes.setdefault(record[0], set()).update(
                    h for h in record[1:] if h.startswith(root + os.sep))
        record, valid = ([], line.endswith("(VALID)")) if line.strip() else (None, False)
for source in stale:
    includes.pop(source, None)

texts = {}
def text_digest(path):
    if path not in texts:
        try:
            with open(path, "rb") as f:
                texts[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            texts[path] = "missing"
    return texts[path]

version = subprocess.run([tidy, "--version"], capture_output=True, text=True).stdout
# The root's .clang-tidy and those of the folders below it.
configs = subprocess.run(["git", "-C", root, "ls-files", "-z", "-co", "--exclude-standard"], check=True,
                         capture_output=True, text=True).stdout.split("\0")
config = "".join(f + text_digest(os.path.join(root, f)) for f in sorted(configs)
                 if os.path.basename(f) == ".clang-tidy")
cache = os.path.join(build, "tidy-cache")
os.makedirs(cache, exist_ok=True)

def key_of(source):
    if source not in includes:
        return None
    h = hashlib.sha256()
    for part in [version, config, *sorted(commands[source]), source, text_digest(source)]:
        h.update(part.encode() + b"\0")
    for header in sorted(includes[source]):
        h.update(header.encode() + b"\0" + text_digest(header).encode() + b"\0")
    return h.hexdigest()

finding = re.compile(r"^(/[^:]+):(\d+):(\d+): (warning|error): (.*) \[([\w.,-]+)\]$")
tally = re.compile(r"^\d+ (warning|error)s? (and \d+ errors? )?generated\.$")

def run(source):
    key = key_of(source) if use_cache else None
    if key and os.path.exists(os.path.join(cache, key)):
        return source, True, 0, ""
    # The build is GCC's: options that clang does not know (-Wno-restrict) must not fail the file.
    p = subprocess.run([tidy, "-p", build, "--quiet", "--extra-arg=-Wno-unknown-warning-option", source],
                       capture_output=True, text=True)
    out = p.stdout + p.stderr
    clean = p.returncode == 0 and not any(finding.match(l) for l in out.splitlines())
    if clean and key:
        open(os.path.join(cache, key), "w").close()
    return source, False, p.returncode, out

reports = {}  # (file, line, column, check) -> the finding with the lines clang-tidy shows under it
failed = []
cached = 0
with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
    for source, from_cache, rc, out in pool.map(run, files):
        cached += from_cache
        lines = [l for l in out.splitlines() if not tally.match(l)]
        here = None
        for line in lines:
            m = finding.match(line)
            if m:
                here = (m.group(1), int(m.group(2)), int(m.group(3)), m.group(6))
                if here in reports:
                    here = None
                else:
                    reports[here] = [line]
            elif here is not None and (not line.startswith("/") or ": note: " in line):
                reports[here].append(line)
            else:
                here = None
        if rc != 0 and not any(finding.match(l) for l in lines):
            failed.append((source, out))

for key in sorted(reports):
    print("\n".join(reports[key]))
for source, out in failed:
    print(f"tidy.sh: clang-tidy failed on {source}:\n{out}", file=sys.stderr)
counts = {}
for key in reports:
    for check in key[3].split(","):
        counts[check] = counts.get(check, 0) + 1
for check, n in sorted(counts.items(), key=lambda c: (-c[1], c[0])):
    print(f"{n:6} {check}", file=sys.stderr)
seconds = time.monotonic() - started
print(f"tidy.sh: {len(files)} files ({cached} clean in the cache), {len(reports)} findings, "
      f"{seconds:.0f} s", file=sys.stderr)
sys.exit(1 if reports or failed else 0)
PYTHON
