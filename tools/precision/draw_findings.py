#!/usr/bin/env python3
"""Draws findings for a blind reading of precision, before anyone reads them.

Reads one or more findings tables that `rux_corpus --findings FILE` wrote (selection, project, file,
line, code, text, element; tab-separated), shuffles all findings with a fixed seed, and takes them in
that order while each check group (the code's letters: STWA, WARN, MEMO, COWA, CONV, OPTI, REDU) still
needs some and the finding's code has fewer than --per-code drawn. The same tables and seed always give
the same draw, so the draw can be named before the reading and repeated after it.

Writes a reading sheet in Markdown: per finding its number, code, place, text and the source lines
around it, with a verdict column to fill in (right, wrong, debatable), and a table of the draw per group.
"""
import argparse
import collections
import csv
import os
import random
import sys

GROUPS = ["STWA", "WARN", "MEMO", "COWA", "CONV", "OPTI", "REDU"]


def read_findings(paths):
    # One finding reported by several jobs (a unit shared by projects) is drawn once, with the first of
    # its projects in sorted order. The tables of a large corpus hold tens of millions of rows, most of
    # them repeats: only the distinct findings are kept while reading.
    projects = {}
    for path in paths:
        with open(path, newline="", encoding="utf-8", errors="replace") as f:
            for fields in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
                if len(fields) < 6:
                    continue
                selection, project, file, line, code, text = fields[:6]
                element = fields[6] if len(fields) > 6 else ""
                if not line.isdigit():
                    continue
                key = (file, int(line), code, text, element)
                known = projects.get(key)
                if known is None or project < known:
                    projects[key] = project
    result = []
    for key in sorted(projects):
        file, line, code, text, element = key
        result.append({"file": file, "line": line, "code": code, "text": text, "element": element,
                       "project": projects[key]})
    return result


def group_of(code):
    letters = code.rstrip("0123456789")
    return letters if letters in GROUPS else None


def code_base_of(path, roots):
    for root in roots:
        root = os.path.abspath(root) + os.sep
        if path.startswith(root):
            return path[len(root):].split(os.sep, 1)[0]
    return os.path.dirname(path)


def source_lines(path, line, around):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError as error:
        return [f"(cannot read: {error})"]
    first = max(1, line - around)
    last = min(len(lines), line + around)
    return [f"{n:6}{'>' if n == line else ' '} {lines[n - 1]}" for n in range(first, last + 1)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("tables", nargs="+", help="findings tables of rux_corpus --findings")
    parser.add_argument("--seed", type=int, required=True)
    parser.add_argument("--per-group", type=int, default=10)
    parser.add_argument("--per-code", type=int, default=3)
    parser.add_argument("--roots", nargs="*", default=[], help="folders whose first level names a code base")
    parser.add_argument("--around", type=int, default=4, help="source lines shown either side")
    parser.add_argument("--out", help="the reading sheet (default: standard output)")
    args = parser.parse_args()

    findings = read_findings(args.tables)
    random.Random(args.seed).shuffle(findings)
    per_group = collections.Counter()
    per_code = collections.Counter()
    available = collections.Counter(group_of(f["code"]) for f in findings)
    drawn = []
    for f in findings:
        group = group_of(f["code"])
        if group is None or per_group[group] >= args.per_group or per_code[f["code"]] >= args.per_code:
            continue
        per_group[group] += 1
        per_code[f["code"]] += 1
        drawn.append(f)

    out = open(args.out, "w", encoding="utf-8") if args.out else sys.stdout
    print(f"# Blind reading: seed {args.seed}, {len(drawn)} findings of {len(findings)}", file=out)
    print("", file=out)
    print("| group | findings in the tables | drawn |", file=out)
    print("|---|---|---|", file=out)
    for g in GROUPS:
        print(f"| {g} | {available[g]} | {per_group[g]} |", file=out)
    print("", file=out)
    for n, f in enumerate(sorted(drawn, key=lambda f: (GROUPS.index(group_of(f["code"])), f["code"])), 1):
        base = code_base_of(f["file"], args.roots)
        element = f" [{f['element']}]" if f["element"] else ""
        print(f"## {n}. {f['code']} in {base}: verdict ...", file=out)
        print("", file=out)
        print(f"`{f['file']}:{f['line']}`: {f['text']}{element}", file=out)
        print("", file=out)
        print("```pascal", file=out)
        for text in source_lines(f["file"], f["line"], args.around):
            print(text, file=out)
        print("```", file=out)
        print("", file=out)
    if out is not sys.stdout:
        out.close()


if __name__ == "__main__":
    main()
