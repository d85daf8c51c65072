#!/usr/bin/python3
"""Writes tests/fixtures/peer_formats.tsv: the EMBL, GenPept and SnapGene test
files as Biopython reads them, to check this program's readers against.

    /usr/bin/python3 scripts/peer_formats.py > tests/fixtures/peer_formats.tsv

Needs python3-biopython (Debian). Each line:
FILE  RECORD  INDEX  WHAT  START  END  STRAND  LENGTH  HASH
WHAT is "sequence" (INDEX 0; START..STRAND "-"), a feature's key, or
"translation" (the /translation of the feature INDEX, START..STRAND "-").
START and END are 1-based, inclusive; STRAND is +, - or . (mixed or none: a protein's features have no strand).
A between-bases site (zero length for Biopython) is written as its two bases.
LENGTH and HASH are the length and the 64-bit FNV-1a hash (hex) of the text,
upper case: the record's sequence, the feature's extracted sequence (spliced,
the minus strand reverse complemented), or the translation.
"""
import os
import sys
import warnings

from Bio import BiopythonParserWarning, BiopythonWarning, SeqIO

FILES = [
    ("TRBG361.embl", "embl"), ("U87107.embl", "embl"), ("SC10H5.embl", "embl"),
    ("1MRR_A.gp", "genbank"), ("protein_refseq2.gb", "genbank"),
    ("pFA-KanMX4.dna", "snapgene"), ("sample-d.dna", "snapgene"),
]

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")


def fnv1a(text):
    h = 0xCBF29CE484222325
    for b in text.encode("ascii"):
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def rows(path, name, form):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", BiopythonParserWarning)
        warnings.simplefilter("ignore", BiopythonWarning)
        records = list(SeqIO.parse(path, form))
    for r, record in enumerate(records, 1):
        seq = str(record.seq).upper()
        yield [name, r, 0, "sequence", "-", "-", "-", len(seq), fnv1a(seq)]
        for i, feature in enumerate(record.features, 1):
            loc = feature.location
            start, end = int(loc.start) + 1, int(loc.end)
            if end < start:  # a site between two bases, written as its two bases
                end = start
                start -= 1
            strand = {1: "+", -1: "-"}.get(loc.strand, ".")
            part = str(feature.extract(record.seq)).upper()
            yield [name, r, i, feature.type, start, end, strand, len(part), fnv1a(part)]
            for t in feature.qualifiers.get("translation", []):
                # SnapGene writes a segment's end as "," and the stop as "*".
                t = t.replace(" ", "").replace(",", "").rstrip("*").upper()
                yield [name, r, i, "translation", "-", "-", "-", len(t), fnv1a(t)]


def main():
    for name, form in FILES:
        for row in rows(os.path.join(FIXTURES, name), name, form):
            print("\t".join(str(x) for x in row))


if __name__ == "__main__":
    main()
