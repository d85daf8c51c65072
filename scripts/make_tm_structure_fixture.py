#!/usr/bin/python3
"""Writes a table of hairpins, self-dimers (anywhere
and 3'-anchored) and pair dimers of primers as primer3's ntthal (Debian
primer3 2.6.1) computes them under the PCR buffer primer design assumes
(50 mM monovalent, 1.5 mM Mg2+, 0.6 mM dNTP, 50 nM).

    /usr/bin/python3 scripts/make_tm_structure_fixture.py > /tmp/peer_structures.tsv

A measuring aid for the structure model (not a test fixture: the model
agrees with ntthal on simple helices and hairpins, not yet on structures
with loops or several mismatches).

The oligos: 20-base windows of the primer design fixture's templates and
random 18-27-mers, some given a self-complementary stretch. Lines: KIND
OLIGO1 OLIGO2 DG(cal/mol) TM; KIND is HAIRPIN (OLIGO2 -), ANY or END1; a
line with DG and TM of - has no structure.
"""
import os
import random
import re
import subprocess

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")
BUFFER = ["-mv", "50", "-dv", "1.5", "-n", "0.6", "-d", "50"]


def ntthal(kind, first, second):
    args = ["ntthal", "-a", kind, "-s1", first] + (["-s2", second] if second else []) + BUFFER
    out = subprocess.run(args, capture_output=True, text=True).stdout
    m = re.search(r"dG = (\S+)\s+t = (\S+)", out)
    return (m.group(1), m.group(2)) if m else ("-", "-")


def revcomp(s):
    return s[::-1].translate(str.maketrans("ACGT", "TGCA"))


def main():
    rng = random.Random(20261214)
    templates = []
    with open(os.path.join(FIXTURES, "peer_primer_pairs.tsv")) as f:
        for line in f:
            fields = line.split("\t")
            if fields[0] == "template":
                templates.append(fields[2].strip())
    oligos = []
    for t in templates:
        for _ in range(6):
            at = rng.randrange(0, len(t) - 20)
            oligos.append(t[at:at + 20])
    for _ in range(60):
        n = rng.randint(18, 27)
        s = "".join(rng.choice("ACGT") for _ in range(n))
        if rng.random() < 0.5:  # a stem that can fold or pair with itself
            stem = "".join(rng.choice("ACGT") for _ in range(rng.randint(4, 7)))
            at = rng.randrange(0, n - 2 * len(stem) - 3)
            gap = rng.randint(3, 8)
            s = (s[:at] + stem + s[at:at + gap] + revcomp(stem) + s[at + gap:])[:n]
        oligos.append(s)
    for i, o in enumerate(oligos):
        for kind, second in [("HAIRPIN", None), ("ANY", o), ("END1", o), ("ANY", oligos[(i * 7 + 3) % len(oligos)])]:
            dg, tm = ntthal(kind, o, second)
            print("\t".join([kind, o, second or "-", dg, tm]))


if __name__ == "__main__":
    main()
