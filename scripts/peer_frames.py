#!/usr/bin/python3
"""Six-frame translations and ORFs from EMBOSS transeq and getorf, as fixtures.

    /usr/bin/python3 scripts/peer_frames.py fixtures   # writes tests/fixtures/peer_frames.tsv
    /usr/bin/python3 scripts/peer_frames.py slice      # (re)writes the E. coli slice fixture
    /usr/bin/python3 scripts/peer_frames.py genome BUILD_DIR [DATA_DIR]
        # whole-genome comparisons: transeq against basepad-cli translate --frame six, getorf
        # against build/bench/basepad_frames_tool (which also lists the ORFs running off a linear
        # end, as getorf does), on lambda and E. coli, and every E. coli CDS translated against
        # its /translation

Fixture lines (tab-separated):
    transeq FILE TABLE FRAME PROTEIN          frame 1..3, -1..-3 (transeq's 4, 5, 6)
    getorf  FILE TABLE MINSIZE CIRCULAR FROM TO    getorf -find 1 coordinates as it writes them
    code    ID AMINO_ACIDS STARTS AMBIGUOUS_STOPS   Biopython's tables (bases in T C A G order), checked
                                                    against EMBOSS's EGC files where EMBOSS has the table
Needs the Debian package emboss (transeq, getorf); the genome check also Biopython.
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "tests", "fixtures")
DATA = os.environ.get("BASEPAD_DATA_DIR", os.path.join(HERE, "..", "..", "shared", "data"))
SLICE = "NC_000913_slice.fna"
SLICE_FROM, SLICE_TO = 100001, 160000


def read_fasta(path):
    records, name, parts = [], None, []
    with open(path) as handle:
        for line in handle:
            line = line.strip()
            if line.startswith(">"):
                if name is not None:
                    records.append((name, "".join(parts)))
                name, parts = line[1:], []
            elif line:
                parts.append(line)
    if name is not None:
        records.append((name, "".join(parts)))
    return records


def transeq(path, table):
    out = subprocess.run(["transeq", "-sequence", path, "-frame", "6", "-table", str(table),
                          "-outseq", "stdout", "-auto"], check=True, capture_output=True, text=True).stdout
    with tempfile.NamedTemporaryFile("w", suffix=".fa", delete=False) as tmp:
        tmp.write(out)
    try:
        proteins = [seq for _, seq in read_fasta(tmp.name)]
    finally:
        os.unlink(tmp.name)
    return dict(zip([1, 2, 3, -1, -2, -3], proteins))


HEADER = re.compile(r"^>\S+ \[(\d+) - (\d+)\]")


def getorf(path, table, minsize, circular):
    args = ["getorf", "-sequence", path, "-find", "1", "-table", str(table), "-minsize", str(minsize),
            "-outseq", "stdout", "-auto"]
    if circular:
        args.append("-circular")
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    rows = []
    for line in out.splitlines():
        match = HEADER.match(line)
        if match:
            rows.append((int(match.group(1)), int(match.group(2))))
    return rows


def codes():
    """Biopython's NCBI tables as 64-letter lines; where EMBOSS's data files differ, says so."""
    from Bio.Data import CodonTable
    lines = []
    bases = "TCAG"
    codons = [a + b + c for a in bases for b in bases for c in bases]
    for ident, table in sorted(CodonTable.unambiguous_dna_by_id.items()):
        aas = "".join(table.forward_table.get(c, "*") for c in codons)
        starts = "".join("M" if c in table.start_codons else "-" for c in codons)
        ambiguous = " ".join(c for c in codons if c in table.forward_table and c in table.stop_codons)
        egc = "/usr/share/EMBOSS/data/EGC.%d" % ident
        if os.path.exists(egc):
            with open(egc) as handle:
                text = dict(line.split("=", 1) for line in handle if line.startswith(("AAs", "Starts")))
            emboss_aas = text["AAs  "].strip()
            emboss_starts = text["Starts "].strip().replace("*", "-")
            if (emboss_aas, emboss_starts) != (aas, starts):
                # EMBOSS 6.6 predates NCBI's later start codons for tables 3 and 13.
                print("table %d: EMBOSS %s %s, Biopython %s %s" % (ident, emboss_aas, emboss_starts, aas, starts),
                      file=sys.stderr)
        lines.append("\t".join(["code", str(ident), aas, starts, ambiguous]))
    return lines


def fixtures():
    lines = codes()
    for name in ("NC_001416_lambda.fna", SLICE):
        path = os.path.join(FIXTURES, name)
        for frame, protein in transeq(path, 11).items():
            lines.append("\t".join(["transeq", name, "11", str(frame), protein]))
        for table, minsize, circular in ((11, 300, False), (1, 90, False), (11, 300, True), (4, 150, True)):
            for start, end in getorf(path, table, minsize, circular):
                lines.append("\t".join(["getorf", name, str(table), str(minsize), "1" if circular else "0",
                                        str(start), str(end)]))
    with open(os.path.join(FIXTURES, "peer_frames.tsv"), "w") as out:
        out.write("\n".join(lines) + "\n")


def make_slice():
    (_, genome), = read_fasta(os.path.join(DATA, "NC_000913_ecoli_K12.fna"))
    piece = genome[SLICE_FROM - 1:SLICE_TO]
    with open(os.path.join(FIXTURES, SLICE), "w") as out:
        out.write(">NC_000913.3:%d-%d Escherichia coli str. K-12 substr. MG1655, bases %d to %d\n"
                  % (SLICE_FROM, SLICE_TO, SLICE_FROM, SLICE_TO))
        for i in range(0, len(piece), 80):
            out.write(piece[i:i + 80] + "\n")


def ours_orfs(tool, path, table, minsize, circular):
    flags = "circular" if circular else "unterminated"
    out = subprocess.run([tool, "orfs", str(table), str(minsize), "alternative", "both", flags, path],
                         check=True, capture_output=True, text=True).stdout
    return [tuple(int(x) for x in line.split("\t")) for line in out.splitlines()]


def genome(build, data):
    tool = os.path.join(build, "bench", "basepad_frames_tool")
    cli = os.path.join(build, "cli", "basepad-cli")
    for name in ("NC_001416_lambda.fna", "NC_000913_ecoli_K12.fna"):
        path = os.path.join(data, name)
        seq = read_fasta(path)[0][1]
        ours = subprocess.run([cli, "translate", "--frame", "six", "--table", "11", path], check=True,
                              capture_output=True, text=True).stdout.split("\n")
        peer = transeq(path, 11)
        same = all(ours[i] == peer[f] for i, f in enumerate([1, 2, 3, -1, -2, -3]))
        print("%s: six frames, table 11: %s" % (name, "same as transeq" if same else "DIFFERENT"))
        for circular in (False, True):
            peer_rows = set(getorf(path, 11, 300, circular))
            our_rows = orf_rows_in_getorf_terms(ours_orfs(tool, path, 11, 300, circular), len(seq))
            print("%s: ORFs -find 1 -table 11 -minsize 300%s: getorf %d, ours %d, only getorf %s, only ours %s"
                  % (name, " -circular" if circular else "", len(peer_rows), len(our_rows),
                     sorted(peer_rows - our_rows)[:10], sorted(our_rows - peer_rows)[:10]))
    cds_check(tool, os.path.join(data, "NC_000913_ecoli_K12.gbff"))


def orf_rows_in_getorf_terms(rows, n):
    """Our rows carry the stop codon in TO; getorf's do not, and it writes the far end of
    an ORF across the origin (the start, on the reverse strand) past the length."""
    result = set()
    for start, end, frame, stopped in rows:
        if frame > 0:
            last = end - 3 if stopped else end
            result.add((start, last if last >= start else last + n))
        else:
            first = end + 3 if stopped else end
            result.add((start, first) if first <= start else (start + n, first))
    return result


def cds_check(tool, gbff):
    from Bio import SeqIO
    record = SeqIO.read(gbff, "genbank")
    lines, skipped = [], []
    for feature in record.features:
        if feature.type != "CDS" or "translation" not in feature.qualifiers:
            continue
        q = feature.qualifiers
        name = q.get("locus_tag", ["?"])[0] + "/" + q.get("gene", ["?"])[0]
        if "transl_except" in q or "exception" in q:
            skipped.append((name, q.get("transl_except", q.get("exception"))))
        cds = str(feature.extract(record.seq))
        lines.append("%s\t%s\t%s\t%s\t%s" % (name, q.get("transl_table", ["1"])[0],
                                             q.get("codon_start", ["1"])[0], cds, q["translation"][0]))
    result = subprocess.run([tool, "cds"], input="\n".join(lines) + "\n", check=True, capture_output=True,
                            text=True).stdout
    print("CDS check (%d CDSs with /translation):" % len(lines))
    for line in result.splitlines():
        fields = line.split("\t")
        print("  " + (fields[0] if len(fields) > 1 else line))
    print("CDSs with /transl_except or /exception: %d" % len(skipped))
    for name, why in skipped:
        print("  %s %s" % (name, why))


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "fixtures":
        fixtures()
    elif command == "slice":
        make_slice()
    elif command == "genome" and len(sys.argv) >= 3:
        genome(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else DATA)
    else:
        print(__doc__)
        sys.exit(2)
