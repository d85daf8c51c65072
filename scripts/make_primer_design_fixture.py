#!/usr/bin/python3
"""Writes tests/fixtures/peer_primer_pairs.tsv: excerpts of real templates
(genes of pBR322, pBAD30 and phage lambda with their flanks, and stretches of
the E. coli slice), each with a target and a product size range, and the five
best pairs primer3_core (Debian primer3 2.6.1) designs for them with its
default settings otherwise (18-27 bases, Tm 57-63, 50 mM / 1.5 mM / 0.6 mM /
50 nM).

    /usr/bin/python3 scripts/make_primer_design_fixture.py > tests/fixtures/peer_primer_pairs.tsv

Lines: template NAME SEQUENCE / target FROM TO (1-based) PRODUCT_MIN PRODUCT_MAX /
pair FORWARD REVERSE FORWARD_START (1-based) PRODUCT PENALTY, tab-separated.
"""
import os
import subprocess

from Bio import SeqIO

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")


def genes(file, kind, wanted):
    record = SeqIO.read(os.path.join(FIXTURES, file), kind)
    seq = str(record.seq).upper()
    found = []
    for feature in record.features:
        if feature.type != "CDS" or len(found) >= wanted:
            continue
        start, end = int(feature.location.start), int(feature.location.end)
        if end - start < 250 or any(abs(start - s) < 1500 for s, _, _ in found):
            continue
        name = feature.qualifiers.get("gene", feature.qualifiers.get("locus_tag", ["cds"]))[0]
        found.append((start, end, name))
    out = []
    for start, end, name in found:
        lo, hi = max(0, start - 400), min(len(seq), end + 400)
        out.append((file.split(".")[0] + ":" + name + ":" + str(start + 1), seq[lo:hi], start - lo, end - lo))
    return out


def slices():
    seq = str(SeqIO.read(os.path.join(FIXTURES, "NC_000913_slice.fna"), "fasta").seq).upper()
    return [("NC_000913_slice:%d" % at, seq[at:at + 1500], 500, 1000) for at in (2000, 15000, 31000, 47000)]


def primer3(seq, target_from, target_len, size_min, size_max):
    text = ("SEQUENCE_ID=t\nSEQUENCE_TEMPLATE=%s\nSEQUENCE_TARGET=%d,%d\nPRIMER_PRODUCT_SIZE_RANGE=%d-%d\n"
            "PRIMER_NUM_RETURN=5\n=\n" % (seq, target_from, target_len, size_min, size_max))
    out = subprocess.run(["primer3_core"], input=text, capture_output=True, text=True, check=True).stdout
    tags = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    pairs = []
    for i in range(int(tags.get("PRIMER_PAIR_NUM_RETURNED", "0"))):
        left = tags["PRIMER_LEFT_%d" % i].split(",")
        pairs.append((tags["PRIMER_LEFT_%d_SEQUENCE" % i], tags["PRIMER_RIGHT_%d_SEQUENCE" % i], int(left[0]) + 1,
                      int(tags["PRIMER_PAIR_%d_PRODUCT_SIZE" % i]), tags["PRIMER_PAIR_%d_PENALTY" % i]))
    return pairs


def main():
    templates = genes("pBR322.gb", "genbank", 3) + genes("pBAD30.gb", "genbank", 3) + \
        genes("NC_001416_lambda.gbk", "genbank", 12) + slices()
    ranges = [(150, 350), (200, 400), (100, 300), (250, 500)]
    for i, (name, seq, gene_start, gene_end) in enumerate(templates):
        # A 60-base target inside the gene, away from its start.
        middle = (gene_start + gene_end) // 2
        target_from = middle - 30
        size_min, size_max = ranges[i % len(ranges)]
        print("\t".join(["template", name, seq]))
        print("\t".join(["target", str(target_from + 1), str(target_from + 60), str(size_min), str(size_max)]))
        for pair in primer3(seq, target_from, 60, size_min, size_max):
            print("\t".join(["pair"] + [str(x) for x in pair]))


if __name__ == "__main__":
    main()
