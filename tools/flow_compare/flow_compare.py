#!/usr/bin/env python3
"""Compares the flow findings of Rux with the notes and hints of Free Pascal's flow analysis.

Free Pascal, run as `fpc -Mdelphi -Oodfa -vwnh`, judges on its own what REDU1/REDU24 (identifiers never
used), WARN3/WARN7 (read but never set, read before set), WARN5 (set but never read) and WARN18 (result not
set) judge. This script compiles the units given with fpc, analyses the project with the host `rux --raw`,
maps both sets of messages to the routine that holds them and prints every disagreement, routine by
routine. Routines whose text holds conditional compilation or an include directive are left out: the two
compilers may see different code there. Reading the disagreements is the point; the script only lines
them up.

    tools/flow_compare/flow_compare.py --rux build/release/host/rux \
        --project ~/rux-material/remobjects+pascalscript/Source/uPSCompiler.pas \
        --unit ~/rux-material/remobjects+pascalscript/Source/uPSCompiler.pas \
        --search ~/rux-material/remobjects+pascalscript/Source --out disagreements.tsv

The table has one line per disagreement: unit, line of the routine, routine, identifier, kind of finding
(unused, uninit, setnotused, result), what fpc said and what Rux said (empty for "nothing").
"""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

# fpc's message numbers and the kind of finding they stand for.
FPC_KINDS = {
    '5024': 'unused',      # Parameter "X" not used
    '5025': 'unused',      # Local variable "X" not used
    '5028': 'unused',      # Local const/type/procedure "X" is not used
    '5027': 'setnotused',  # Local variable "X" is assigned but never used
    '5036': 'uninit',      # Local variable "X" does not seem to be initialized (warning: on every path)
    '5057': 'uninit',      # the same as a hint (on some path)
    '5089': 'uninit',      # ... of a managed type (warning)
    '5091': 'uninit',      # ... of a managed type (hint)
    '5033': 'result',      # Function result does not seem to be set (on no path)
    '5059': 'result',      # Function result variable does not seem to be initialized (warning: some path)
    '5060': 'result',      # the same as a hint
    '5093': 'result',      # ... of a managed type (warning)
    '5094': 'result',      # ... of a managed type (hint)
}

RUX_KINDS = {
    'REDU1': 'unused', 'REDU24': 'unused',
    'WARN3': 'uninit', 'WARN7': 'uninit',
    'WARN5': 'setnotused',
    # fpc has nothing of this kind: the rows list WARN46 for reading all the same.
    'WARN46': 'laterunused',
    'WARN18': 'result',
}

ROUTINE_WORDS = {'procedure', 'function', 'constructor', 'destructor', 'operator'}
TYPE_BODY_WORDS = {'record', 'object', 'interface', 'dispinterface'}
DIRECTIVES = {'overload', 'override', 'virtual', 'dynamic', 'abstract', 'reintroduce', 'inline', 'stdcall',
              'cdecl', 'pascal', 'register', 'safecall', 'winapi', 'forward', 'external', 'static', 'message',
              'final', 'export', 'deprecated', 'platform', 'library', 'experimental', 'assembler', 'far', 'near',
              'varargs', 'dispid', 'local', 'unsafe', 'noreturn'}


def tokens(text):
    """Yields (line, kind, value) for the words and symbols of Pascal text; kind 'dir' for a directive."""
    i, n, line = 0, len(text), 1
    while i < n:
        c = text[i]
        if c == '\n':
            line += 1
            i += 1
        elif c in ' \t\r\f':
            i += 1
        elif c == '{':
            j = text.find('}', i + 1)
            j = n if j < 0 else j
            if i + 1 < n and text[i + 1] == '$':
                yield line, 'dir', text[i + 2:j]
            line += text.count('\n', i, j)
            i = j + 1
        elif text.startswith('(*', i):
            j = text.find('*)', i + 2)
            j = n if j < 0 else j
            if text.startswith('(*$', i):
                yield line, 'dir', text[i + 3:j]
            line += text.count('\n', i, j)
            i = j + 2
        elif text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif c == "'":
            j = i + 1
            while j < n:
                if text[j] == "'":
                    if j + 1 < n and text[j + 1] == "'":
                        j += 2
                        continue
                    break
                if text[j] == '\n':
                    break
                j += 1
            yield line, 'str', ''
            i = j + 1
        elif c.isalpha() or c == '_' or c == '&':
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] == '_'):
                j += 1
            yield line, 'id', text[i:j].lstrip('&').lower()
            i = j
        elif c.isdigit() or c == '$' or c == '#':
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in '.'):
                if text[j] == '.' and j + 1 < n and text[j + 1] == '.':
                    break
                j += 1
            yield line, 'num', ''
            i = j
        else:
            two = text[i:i + 2]
            if two in (':=', '..', '<=', '>=', '<>'):
                yield line, 'sym', two
                i += 2
            else:
                yield line, 'sym', c
                i += 1


