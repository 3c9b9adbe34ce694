#!/usr/bin/env python3
"""Where the web game's code goes: the size of every function body of a wasm file, largest first.

The names come from the file's name section, so link a build folder of its own with them kept:
  emcmake cmake -S . -B build/web-names ... -DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
  cmake --build build/web-names --target tilepath_web
  tools/web/wasm_sizes.py build/web-names/app/web/tilepath.wasm --top 40
  tools/web/wasm_sizes.py build/web-names/app/web/tilepath.wasm --match nlohmann --match 'std::__2::locale'
--match PATTERN (a regular expression, repeatable) prints the functions whose names match it and their sum.
The sizes are of the code before gzip; a listing of a file without names shows f<index> for every function.
"""
import argparse
import re
import sys


def leb(data, i):
    value = shift = 0
    while True:
        byte = data[i]
        i += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, i


def skip_limits(data, i):
    flags = data[i]
    _, i = leb(data, i + 1)
    return leb(data, i)[1] if flags & 1 else i


def function_sizes(data):
    """[(name, bytes)] of every function defined in the module (imports have no body)."""
    if data[:4] != b"\0asm":
        raise ValueError("not a wasm file")
    i, imported, bodies, names = 8, 0, [], {}
    while i < len(data):
        section = data[i]
        size, i = leb(data, i + 1)
        end = i + size
        if section == 2:  # imports: functions imported take the first indices
            count, j = leb(data, i)
            for _ in range(count):
                for _ in range(2):  # module and field names
                    length, j = leb(data, j)
                    j += length
                kind = data[j]
                j += 1
                if kind == 0:
                    imported += 1
                    _, j = leb(data, j)
                elif kind == 1:
                    j = skip_limits(data, j + 1)
                elif kind == 2:
                    j = skip_limits(data, j)
                elif kind == 3:
                    j += 2
                elif kind == 4:
                    _, j = leb(data, j + 1)
        elif section == 10:  # code: one body per defined function
            count, j = leb(data, i)
            for k in range(count):
                length, body = leb(data, j)
                bodies.append((imported + k, body + length - j))
                j = body + length
        elif section == 0:
            length, j = leb(data, i)
            if data[j:j + length] == b"name":
                j += length
                while j < end:
                    kind = data[j]
                    sub_size, j = leb(data, j + 1)
                    sub_end = j + sub_size
                    if kind == 1:  # function names
                        count, j = leb(data, j)
                        for _ in range(count):
                            index, j = leb(data, j)
                            length, j = leb(data, j)
                            names[index] = data[j:j + length].decode("utf-8", "replace")
                            j += length
                    j = sub_end
        i = end
    return [(names.get(index, "f%d" % index), size) for index, size in bodies]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("wasm")
    parser.add_argument("--top", type=int, default=30, help="how many of the largest functions to print")
    parser.add_argument("--match", action="append", default=[], help="regular expression of names to sum")
    args = parser.parse_args()
    with open(args.wasm, "rb") as f:
        sizes = sorted(function_sizes(f.read()), key=lambda row: -row[1])
    print("%d functions, %d bytes of code" % (len(sizes), sum(size for _, size in sizes)))
    for pattern in args.match:
        rows = [(name, size) for name, size in sizes if re.search(pattern, name)]
        print("%8d bytes in %d functions matching %s" % (sum(size for _, size in rows), len(rows), pattern))
    for name, size in sizes[:args.top]:
        print("%8d  %s" % (size, name[:160]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
