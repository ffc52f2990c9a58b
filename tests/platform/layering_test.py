"""The platform layer's files call one another in one direction only: the
graph of which object file uses a symbol that another defines, read from
the built library with nm, has no cycle."""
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


def main():
    edges = graph(sys.argv[1])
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
    print("ok")


if __name__ == "__main__":
    main()