class Routine:
    def __init__(self, name, header):
        self.name = name
        self.header = header
        self.end = header
        self.conditional = False


def routines_of(path):
    """The routines with a body in a unit: name, header line, last line, whether conditional code or an
    include directive lies in them."""
    with open(path, encoding='latin-1') as f:
        toks = list(tokens(f.read()))
    dirs = [(l, v) for l, k, v in toks if k == 'dir']
    code = [(l, k, v) for l, k, v in toks if k != 'dir']
    found = []
    n = len(code)

    def word(i):
        return code[i][2] if i < n and code[i][1] == 'id' else None

    def sym(i):
        return code[i][2] if i < n and code[i][1] == 'sym' else None

    def skip_parens(i):
        depth = 0
        while i < n:
            s = sym(i)
            if s in ('(', '['):
                depth += 1
            elif s in (')', ']'):
                depth -= 1
                if depth == 0:
                    return i + 1
            i += 1
        return i

    def skip_type_body(i, owner):
        # i is after the opening word; bodies nest, a variant part's case has no end of its own. The
        # methods declared at the first level are noted with the type's name.
        depth = 1
        while i < n and depth > 0:
            w = word(i)
            if opens_type_body(i):
                depth += 1
            elif w == 'end':
                depth -= 1
            elif w in ROUTINE_WORDS and depth == 1 and owner:
                name, j, _ = heading(i)
                if name:
                    declared.append((owner + '.' + name, code[i][0], code[j - 1][0]))
                    i = j
                    continue
            i += 1
        return i

    def opens_class(i):
        # class followed by a body (not "class;", "class of", "class function" ...)
        j = i + 1
        if sym(j) == '(':
            j = skip_parens(j)
        if sym(j) == ';':
            return False
        return word(j) not in ('of', 'procedure', 'function', 'operator', 'constructor', 'destructor', 'var',
                               'property', 'threadvar')

    def opens_type_body(i):
        # record, object, class, interface after "=", ":" or "packed" (not "of object", not the unit's
        # interface section).
        w = word(i)
        if w not in TYPE_BODY_WORDS and w != 'class':
            return False
        if not (sym(i - 1) in ('=', ':') or word(i - 1) == 'packed'):
            return False
        return w != 'class' or opens_class(i)

    def skip_block(i):
        # i at begin or asm: to after the matching end.
        depth = 0
        while i < n:
            w = word(i)
            if w in ('begin', 'case', 'try', 'asm') or (w == 'record' and depth > 0):
                depth += 1
            elif w == 'end':
                depth -= 1
                if depth == 0:
                    return i + 1
            i += 1
        return i

    def heading(i):
        # i at the routine word: returns (name, index after the heading and its directives, has body).
        j = i + 1
        parts = []
        while word(j) is not None:
            parts.append(word(j))
            j += 1
            if sym(j) == '<':
                while j < n and sym(j) != '>':
                    j += 1
                j += 1
            if sym(j) == '.':
                j += 1
                continue
            break
        if not parts:
            return None, i + 1, False
        body = True
        depth = 0
        while j < n:
            s = sym(j)
            if s in ('(', '['):
                depth += 1
            elif s in (')', ']'):
                depth -= 1
            elif s == ';' and depth == 0:
                j += 1
                break
            j += 1
        # directives: word [args] ;
        while j < n and word(j) in DIRECTIVES:
            if word(j) in ('forward', 'external'):
                body = False
            while j < n and sym(j) != ';':
                j += 1
            j += 1
        return '.'.join(parts), j, body

    def declarations(i, outer):
        nonlocal in_implementation
        # Reads declarations up to a body (begin/asm) of the routine outer, or to the end of the unit
        # part; returns the index after the body.
        while i < n:
            w = word(i)
            if w in ('begin', 'asm'):
                if outer is None:
                    i += 1
                    continue
                end = skip_block(i)
                outer.end = code[end - 1][0]
                return end
            if w == 'class' and i + 1 < n and word(i + 1) in ROUTINE_WORDS:
                i += 1
                continue
            if w in ROUTINE_WORDS:
                name, j, body = heading(i)
                if name is None:
                    i = j
                    continue
                if body and (outer is not None or in_implementation):
                    r = Routine(name, code[i][0])
                    found.append(r)
                    i = declarations(j, r)
                else:
                    declared.append((name, code[i][0], code[j - 1][0]))
                    i = j
                continue
            if opens_type_body(i):
                owner = word(i - 2) if sym(i - 1) == '=' else word(i - 3) if word(i - 1) == 'packed' else None
                i = skip_type_body(i + 1, owner)
                continue
            if w == 'implementation':
                in_implementation = True
            if outer is None and w in ('end', 'initialization', 'finalization') and i + 1 < n and \
                    (sym(i + 1) == '.' or w != 'end'):
                return n
            i += 1
        return i

    declared = []
    in_implementation = not any(word(k) == 'implementation' for k in range(n))
    declarations(0, None)
    # The depth of conditional compilation at each directive: a routine that lies in a conditional part
    # (CheckIntf inside {$IFNDEF PS_NOIDISPATCH}) may not be compiled by one of the two.
    depth_at = []
    depth = 0
    for l, v in dirs:
        head = v.split()[0].lower() if v.split() else ''
        if head in ('ifdef', 'ifndef', 'if', 'ifopt'):
            depth += 1
        elif head in ('endif', 'ifend'):
            depth = max(depth - 1, 0)
        depth_at.append((l, depth))
    for r in found:
        before = [d for l, d in depth_at if l < r.header]
        if before and before[-1] > 0:
            r.conditional = True
            continue
        for l, v in dirs:
            head = v.split()[0].lower() if v.split() else ''
            if r.header <= l <= r.end and (head.startswith('if') or head in ('else', 'elseif', 'endif', 'ifend')
                                           or head in ('i', 'include')):
                r.conditional = True
                break
    # A heading declared apart from its body (in the interface, in a class): the body it announces, when
    # one routine of the unit has that name.
    by_name = collections.defaultdict(list)
    for r in found:
        by_name[r.name].append(r)
    headings = []
    for name, first, last in declared:
        bodies = by_name.get(name, [])
        if len(bodies) == 1:
            headings.append((first, last, bodies[0]))
    return found, headings


