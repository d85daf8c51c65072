// Large real sequences for the benchmarks, read once per process.
#pragma once

#include <string>

namespace bench {

// Path of a file in the data folder ($BASEPAD_DATA_DIR or the configured one).
std::string DataPath(const std::string& name);

// The E. coli K-12 genome (4.6 Mb), upper case, read from the FASTA file.
const std::string& EcoliGenome();

}  // namespace bench
