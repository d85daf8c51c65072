#!/usr/bin/python3
"""Writes tests/fixtures/peer_digests.tsv: fragment lengths of the test plasmids
as two independent peers compute them, Biopython's Bio.Restriction and EMBOSS
restrict, for single and double digests, linear and circular.

    /usr/bin/python3 scripts/peer_digests.py > tests/fixtures/peer_digests.tsv

Needs python3-biopython and emboss (Debian). EMBOSS ships without enzyme data,
so its data file is written here from Biopython's sites and cut positions;
the enzyme table of this program is not used, so the test also checks it.
Each line: FILE  TOPOLOGY  ENZYMES  BIOPYTHON_LENGTHS  EMBOSS_LENGTHS, the
enzymes by this program's names joined by "+", lengths largest first.
"""
import os
import subprocess
import tempfile

from Bio import SeqIO
from Bio.Restriction import AllEnzymes

# This program's enzyme names and the peers' names for the same enzyme.
NAMES = {
    "Aat II": "AatII", "Acc III": "BspEI", "Acc65 I": "Acc65I", "Alu I": "AluI", "Alw I": "AlwI",
    "Alw44 I": "ApaLI", "Apa I": "ApaI", "Bal I": "BalI", "BamH I": "BamHI", "Bbu I": "SphI",
    "Bcl I": "BclI", "Bgl II": "BglII", "BsaM I": "BsmI", "BssH II": "BssHII", "BstZ I": "EagI",
    "Cfo I": "HhaI", "Cla I": "ClaI", "Csp45 I": "BstBI", "Dra I": "DraI", "Eco47 III": "Eco47III",
    "Eco52 I": "EagI", "Eco72 I": "PmlI", "EcoR I": "EcoRI", "EcoR V": "EcoRV", "Fok I": "FokI",
    "Hae III": "HaeIII", "Hha I": "HhaI", "Hind III": "HindIII", "Hpa I": "HpaI", "Hpa II": "HpaII",
    "Kpn I": "KpnI", "Mbo I": "MboI", "Mlu I": "MluI", "Nar I": "NarI", "Nco I": "NcoI",
    "Nde I": "NdeI", "Nhe I": "NheI", "Not I": "NotI", "Nsi I": "NsiI", "Pst I": "PstI",
    "Pvu I": "PvuI", "Pvu II": "PvuII", "Rsa I": "RsaI", "Sac I": "SacI", "Sac II": "SacII",
    "Sal I": "SalI", "Sau 3A": "Sau3AI", "Sca I": "ScaI", "Sma I": "SmaI", "SnaB I": "SnaBI",
    "Spe I": "SpeI", "Sph I": "SphI", "Spo I": "NruI", "Ssp I": "SspI", "Stu I": "StuI",
    "Taq I": "TaqI", "Vsp I": "AseI", "Xba I": "XbaI", "Xho I": "XhoI",
}

FILES = ["pBR322.gb", "pBAD30.gb", "addgene-plasmid-11664-sequence-180430.gbk"]

DOUBLES = [
    ("EcoR I", "Pst I"), ("BamH I", "Sal I"), ("Hind III", "Fok I"), ("Mbo I", "Sau 3A"),
    ("Nco I", "BsaM I"), ("Alw I", "Taq I"), ("EcoR I", "Hind III"), ("Pvu II", "Bgl II"),
    ("Nde I", "Xba I"), ("Sph I", "Bbu I"),
]

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")


def bio(name):
    return AllEnzymes.get(NAMES[name])


def biopython_lengths(seq, enzymes, linear):
    if len(enzymes) == 1:
        return sorted((len(f) for f in bio(enzymes[0]).catalyse(seq, linear=linear)), reverse=True)
    # Several enzymes: the union of each one's cuts (first base after a cut).
    cuts = sorted({p for e in enzymes for p in bio(e).search(seq, linear=linear)})
    n = len(seq)
    if not cuts:
        return [n]
    if linear:
        bounds = [1] + cuts + [n + 1]
        return sorted((b - a for a, b in zip(bounds, bounds[1:])), reverse=True)
    lengths = [b - a for a, b in zip(cuts, cuts[1:])] + [n - cuts[-1] + cuts[0]]
    return sorted(lengths, reverse=True)


def emboss_datafile(path):
    with open(path, "w") as out:
        for peer in sorted(set(NAMES.values())):
            e = AllEnzymes.get(peer)
            size = e.size
            top = e.fst5
            bottom = size + e.fst3
            # EMBOSS counts a cut before the site's first base as -1, not 0.
            top = top - 1 if top <= 0 else top
            bottom = bottom - 1 if bottom <= 0 else bottom
            blunt = 1 if top == bottom else 0
            out.write(f"{peer}\t{e.site}\t{size}\t2\t{blunt}\t{top}\t{bottom}\t0\t0\n")


def emboss_lengths(path, seqlen, enzymes, linear, datafile):
    peers = ",".join(NAMES[e] for e in enzymes)
    args = ["restrict", "-sequence", path, "-datafile", datafile, "-enzymes", peers, "-sitelen", "4",
            "-fragments", "-outfile", "stdout", "-auto"]
    if not linear:
        args.append("-plasmid")
    text = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    lengths = []
    inside = False
    for line in text.splitlines():
        if line.startswith("# Fragment lengths:"):
            inside = True
        elif inside and line.startswith("#---"):
            break
        elif inside:
            value = line.lstrip("#").strip()
            if value:
                lengths.append(int(value))
    if not lengths:
        lengths = [seqlen]  # no cut: EMBOSS lists nothing
    return sorted(lengths, reverse=True)


def main():
    digests = [(name,) for name in NAMES] + DOUBLES
    with tempfile.TemporaryDirectory() as tmp:
        datafile = os.path.join(tmp, "peer.enz")
        emboss_datafile(datafile)
        for file in FILES:
            path = os.path.join(FIXTURES, file)
            seq = SeqIO.read(path, "genbank").seq.upper()
            for linear in (True, False):
                for enzymes in digests:
                    b = biopython_lengths(seq, list(enzymes), linear)
                    m = emboss_lengths(path, len(seq), list(enzymes), linear, datafile)
                    print("\t".join([file, "linear" if linear else "circular", "+".join(enzymes),
                                     ",".join(map(str, b)), ",".join(map(str, m))]))


if __name__ == "__main__":
    main()
