// The four cloning dialogs of the DNA window's Cloning menu: inputs picked
// from the open DNA windows (or files), a preview of the product (its
// length, ends, junctions and notes, or why there is none), and the
// product opened in a new DNA window.
#pragma once

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

#include "cloning/Construct.h"
#include "documents/SequenceDocument.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class SequenceWindow;

enum class CloningKind { Pcr, Restriction, Gibson, GoldenGate };

class CloningDialog : public QDialog {
    Q_OBJECT

public:
    // The open DNA windows are the first inputs; `current` (the window the
    // menu was used in) is picked first where one input is picked.
    CloningDialog(CloningKind kind, SequenceWindow* current, QWidget* parent = nullptr);

    // An input beside the open windows; the lists offer it at once.
    void AddSource(basepad::Molecule molecule);
    // A sequence file's first record as an input; false (and a message in
    // the preview) when it cannot be read.
    bool AddFile(const QString& path);
    [[nodiscard]] const std::vector<basepad::Molecule>& Sources() const { return sources_; }

    // The product of the inputs as they stand, none while they make none.
    [[nodiscard]] const std::optional<basepad::Construct>& Product() const { return product_; }
    // Opens the product in a new DNA window (through the host), its history
    // in the GenBank description; nullptr when there is none.
    SequenceWindow* OpenProduct();

    // PCR
    QComboBox* TemplateBox = nullptr;
    QLineEdit* ForwardEdit = nullptr;
    QLineEdit* ReverseEdit = nullptr;
    QSpinBox* MismatchesSpin = nullptr;
    QSpinBox* AnchorSpin = nullptr;
    QComboBox* ProductBox = nullptr;  // one of several products
    // Restriction cloning
    QComboBox* VectorBox = nullptr;
    QLineEdit* VectorEnzymesEdit = nullptr;
    QComboBox* VectorFragmentBox = nullptr;
    QComboBox* InsertBox = nullptr;
    QLineEdit* InsertEnzymesEdit = nullptr;
    QComboBox* InsertFragmentBox = nullptr;
    QComboBox* OrientationBox = nullptr;  // "Forward", "Reverse"
    // Gibson / In-Fusion and Golden Gate: the inputs ticked, in list order
    QListWidget* PartsList = nullptr;
    QPushButton* UpButton = nullptr;
    QPushButton* DownButton = nullptr;
    QComboBox* MethodBox = nullptr;  // Gibson, In-Fusion
    QSpinBox* OverlapSpin = nullptr;
    QComboBox* EnzymeBox = nullptr;  // BsaI, BsmBI, Esp3I, BbsI
    QCheckBox* CircularCheck = nullptr;
    // All
    QPushButton* AddFileButton = nullptr;
    QPlainTextEdit* Preview = nullptr;
    QPushButton* MakeButton = nullptr;

public slots:
    // Works the product out again from the inputs and shows it.
    void Refresh();

private:
    void BuildPcr(class QFormLayout* form);
    void BuildRestriction(QFormLayout* form);
    void BuildParts(QFormLayout* form);
    void AddFileClick();
    void MovePart(int by);
    void FillSourceLists();
    [[nodiscard]] basepad::Construct Make();
    [[nodiscard]] basepad::Construct MakeRestriction();

    CloningKind kind_;
    std::vector<basepad::Molecule> sources_;
    // The windows' documents whose bases the sources read in place.
    std::vector<std::shared_ptr<const basepad::SequenceDocument>> documents_;
    std::optional<basepad::Construct> product_;
    std::vector<basepad::Construct> products_;  // every PCR product
    QString digested_;  // the inputs and enzymes the fragment lists were made for
    bool filling_ = false;
};

// Runs the dialog of that kind over the window and opens its product.
void RunCloningDialog(CloningKind kind, SequenceWindow* current);