def innermost(routines, line, headings=()):
    best = None
    for r in routines:
        if r.header <= line <= r.end and (best is None or best.header <= r.header):
            best = r
    if best is None:
        for first, last, r in headings:
            if first <= line <= last:
                return r
    return best


FPC_LINE = re.compile(r'^(?P<file>[^(]+)\((?P<line>\d+)(,\d+)?\) (?P<level>\w+): (?P<text>.*)$')


def fpc_messages(unit, search, fpc):
    with tempfile.TemporaryDirectory() as out:
        args = [fpc, '-B', '-Mdelphi', '-Oodfa', '-vwnhq', '-FU' + out] + \
            ['-Fu' + s for s in search] + ['-Fi' + s for s in search] + [unit]
        proc = subprocess.run(args, capture_output=True, text=True, errors='replace')
    result = []
    base = os.path.basename(unit).lower()
    for line in proc.stdout.splitlines():
        m = FPC_LINE.match(line)
        if not m or os.path.basename(m.group('file')).lower() != base:
            continue
        num = re.match(r'\((\d+)\)', m.group('text'))
        text = m.group('text')
        number = num.group(1) if num else ''
        if num:
            text = text[num.end():].strip()
        kind = FPC_KINDS.get(number)
        if not kind:
            continue
        name = re.search(r'"([^"]+)"', text)
        result.append((int(m.group('line')), kind, name.group(1).lower() if name else '', number + ' ' + text))
    if proc.returncode != 0:
        # Past an error fpc analyses no more routines: its silence there says nothing.
        sys.stderr.write('fpc failed on %s: left out\n' % unit)
        return None
    return result


