#!/usr/bin/python3
"""Writes tests/fixtures/cloning_cases.fa: inputs and expected products of
the cloning tests, worked out apart from the program: cut positions and
overhangs from Biopython's Bio.Restriction (search(), ovhg), products by
plain slicing of the sequences.

    /usr/bin/python3 scripts/make_cloning_fixture.py > tests/fixtures/cloning_cases.fa

Records are named CASE.ROLE: CASE.product is the expected product (upper
case, starting where the program starts it: at the vector fragment's left
cut, or at the first fragment or part); other roles are inputs made here
(primers, fragments, parts). A case whose product must be refused has no
product record. Vector and insert files are the fixtures pBR322.gb and
NC_001416_lambda.fna.
"""
import os
import sys

from Bio import SeqIO
from Bio.Restriction import BamHI, BbsI, BglII, BsaI, BsmBI, EcoRI, EcoRV, SmaI
from Bio.Seq import Seq

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fixtures")


def read(file, kind):
    return str(SeqIO.read(os.path.join(FIXTURES, file), kind).seq).upper()


def rc(s):
    return str(Seq(s).reverse_complement())


def piece(seq, start, count):
    """count bases from start, across the origin."""
    n = len(seq)
    start %= n
    out = seq[start:start + count]
    while len(out) < count:
        out += seq[:count - len(out)]
    return out


def cuts(enzyme, seq, circular):
    """Top-strand cuts as bases before the cut, 0..L-1 on a circle."""
    found = enzyme.search(Seq(seq), linear=not circular)
    n = len(seq)
    return sorted({(p - 1) % n if circular else p - 1 for p in found})


def fragments(seq, enzymes, circular):
    """(from, to, length, left end, right end); an end is (cut, shift, name)."""
    ends = {}
    for e in enzymes:
        for c in cuts(e, seq, circular):
            ends.setdefault(c, (c, -e.ovhg, str(e)))
    order = [ends[c] for c in sorted(ends)]
    n = len(seq)
    out = []
    if circular:
        for i, left in enumerate(order):
            right = order[(i + 1) % len(order)]
            span = right[0] - left[0]
            out.append((left[0], right[0], span if span > 0 else span + n, left, right))
    else:
        order = [(0, 0, "")] + order + [(n, 0, "")]
        for left, right in zip(order, order[1:]):
            out.append((left[0], right[0], right[0] - left[0], left, right))
    return out


def overhang(seq, end):
    cut, shift, _ = end
    if shift == 0:
        return ""
    return piece(seq, cut if shift > 0 else cut + shift, abs(shift))


def placed(seq, frag, reverse):
    """(content, left end (shift, bases), right end) of a fragment as placed."""
    start, _, length, left, right = frag
    if not reverse:
        return piece(seq, start, length), (left[1], overhang(seq, left)), (right[1], overhang(seq, right))
    content = rc(piece(seq, start + left[1], length + right[1] - left[1]))
    return content, (right[1], rc(overhang(seq, right))), (left[1], rc(overhang(seq, left)))


def clone(vector, vector_enzymes, insert, insert_enzymes, insert_circular, orientation):
    vf = fragments(vector, vector_enzymes, True)
    inf = fragments(insert, insert_enzymes, insert_circular)
    v = max(vf, key=lambda f: f[2])
    two = len(insert_enzymes) == 2
    between = [f for f in inf if f[3][2] and f[4][2] and (not two or f[3][2] != f[4][2])]
    i = max(between or inf, key=lambda f: f[2])
    vc, vl, vr = placed(vector, v, False)
    for reverse in ([False, True] if orientation is None else [orientation == "reverse"]):
        ic, il, ir = placed(insert, i, reverse)
        if vr == il and ir == vl:
            return vc + ic
    return None


