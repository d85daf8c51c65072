#!/usr/bin/python3
"""Writes tests/fixtures/peer_features.tsv: every feature of the GenBank test
files as Biopython reads it, to check this program's feature table and
feature extraction against.

    /usr/bin/python3 scripts/peer_features.py > tests/fixtures/peer_features.tsv
    /usr/bin/python3 scripts/peer_features.py FILE...   (other files, e.g. a genome)

Needs python3-biopython (Debian). Each line:
FILE  RECORD  INDEX  KEY  START  END  STRAND  LENGTH  HASH
RECORD and INDEX count from 1 (INDEX in file order within the record);
START and END are 1-based, inclusive; STRAND is +, - or . (mixed or none).
LENGTH and HASH are the length and the 64-bit FNV-1a hash (hex) of the
feature's extracted sequence, upper case: spliced, the minus strand reverse
complemented. A location Biopython does not read gives "-" in START..HASH.
A between-bases site (zero length for Biopython) is written as its two bases.
"""
import os
import sys
import warnings

from Bio import BiopythonParserWarning, SeqIO

FILES = [
    "NC_005816.gb", "cor6_6.gb", "pBR322.gb", "pBAD30.gb", "origin_line.gb", "gbvrl1_start.seq",
    "ls_orchid.gbk", "NC_000932.gb", "NC_001416_lambda.gbk", "addgene-plasmid-11664-sequence-180430.gbk",
]

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")


def fnv1a(text):
    h = 0xCBF29CE484222325
    for b in text.encode("ascii"):
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def rows(path, name):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", BiopythonParserWarning)
        records = list(SeqIO.parse(path, "genbank"))
    for r, record in enumerate(records, 1):
        for i, feature in enumerate(record.features, 1):
            loc = feature.location
            if loc is None:
                yield [name, r, i, feature.type] + ["-"] * 5
                continue
            start, end = int(loc.start) + 1, int(loc.end)
            if end < start:  # a site between two bases
                end = start
                start -= 1
            strand = {1: "+", -1: "-"}.get(loc.strand, ".")
            seq = str(feature.extract(record.seq)).upper()
            yield [name, r, i, feature.type, start, end, strand, len(seq), fnv1a(seq)]


def main():
    paths = sys.argv[1:] or [os.path.join(FIXTURES, f) for f in FILES]
    for path in paths:
        for row in rows(path, os.path.basename(path)):
            print("\t".join(str(x) for x in row))


if __name__ == "__main__":
    main()
