#!/usr/bin/python3
"""Fixtures from peers for the sequencing-read tests.

    /usr/bin/python3 scripts/make_trace_fixture.py abi     # writes tests/fixtures/peer_traces.tsv
    /usr/bin/python3 scripts/make_trace_fixture.py water   # writes tests/fixtures/peer_water.tsv

peer_traces.tsv, one line per trace file (tab-separated):
    FILE CALLS QUALITIES PEAKS TRIMMED
  as Biopython 1.80 reads it: SeqIO "abi" calls, phred_quality and the PLOC2 peak
  locations (comma-separated), and the calls SeqIO "abi-trim" keeps.
peer_water.tsv, one line per read/reference pair:
    READ REFERENCE SCORE
  the score EMBOSS water gives with -datafile EDNAFULL -gapopen 10 -gapextend 1
  (integer scoring, so the score is exact). The pairs are made here from a
  fixed random seed: pieces of a random reference, mutated and sometimes
  reverse complemented.
Needs Debian's python3-biopython and emboss.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")
TRACES = ["310.ab1", "3730.ab1"]


def abi():
    from Bio import SeqIO

    with open(os.path.join(FIXTURES, "peer_traces.tsv"), "w") as out:
        for name in TRACES:
            path = os.path.join(FIXTURES, name)
            record = SeqIO.read(path, "abi")
            trimmed = SeqIO.read(path, "abi-trim")
            quality = record.letter_annotations["phred_quality"]
            peaks = record.annotations["abif_raw"]["PLOC2"]
            out.write("\t".join([name, str(record.seq), ",".join(map(str, quality)),
                                 ",".join(map(str, peaks)), str(trimmed.seq)]) + "\n")


def revcomp(s):
    return s.translate(str.maketrans("ACGT", "TGCA"))[::-1]


def mutate(rng, s):
    out = []
    for c in s:
        r = rng.random()
        if r < 0.02:
            out.append(rng.choice("ACGT"))
        elif r < 0.03:
            continue
        elif r < 0.04:
            out.append(c + rng.choice("ACGT"))
        else:
            out.append(c)
    return "".join(out)


def water_score(read, reference):
    with tempfile.TemporaryDirectory() as tmp:
        a, b, o = (os.path.join(tmp, n) for n in ("a.fa", "b.fa", "out.water"))
        with open(a, "w") as f:
            f.write(">read\n" + read + "\n")
        with open(b, "w") as f:
            f.write(">ref\n" + reference + "\n")
        subprocess.run(["water", "-asequence", a, "-bsequence", b, "-datafile", "EDNAFULL", "-gapopen", "10",
                        "-gapextend", "1", "-outfile", o, "-auto"], check=True)
        text = open(o).read()
    return float(re.search(r"# Score: ([-0-9.]+)", text).group(1))


def water():
    rng = random.Random(20261213)
    with open(os.path.join(FIXTURES, "peer_water.tsv"), "w") as out:
        for i in range(50):
            reference = "".join(rng.choice("ACGT") for _ in range(rng.randint(300, 700)))
            length = rng.randint(60, 250)
            start = rng.randint(0, len(reference) - length)
            read = mutate(rng, reference[start:start + length])
            if i % 10 == 9:
                read = "".join(rng.choice("ACGT") for _ in range(length))  # unrelated: a poor local hit
            if i % 3 == 2:
                read = revcomp(read)
            out.write("%s\t%s\t%d\n" % (read, reference, round(water_score(read, reference))))


if __name__ == "__main__":
    {"abi": abi, "water": water}[sys.argv[1]]()
