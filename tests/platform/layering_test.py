"""The platform layer's files call one another in one direction only: the
graph of which object file uses a symbol that another defines, read from
the built library with nm, has no cycle, and every call goes down the
order that backend.h writes (top down, files on one line side by side)."""
import fnmatch
import re
import subprocess
import sys


def nm(library, option):
    """(object file, type, symbol) of each line nm prints for the archive."""
    out = subprocess.run(["nm", option, "-A", library], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        tokens = line.split()
        if len(tokens) >= 3:
            yield tokens[0].split(":")[1], tokens[-2], tokens[-1]


def graph(library):
    # Strong definitions only: an inline function is defined weakly in
    # every file that uses it.
    defined = {symbol: obj for obj, kind, symbol in nm(library, "--defined-only") if kind in "TDBR"}
    edges = {}
    for user, _, symbol in nm(library, "--undefined-only"):
        owner = defined.get(symbol)
        if owner and owner != user:
            edges.setdefault(user, set()).add(owner)
    return edges


def cycle(edges):
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return path + [node, nxt]
            if nxt not in state:
                found = visit(nxt, path + [node])
                if found:
                    return found
        state[node] = "done"
        return None
    for node in sorted(edges):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def levels(header):
    """File pattern -> its line in backend.h's list of who calls whom."""
    with open(header) as f:
        text = f.read()
    start = text.index("Who calls whom")
    out = {}
    level = 0
    for line in text[start:].splitlines()[1:]:
        if not line.startswith("//   "):
            if out:
                break
            continue
        names = re.match(r"//\s+((?:[\w*]+\.cpp(?:,\s*)?)+)", line)
        if not names:
            break
        for name in re.split(r",\s*", names.group(1).strip()):
            out[name] = level
        level += 1
    return out


def level_of(order, obj):
    source = obj[:-2] if obj.endswith(".o") else obj
    source = source[:-4] if source.endswith(".obj") else source
    for pattern, level in order.items():
        if fnmatch.fnmatch(source, pattern):
            return level
    return None


def main():
    edges = graph(sys.argv[1])
    order = levels(sys.argv[2])
    if not order:
        print("FAIL: no order of files found in " + sys.argv[2])
        sys.exit(1)
    for user in sorted(edges):
        print("%s -> %s" % (user, ", ".join(sorted(edges[user]))))
    if not edges:
        print("FAIL: no calls between the files found: not the library expected")
        sys.exit(1)
    found = cycle(edges)
    if found:
        start = found.index(found[-1])
        print("FAIL: the files call one another in a circle: " + " -> ".join(found[start:]))
        sys.exit(1)
    objects = sorted(set(edges) | {o for owners in edges.values() for o in owners})
    unplaced = [o for o in objects if level_of(order, o) is None]
    if unplaced:
        print("FAIL: backend.h does not place " + ", ".join(unplaced))
        sys.exit(1)
    upward = ["%s -> %s" % (user, owner) for user in sorted(edges) for owner in sorted(edges[user])
              if level_of(order, owner) < level_of(order, user)]
    if upward:
        print("FAIL: calls up the order backend.h writes: " + "; ".join(upward))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