def rux_findings(project, rux):
    with tempfile.TemporaryDirectory() as home:
        options = os.path.join(home, 'options.ini')
        subprocess.run([rux, '--options', options, 'options', 'defaults'], capture_output=True)
        checks = 'none,' + ','.join(sorted(RUX_KINDS))
        proc = subprocess.run([rux, '--options', options, '--raw', '--checks', checks, project],
                              capture_output=True, text=True, errors='replace')
    result = []
    for line in proc.stdout.splitlines():
        if not line.startswith('@'):
            continue
        parts = line[1:].split(';')
        if len(parts) < 7:
            continue
        element, path, code, ln = parts[1], parts[2], parts[3], parts[-2]
        if code not in RUX_KINDS or not ln.isdigit():
            continue
        name = element.split(' : ')[0].split('.')[-1].lower()
        result.append((os.path.realpath(path), int(ln), code, name))
    return result


def main():
    p = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    p.add_argument('--rux', required=True, help='the host program rux of a build')
    p.add_argument('--project', required=True, help='what rux analyses (.dproj, .dpr or a unit)')
    p.add_argument('--unit', action='append', required=True, help='a unit to compare (repeatable)')
    p.add_argument('--search', action='append', default=[], help='a folder of units and include files for fpc')
    p.add_argument('--fpc', default='fpc')
    p.add_argument('--out', help='write the disagreements as a tab-separated table')
    a = p.parse_args()

    rux = rux_findings(a.project, a.rux)
    rows = []
    totals = collections.Counter()
    for unit in a.unit:
        real = os.path.realpath(unit)
        messages = fpc_messages(real, a.search, a.fpc)
        if messages is None:
            continue
        routines, headings = routines_of(real)
        fpc = collections.defaultdict(list)
        for line, kind, name, text in messages:
            r = innermost(routines, line, headings)
            if r is None or r.conditional:
                continue
            if kind == 'result':
                name = r.name.split('.')[-1]
            fpc[(r, name, kind)].append(text)
        ours = collections.defaultdict(list)
        for path, line, code, name in rux:
            if path != real:
                continue
            r = innermost(routines, line, headings)
            if r is None or r.conditional:
                continue
            # A routine never used is no local identifier: fpc says nothing of it. A generic method's
            # element is named with its type parameters (Send<T>).
            if code == 'REDU1' and name.split('<')[0] == r.name.split('.')[-1].lower() and line == r.header:
                continue
            if code == 'WARN18':
                name = r.name.split('.')[-1]
            ours[(r, name, RUX_KINDS[code])].append(code)
        for key in sorted(set(fpc) | set(ours), key=lambda k: (k[0].header, k[1], k[2])):
            r, name, kind = key
            if key in fpc and key in ours:
                totals[kind + ' agree'] += 1
                continue
            totals[kind + (' fpc only' if key in fpc else ' rux only')] += 1
            rows.append((os.path.basename(unit), r.header, r.name, name, kind, '; '.join(fpc.get(key, [])),
                         ' '.join(sorted(set(ours.get(key, []))))))
        left_out = sum(1 for r in routines if r.conditional)
        sys.stderr.write('%s: %d routines, %d left out for conditional code\n' %
                         (os.path.basename(unit), len(routines), left_out))
    out = open(a.out, 'w') if a.out else sys.stdout
    out.write('unit\tline\troutine\tidentifier\tkind\tfpc\trux\n')
    for row in rows:
        out.write('\t'.join(str(x) for x in row) + '\n')
    if a.out:
        out.close()
    for k in sorted(totals):
        sys.stderr.write('%-22s %d\n' % (k, totals[k]))


if __name__ == '__main__':
    main()