def records():
    pbr = read("pBR322.gb", "genbank")
    lam = read("NC_001416_lambda.fna", "fasta")
    out = []

    def product(case, seq):
        out.append((case + ".product", seq))

    # Restriction cloning into pBR322, inserts from lambda.
    product("ecori_bamhi", clone(pbr, [EcoRI, BamHI], lam, [EcoRI, BamHI], False, None))
    product("ecori_forward", clone(pbr, [EcoRI], lam, [EcoRI], False, "forward"))
    product("ecori_reverse", clone(pbr, [EcoRI], lam, [EcoRI], False, "reverse"))
    product("blunt", clone(pbr, [EcoRV], lam, [SmaI], False, "forward"))
    product("sticky", clone(pbr, [BamHI], lam, [BglII], False, "forward"))
    assert clone(pbr, [EcoRI], lam, [BamHI], False, None) is None  # the refused case

    # Type IIS: pBR322 opened at its one site of the enzyme, an insert made
    # to give the same overhang at both ends.
    enzyme = next(e for e in (BsaI, BsmBI, BbsI) if len(cuts(e, pbr, True)) == 1)
    assert str(enzyme) == "BsaI"
    (cut,) = cuts(enzyme, pbr, True)
    over = piece(pbr, cut, -enzyme.ovhg)
    body = lam[20000:20600]
    assert not enzyme.search(Seq(body))
    insert = "CCA" + "GGTCTCA" + over + body + over + "A" + "GAGACC" + "TGG"
    out.append(("typeiis.insert", insert))
    product("typeiis", clone(pbr, [enzyme], insert, [enzyme], False, "forward"))

    # PCR across pBR322's origin: a tail and one mismatch on the forward
    # primer (6 bases from its 5' end, within the annealed part), a tail on
    # the reverse.
    anneal = pbr[4200:4230]
    forward = "GAATTC" + anneal[:6] + ("A" if anneal[6] != "A" else "C") + anneal[7:]
    reverse = "GGATCC" + rc(pbr[80:105])
    out.append(("pcr_origin.forward", forward))
    out.append(("pcr_origin.reverse", reverse))
    product("pcr_origin", forward + pbr[4230:] + pbr[:80] + rc(reverse))
    # PCR on lambda, linear, no tails.
    forward = lam[30000:30022]
    reverse = rc(lam[31478:31500])
    out.append(("pcr_lambda.forward", forward))
    out.append(("pcr_lambda.reverse", reverse))
    product("pcr_lambda", lam[30000:31500])

    # Gibson: pBR322 in two pieces that overlap by 30 at both joins: the
    # circle is pBR322 again.
    out.append(("gibson_circle.1", pbr[0:2500]))
    out.append(("gibson_circle.2", pbr[2470:] + pbr[:30]))
    product("gibson_circle", pbr)
    # Two lambda pieces overlapping by 25, linear.
    out.append(("gibson_linear.1", lam[1000:3000]))
    out.append(("gibson_linear.2", lam[2975:5000]))
    product("gibson_linear", lam[1000:5000])

    # Golden Gate with BsaI: two parts and a circular vector whose dropout
    # holds the sites; overhangs AATG, GCTT, CGCT.
    site, back = "GGTCTCA", "A" + "GAGACC"
    def free(start, length):
        """The first lambda piece from `start` on without a BsaI site."""
        while BsaI.search(Seq(lam[start:start + length])):
            start += 100
        return lam[start:start + length]

    a, b, backbone = free(5000, 400), free(6000, 300), free(10000, 1500)
    part_a = "TTT" + site + "AATG" + a + "GCTT" + back + "TTT"
    part_b = "TTT" + site + "GCTT" + b + "CGCT" + back + "TTT"
    vector = "CGCT" + backbone + "AATG" + back + "ACGTACGTACGT" + site[:-1] + "A"
    out.append(("goldengate3.a", part_a))
    out.append(("goldengate3.b", part_b))
    out.append(("goldengate3.vector", vector))
    pieces = []
    for seq, circular in ((part_a, False), (part_b, False), (vector, True)):
        c = cuts(BsaI, seq, circular)
        assert len(c) == 2
        if circular:
            # Of the two pieces, the one that keeps no site.
            two = [piece(seq, c[0], c[1] - c[0]), piece(seq, c[1], c[0] - c[1] + len(seq))]
            pieces.append(next(p for p in two if not BsaI.search(Seq(p))))
        else:
            pieces.append(seq[c[0]:c[1]])
    product("goldengate3", "".join(pieces))
    return out


def main():
    for name, seq in records():
        sys.stdout.write(">" + name + "\n")
        for i in range(0, len(seq), 60):
            sys.stdout.write(seq[i:i + 60] + "\n")


if __name__ == "__main__":
    main()
