/*
 * Builds the Translate dialog: a frame combo and a genetic-code combo whose item data carry the
 * choice, read back through Frames() and Code(), each with a fallback. ShowFrameTranslations turns
 * a region into one protein window per chosen frame, opened through the host and described by
 * FrameTranslationDescription. ShowFeatureTranslation does the same for one feature of a window's
 * document, using that feature's own table, and reports a failed translation in a warning box
 * instead.
 */
#include "analysis/ui/TranslateDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "analysis/FeatureTranslation.h"
#include "analysis/Frames.h"
#include "documents/ui/SequenceWindow.h"
#include "platform/Prompts.h"
#include "platform/FormHost.h"
#include "widgets/SequenceEditor.h"

namespace {

// Combo entries and the choices they stand for.
struct FrameEntry {
    const char* caption;
    // Stored as item data and handed to ParseFrameChoice by Frames().
    const char* choice;
};
// Combo order is the six single frames, then the two multi-frame choices; index 0, frame 1, is
// selected at first.
constexpr FrameEntry kFrames[] = {{"1", "1"},   {"2", "2"},   {"3", "3"},   {"-1", "-1"},
                                  {"-2", "-2"}, {"-3", "-3"}, {"three forward", "all"}, {"six", "six"}};

}  // namespace

TranslateDialog::TranslateDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TranslateDialog"));
    setWindowTitle(QStringLiteral("Translate"));
    FrameBox = new QComboBox(this);
    FrameBox->setObjectName(QStringLiteral("FrameBox"));
    for (const FrameEntry& e : kFrames) FrameBox->addItem(QString::fromLatin1(e.caption), QString::fromLatin1(e.choice));
    CodeBox = new QComboBox(this);
    CodeBox->setObjectName(QStringLiteral("CodeBox"));
    // Each code's id is its item data, so Code() finds the code by id, not by combo index.
    for (const basepad::GeneticCode& code : basepad::GeneticCodes())
        CodeBox->addItem(QStringLiteral("%1. %2").arg(code.id).arg(QString::fromLatin1(code.name.data(),
                                                                                        qsizetype(code.name.size()))),
                         code.id);
    CodeBox->setCurrentIndex(0);  // the standard code

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Frame:"), FrameBox);
    form->addRow(QStringLiteral("&Genetic code:"), CodeBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

std::vector<int> TranslateDialog::Frames() const {
    // A choice ParseFrameChoice cannot read yields no value, and frame 1 alone is used then.
    return basepad::ParseFrameChoice(FrameBox->currentData().toString().toStdString()).value_or(std::vector<int>{1});
}

const basepad::GeneticCode& TranslateDialog::Code() const {
    const basepad::GeneticCode* code = basepad::FindGeneticCode(CodeBox->currentData().toInt());
    // An id with no code falls back to the first listed code.
    return code ? *code : basepad::GeneticCodes().front();
}

std::string FrameTranslationDescription(std::string_view name, bool selection, std::int64_t from, std::int64_t to,
                                        int frame, const basepad::GeneticCode& code) {
    std::string text = "Translation of " + std::string(name) + " ";
    // Without a selection the positions are left out: name gene.dna, frame 1 gives "Translation of
    // gene.dna frame 1, table ...".
    if (selection) text += std::to_string(from) + "->" + std::to_string(to) + " ";
    text += "frame " + std::to_string(frame) + ", table " + std::to_string(code.id) + " (" + std::string(code.name) +
            ")";
    return text;
}

void ShowFrameTranslations(std::string_view region, std::string_view name, bool selection, std::int64_t from,
                           std::int64_t to, const std::vector<int>& frames, const basepad::GeneticCode& code) {
    // Stops read * (Z is Glu/Gln, a protein copied out must not gain it) and
    // ambiguity codes resolve; the letters are transeq's and the tool's.
    const basepad::CodonTranslator translator(code, basepad::kPeerTranslation);
    for (const int frame : frames) {
        std::string protein;
        // Room for the frame's residue count as the editor sizes it, reserved before the
        // translation is appended.
        protein.reserve(SequenceEditor::capacityFor(static_cast<std::size_t>(
            basepad::FrameResidues(static_cast<std::int64_t>(region.size()), frame))));
        basepad::AppendFrameTranslation(region, frame, translator, protein);
        // The host may return no window, and only a returned one is retitled; frame 2 adds "
        // [frame +2]", frame -3 adds " [frame -3]", its sign coming from the number.
        SequenceWindow* form =
            Host().ShowProteinResult(std::move(protein),
                                     QString::fromStdString(FrameTranslationDescription(name, selection, from, to,
                                                                                        frame, code)));
        // Several frames at once: each window says which frame it holds.
        if (form && frames.size() > 1)
            form->setWindowTitle(form->windowTitle() + QStringLiteral(" [frame %1%2]").arg(frame > 0 ? "+" : "").arg(frame));
    }
}

bool ShowFeatureTranslation(SequenceWindow& form, std::size_t featureIndex) {
    const basepad::SequenceDocument& document = *form.Document();
    basepad::FeatureProtein result = basepad::TranslateFeature(document, featureIndex);
    // The error text comes from TranslateFeature; no window opens.
    if (!result.ok) {
        AppPrompts().messageBox(&form, QString::fromStdString(result.error), QStringLiteral("Translate Feature"),
                                QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    // Looked up only once the translation has succeeded; the description uses the feature's own
    // translation table, not a chosen code.
    const basepad::Feature& feature = document.Features().At(featureIndex);
    std::string description = "Translation of " + feature.key;
    if (const std::string name = feature.Name(); !name.empty()) description += " " + name;
    description += " " + feature.location.Format() + " table " + std::to_string(feature.TranslationTable());
    Host().ShowProteinResult(std::move(result.protein), QString::fromStdString(description));
    return true;
}
