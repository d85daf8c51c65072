/*
 * Builds the figures of one primer evaluation. EvaluatePrimer rejects a text outside 5 to 100
 * characters, then fills a PrimerEvaluation from OligoThermodynamics's dG, dH and dS, two Tm
 * conversions and the screening measures. EvaluationFigures turns that record into captioned text
 * values in a fixed order.
 */
#include "pcr/Evaluation.h"

#include "common/Convert.h"
#include "pcr/Screening.h"
#include "pcr/Thermodynamics.h"

namespace basepad {

std::optional<PrimerEvaluation> EvaluatePrimer(std::string_view primer) {
    if (primer.size() < 5 || primer.size() > 100) return std::nullopt;
    PrimerEvaluation e;
    const Thermodynamics t = OligoThermodynamics(primer);
    e.deltaG = t.dG;
    e.deltaH = t.dH;
    e.deltaS = t.dS;
    // Both Tm values come from the same dH and dS, so any difference between them comes only from
    // the conversion used.
    e.tmInPCR = PCRTm(t.dH, t.dS);
    e.tmForProbe = ProbeTm(t.dH, t.dS);
    e.highEndStability = IsHighEndStability(EndStability(primer));
    e.dimerLength = DimerLength(primer);
    e.hairpinLength = HairpinLength(primer);
    e.gcContent = GCPercent(primer);
    e.primerLength = static_cast<std::int64_t>(primer.size());
    return e;
}

std::vector<std::pair<std::string, std::string>> EvaluationFigures(const PrimerEvaluation& e) {
    // End stability has only two captions, High when flagged and Medium otherwise. The two Tm
    // values go through FormatTm because they are optional.
    return {
        {"Delta G (37 C)", FormatDouble(e.deltaG)},
        {"Delta H", FormatDouble(e.deltaH)},
        {"Delta S", FormatDouble(e.deltaS)},
        {"Tm in PCR", FormatTm(e.tmInPCR)},
        {"GC Content", std::to_string(e.gcContent)},
        {"Dimer Formation", std::to_string(e.dimerLength)},
        {"Hairpin Formation", std::to_string(e.hairpinLength)},
        {"End Stability", e.highEndStability ? "High" : "Medium"},
        {"Tm for Probe", FormatTm(e.tmForProbe)},
        {"Primer Length", std::to_string(e.primerLength)},
    };
}

}  // namespace basepad
