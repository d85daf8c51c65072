// Convert > Translate...: any of the six frames, the three forward ones or
// all six, with any genetic code.
#pragma once

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/GeneticCode.h"

class SequenceWindow;

class QComboBox;

class TranslateDialog : public QDialog {
    Q_OBJECT

public:
    explicit TranslateDialog(QWidget* parent = nullptr);

    QComboBox* FrameBox;  // "1" .. "-3", "three forward", "six"
    QComboBox* CodeBox;   // every genetic code, "11. Bacterial, ..."

    // The frames chosen, in the order their windows open.
    [[nodiscard]] std::vector<int> Frames() const;
    [[nodiscard]] const basepad::GeneticCode& Code() const;
};

// The description of one frame's window: "Translation of gene.dna 10->99
// frame -2, table 11 (Bacterial, Archaeal and Plant Plastid)"; the positions
// only for a selection.
[[nodiscard]] std::string FrameTranslationDescription(std::string_view name, bool selection, std::int64_t from,
                                                      std::int64_t to, int frame, const basepad::GeneticCode& code);

// Opens one protein window per frame through the host, each the translation
// of `region` (the selection or the whole text) in that frame.
void ShowFrameTranslations(std::string_view region, std::string_view name, bool selection, std::int64_t from,
                           std::int64_t to, const std::vector<int>& frames, const basepad::GeneticCode& code);

// Translate Feature: the protein of feature `featureIndex` (0-based, file
// order) of the window's document in a new protein window, described as
// "Translation of CDS lacZ complement(...) table 11"; a message box says why
// when there is none. False then.
bool ShowFeatureTranslation(SequenceWindow& form, std::size_t featureIndex);
