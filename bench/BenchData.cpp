/*
 * Finds benchmark data files and loads the E. coli genome once per process; the program exits if
 * the file cannot be read.
 */
#include "BenchData.h"

#include <cstdio>
#include <cstdlib>

#include "documents/SequenceFile.h"

namespace bench {

std::string DataPath(const std::string& name) {
    const char* dir = std::getenv("BASEPAD_DATA_DIR");
    return std::string(dir ? dir : BASEPAD_DATA_DIR) + "/" + name;
}

const std::string& EcoliGenome() {
    // Because this is a function-local static, the file is read and parsed on the first call only,
    // and every later call returns the same string.
    static const std::string genome = [] {
        auto text = basepad::ReadTextFile(DataPath("NC_000913_ecoli_K12.fna"));
        if (!text) {
            std::fprintf(stderr, "cannot read %s\n", DataPath("NC_000913_ecoli_K12.fna").c_str());
            std::exit(1);
        }
        return basepad::ParseFirstSequenceRecord(std::move(*text), basepad::SequenceKind::DNA).sequence;
    }();
    return genome;
}

}  // namespace bench
