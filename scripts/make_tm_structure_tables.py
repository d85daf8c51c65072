#!/usr/bin/python3
"""Writes pcr/StructureTables.inc: the DNA nearest-neighbour parameters of
SantaLucia and Hicks (2004) (Watson-Crick and single-mismatch stacks,
terminal mismatches, dangling ends, loop initiation, tri- and tetraloop
bonuses) as C++ arrays, read from the parameter files Debian's primer3 2.6.1
installs in /etc/primer3_config.

    /usr/bin/python3 scripts/make_tm_structure_tables.py > pcr/StructureTables.inc

dH in cal/mol, dS in cal/(K mol); a combination with no value is kNone.
Four-base tables are indexed [a][b][c][d] for 5'-ab-3'/3'-cd-5', bases ACGT.
"""
import os

DIR = "/etc/primer3_config"


def values(name):
    with open(os.path.join(DIR, name)) as f:
        return f.read().split()


def number(text):
    return "kNone" if text == "inf" else repr(float(text))


def table(name, data, shape):
    print("constexpr double %s%s = {%s};" % (name, "".join("[%d]" % s for s in shape),
                                              ", ".join(number(v) for v in data)))


def keyed(name, pairs):
    print("constexpr KeyedBonus %s[] = {%s};" % (name, ", ".join('{"%s", %s, %s}' % (k, h, s) for k, h, s in pairs)))


def main():
    print("// Written by scripts/make_tm_structure_tables.py; do not edit.")
    for base, shape in [("stack", [4, 4, 4, 4]), ("stackmm", [4, 4, 4, 4]), ("tstack2", [4, 4, 4, 4]),
                        ("dangle", [2, 4, 4, 4])]:
        table("k%sDH" % base.capitalize(), values(base + ".dh"), shape)
        table("k%sDS" % base.capitalize(), values(base + ".ds"), shape)
    table("kTstackDH", values("tstack.dh"), [4, 4, 4, 4])
    table("kTstackDS", values("tstack_tm_inf.ds"), [4, 4, 4, 4])
    loops_dh, loops_ds = values("loops.dh"), values("loops.ds")
    # Lines: size, interior, bulge, hairpin.
    for column, name in [(1, "Interior"), (2, "Bulge"), (3, "Hairpin")]:
        table("k%sLoopDH" % name, [loops_dh[i * 4 + column] for i in range(30)], [30])
        table("k%sLoopDS" % name, [loops_ds[i * 4 + column] for i in range(30)], [30])
    for kind in ["tetraloop", "triloop"]:
        dh, ds = values(kind + ".dh"), values(kind + ".ds")
        keyed("k%sBonus" % kind.capitalize(), [(dh[i], number(dh[i + 1]), number(ds[i + 1])) for i in range(0, len(dh), 2)])


if __name__ == "__main__":
    main()
