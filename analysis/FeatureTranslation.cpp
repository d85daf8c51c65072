/*
 * Turns an annotated feature into its protein. The /transl_table text is checked against the known
 * genetic codes, the feature's location is cut out of the sequence text, and the spliced bases go
 * through TranslateCds with the feature's /codon_start. The document overload checks the index,
 * then passes on the feature and the document's text. RecordTranslationTable picks one code for a
 * whole record from its CDS features. A failure comes back as a FeatureProtein with ok false and a
 * message for the user.
 */
#include "analysis/FeatureTranslation.h"

#include <optional>

#include "analysis/Frames.h"
#include "analysis/GeneticCode.h"

namespace basepad {

int RecordTranslationTable(const FeatureTable& features) {
    for (std::size_t i = 0; i < features.size(); ++i) {
        const Feature& feature = features.At(i);
        // Only CDS features that carry a /transl_table count. One whose number names no code is
        // passed over, so a later CDS can still decide.
        if (feature.key != "CDS" || !feature.Text("transl_table")) continue;
        const int table = feature.TranslationTable();
        if (FindGeneticCode(table)) return table;
    }
    // With no CDS naming a known table, the record is read with the standard code 1.
    return 1;
}

FeatureProtein TranslateFeature(const Feature& feature, std::string_view sequence, char stop) {
    FeatureProtein result;
    // TranslationTable() falls back to 1 only for absent or non-numeric
    // values; a number without a table must still be refused.
    int table = 1;
    if (const std::optional<std::string> text = feature.Text("transl_table")) {
        try {
            std::size_t used = 0;
            table = std::stoi(*text, &used);
            // std::stoi stops at the first character that is not part of the number, so "11a"
            // parses as 11 with used 2. The length check turns that into 0, which names no code
            // and is refused below.
            if (used != text->size()) table = 0;
        } catch (const std::exception&) {
            // Text with no number, or one out of int's range, throws here. 0 then gives the "No
            // genetic code 0" message.
            table = 0;
        }
    }
    const GeneticCode* code = FindGeneticCode(table);
    if (!code) {
        result.error = UnknownGeneticCodeMessage(table);
        return result;
    }
    const std::optional<std::string> bases = ExtractLocation(feature.location, sequence);
    if (!bases) {
        result.error = "The feature's location is not all on this sequence";
        return result;
    }
    result.protein = TranslateCds(*bases, *code, feature.CodonStart(), stop);
    // A CDS cut short at its 5' end starts inside the gene: no start codon.
    if (FivePrimePartial(feature.location) && feature.CodonStart() == 1 && bases->size() >= 3 && !result.protein.empty())
        if (const auto first = CodonTranslator(*code, kPeerTranslation).Codon(std::string_view(*bases).substr(0, 3)))
            result.protein[0] = *first == '*' ? stop : *first;
    result.ok = true;
    return result;
}

FeatureProtein TranslateFeature(const SequenceDocument& document, std::size_t featureIndex, char stop) {
    if (featureIndex >= document.Features().size()) {
        FeatureProtein result;
        // The message counts features from 1, so index 0 is reported as feature 1.
        result.error = "There is no feature " + std::to_string(featureIndex + 1);
        return result;
    }
    return TranslateFeature(document.Features().At(featureIndex), document.Text(), stop);
}

}  // namespace basepad
