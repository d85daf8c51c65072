#!/usr/bin/python3
"""Writes tests/fixtures/peer_cuts.tsv: where every commercially available
enzyme cuts pBR322, pBAD30 and phage lambda, linear and circular, as
Biopython's Bio.Restriction reports it (Analysis(CommOnly, seq, linear).full()).

    /usr/bin/python3 scripts/peer_cuts.py > tests/fixtures/peer_cuts.tsv

Each line: FILE  TOPOLOGY  ENZYME  COUNT  POSITIONS, the positions as
Biopython lists them (1-based first base after the top-strand cut, in its
own order, repeats kept), comma-separated. The enzyme data built into this
program comes from the same Biopython (scripts/rebase_enzymes.py).
"""
import os

from Bio import SeqIO
from Bio.Restriction import Analysis, CommOnly

FILES = [("pBR322.gb", "genbank"), ("pBAD30.gb", "genbank"), ("NC_001416_lambda.fna", "fasta")]
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")


def main():
    for file, kind in FILES:
        seq = SeqIO.read(os.path.join(FIXTURES, file), kind).seq.upper()
        for linear in (True, False):
            found = Analysis(CommOnly, seq, linear=linear).full()
            for enzyme in sorted(found, key=str):
                cuts = found[enzyme]
                print("\t".join([file, "linear" if linear else "circular", str(enzyme), str(len(cuts)),
                                 ",".join(map(str, cuts))]))


if __name__ == "__main__":
    main()
