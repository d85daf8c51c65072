// The protein of an annotated feature (Translate Feature): its bases spliced
// in the gene's orientation, read with the feature's /transl_table and
// /codon_start as GenBank's /translation is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "documents/Features.h"
#include "documents/SequenceDocument.h"

namespace basepad {

// Either a protein or the reason there is none.
struct FeatureProtein {
    bool ok = false;
    std::string protein;  // stops inside the CDS written as the stop letter given
    std::string error;    // for the user, when !ok
};

// The feature's protein over `sequence` (the whole text the feature's
// 0-based coordinates refer to). Errors: a location that is unparsed, remote
// or runs past the sequence; a /transl_table that names no genetic code.
[[nodiscard]] FeatureProtein TranslateFeature(const Feature& feature, std::string_view sequence, char stop = '*');

// Feature `featureIndex` (0-based, file order) of the document over its text;
// an index past the features is an error.
[[nodiscard]] FeatureProtein TranslateFeature(const SequenceDocument& document, std::size_t featureIndex,
                                              char stop = '*');

// The genetic code a record's genes are read with: the /transl_table of its
// first CDS that has one naming a known code (11 for a bacterium), else 1.
[[nodiscard]] int RecordTranslationTable(const FeatureTable& features);

}  // namespace basepad
