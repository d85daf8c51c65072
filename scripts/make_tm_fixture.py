#!/usr/bin/python3
"""Writes tests/fixtures/peer_tm.tsv: the melting temperatures primer3's
oligotm (Debian primer3 2.6.1) gives 1,000 random oligos of 15-36 bases,
each under all three salt corrections, the salt, Mg2+, dNTP and strand
concentrations varying from oligo to oligo (the oligotm defaults among them).

    /usr/bin/python3 scripts/make_tm_fixture.py > tests/fixtures/peer_tm.tsv

Each line: OLIGO  MV_MM  DV_MM  DNTP_MM  DNA_NM  SALT  TM, SALT being
santalucia, owczarzy or schildkraut and TM as oligotm prints it.
"""
import random
import subprocess

# mv, dv, dntp, dna: the defaults first, then no Mg2+, Mg2+ below the dNTPs,
# Mg2+ dominating and high salt.
CONDITIONS = [
    (50, 1.5, 0.6, 50),
    (50, 0, 0, 50),
    (20, 0.5, 0.8, 250),
    (10, 3, 0.2, 100),
    (150, 2.5, 0.8, 500),
    (1000, 0, 0, 25),
    (0, 4, 1, 50),
]
SALTS = [("schildkraut", "0"), ("santalucia", "1"), ("owczarzy", "2")]


def main():
    rng = random.Random(20261213)
    for i in range(1000):
        length = rng.randint(15, 36)
        oligo = "".join(rng.choice("ACGT") for _ in range(length))
        mv, dv, dntp, dna = CONDITIONS[i % len(CONDITIONS)]
        for name, code in SALTS:
            tm = subprocess.run(["oligotm", "-mv", str(mv), "-dv", str(dv), "-n", str(dntp), "-d", str(dna),
                                 "-sc", code, oligo], capture_output=True, text=True, check=True).stdout.strip()
            print("\t".join([oligo, str(mv), str(dv), str(dntp), str(dna), name, tm]))


if __name__ == "__main__":
    main()
