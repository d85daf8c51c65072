#!/usr/bin/python3
"""Writes restriction/data/rebase_enzymes.tsv, the enzyme data built into both
programs, from the REBASE-derived tables that Debian's python3-biopython ships
(Bio.Restriction.Restriction_Dictionary).

    /usr/bin/python3 scripts/rebase_enzymes.py > restriction/data/rebase_enzymes.tsv

Cut offsets are counted in bases from the first base of the site along the
top strand: `top` is where the top strand is cut, `bottom` where the bottom
strand is cut (EcoRI G^AATTC: 1 and 5; FokI GGATG(9/13): 14 and 18; a cut
before the site is negative). Two-cut enzymes carry a second pair. "-" marks
a value REBASE does not give (enzymes whose cuts are unknown).
"""
import Bio
from Bio.Restriction import Restriction_Dictionary as R


def field(value):
    return "-" if value is None else str(value)


def main():
    print("# Restriction enzymes from REBASE, as shipped by Biopython %s (Debian python3-biopython)," % Bio.__version__)
    print("# Bio/Restriction/Restriction_Dictionary.py; written by scripts/rebase_enzymes.py.")
    print("# REBASE: Roberts RJ, Vincze T, Posfai J, Macelis D. REBASE - a database for DNA restriction and")
    print("# modification: enzymes, genes and genomes. Nucleic Acids Res. 2023;51(D1):D629-D630.")
    print("# http://rebase.neb.com")
    print("# Columns: name, site (IUPAC), top, bottom, top2, bottom2 (cut offsets, see the script),")
    print("# overhang (REBASE's ovhg: negative for a 5' overhang, 0 blunt), overhang sequence, suppliers.")
    for code, (name, _) in sorted(R.suppliers.items()):
        print("supplier\t%s\t%s" % (code, name))
    for name in sorted(R.rest_dict, key=lambda n: (n.upper(), n)):
        e = R.rest_dict[name]
        # One enzyme lists two sites joined by "|"; Biopython searches the first.
        site = e["site"].split("|")[0]
        size = len(site)
        top = e["fst5"]
        bottom = None if e["fst3"] is None else size + e["fst3"]
        top2 = e["scd5"]
        bottom2 = None if e["scd3"] is None else size + e["scd3"]
        print("\t".join([name, site, field(top), field(bottom), field(top2), field(bottom2),
                         field(e["ovhg"]), e["ovhgseq"] or "-", "".join(e["suppl"]) or "-"]))


if __name__ == "__main__":
    main()
