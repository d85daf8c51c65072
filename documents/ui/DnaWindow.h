// The DNA sequence window.
#pragma once

#include <string_view>
#include <vector>

#include "documents/ui/SequenceWindow.h"

class PrimerDesign;
class FeaturePane;
class TracePane;

class DnaWindow : public SequenceWindow {
    Q_OBJECT

public:
    explicit DnaWindow(QWidget* parent = nullptr);

    QAction* CloseItem;
    QAction* GenBankItem;
    QAction* FastaFormatItem;
    QAction* DnaStarItem;
    QAction* RemoveVectorItem;
    QAction* ClearItem;
    QAction* SelectRangeItem;
    QAction* SelectAllItem;
    QAction* ToUpperCaseItem;
    QAction* ToLowerCaseItem;
    QAction* FindOrfItem;
    QMenu* ConvertMenu;
    QAction* ReverseItem;
    QAction* ReverseComplementItem;
    QAction* TranslateOneFrameItem;
    QAction* TranslateThreeFramesItem;
    QAction* TranslateItem;  // any frame, any genetic code
    QMenu* AnalysisMenu;
    QAction* FindAllOrfsItem;
    QMenu* CloningMenu;  // Analysis > Cloning
    QAction* PcrProductItem;
    QAction* RestrictionCloningItem;
    QAction* GibsonAssemblyItem;
    QAction* GoldenGateItem;
    QAction* RestrictionMapItem;
    QMenu* PcrPrimersMenu;
    QAction* StartSelectionItem;
    QAction* EditPrimerParameters;
    QAction* StandardParametersItem;
    QAction* HigherStringencyItem;
    QAction* LowerStringencyItem;
    QAction* EvaluatePrimerItem;
    QAction* PrimerPairDesignItem;  // PCR Primers > Primer Design...: pairs around the selection
    QAction* CircularItem;  // Edit > Circular, checked while the DNA is a circle
    QAction* DigestItem;
    QMenu* ViewMenu;
    QAction* FeaturesItem;  // View > Features, checked while the features pane shows
    QAction* FeatureLanesItem;  // View > Feature Lanes: bars under the editor's rows
    FeaturePane* FeaturesPane;
    QAction* GraphicMapItem;
    QAction* AddReadsItem;  // Analysis > Add Sequencing Reads...
    TracePane* ReadsPane = nullptr;  // under the editor once reads are added

    // The primer parameters of this window and what its scans leave; all the
    // primer windows know of this window.
    PrimerDesign* Primers;

public slots:
    void CloseClick();
    void GenBankClick();
    void FastaFormatClick();
    void DnaStarClick();
    void ClearClick();
    void SelectRangeClick();
    void SelectAllClick();
    void ToUpperCaseClick();
    void ToLowerCaseClick();
    // Asks for enzymes and shows the fragments of the selection (linear) or
    // of the whole sequence (in the window's topology).
    void DigestClick();
    void RemoveVectorClick();
    void FindClick();
    void FindOrfClick();
    void ReverseClick();
    void ReverseComplementClick();
    void TranslateOneFrameClick();
    void TranslateThreeFramesClick();
    void TranslateClick();
    void FindAllOrfsClick();
    void StartSelectionClick();
    void EditPrimerParametersClick();
    void StandardParametersClick();
    void HigherStringencyClick();
    void LowerStringencyClick();
    void EvaluatePrimerClick();
    void PrimerPairDesignClick();
    void RestrictionMapClick();
    // Opens a map window that follows this window's document.
    void GraphicMapClick();
    // Asks for a trace, FASTA or FASTQ file and shows its reads aligned to
    // the sequence in the reads pane.
    void AddReadsClick();

private:
    void BuildFeaturePane();
    void ChangeCase(bool upper);
    // The selected text, or the whole text when nothing is selected.
    [[nodiscard]] std::string_view SelectedOrWhole() const;
    void OpenFindDialog(const QString& text);
    void Translate(bool threeFrames);
    [[nodiscard]] std::vector<basepad::Feature> DocumentFeatures() const;

    bool featuresShown_ = false;
};
