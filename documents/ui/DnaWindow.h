// The DNA sequence window.
#pragma once

#include <string_view>

#include "documents/ui/SequenceWindow.h"

class PrimerDesign;
class FeaturePane;

class DnaWindow : public SequenceWindow {
    Q_OBJECT

public:
    explicit DnaWindow(QWidget* parent = nullptr);

    QAction* CLose1;
    QAction* Genebank1;
    QAction* FastaFormat1;
    QAction* DNAStar1;
    QAction* RemoveVectorSeq1;
    QAction* Clear1;
    QAction* Selectfromto1;
    QAction* SelectAll1;
    QAction* TOUPPERCASE1;
    QAction* tolowercase1;
    QAction* FindORF1;
    QMenu* Convert1;
    QAction* Reverse1;
    QAction* ReverseComplementry1;
    QAction* T1;
    QAction* Translatethreeframe1;
    QAction* Translate1;  // any frame, any genetic code
    QMenu* Analysis1;
    QAction* FindAllORFs1;
    QAction* RestrictionMap1;
    QMenu* PCRPrimers1;
    QAction* StartSelection1;
    QAction* EditPrimerParameters;
    QAction* StandardParameters1;
    QAction* HighString1;
    QAction* LowerStringency1;
    QAction* EvaluateaPrimer1;
    QAction* Circular1;  // Edit > Circular, checked while the DNA is a circle
    QAction* Digest1;
    QMenu* ViewMenu1;
    QAction* Features1;  // View > Features, checked while the features pane shows
    QAction* FeatureLanes1;  // View > Feature Lanes: bars under the editor's rows
    FeaturePane* FeaturesPane;
    QAction* GraphicMap1;

    // The primer parameters of this window and what its scans leave; all the
    // primer windows know of this window.
    PrimerDesign* Primers;

public slots:
    void CLose1Click();
    void Genebank1Click();
    void FastaFormat1Click();
    void DNAStar1Click();
    void Clear1Click();
    void Selectfromto1Click();
    void SelectAll1Click();
    void TOUPPERCASE1Click();
    void tolowercase1Click();
    // Asks for enzymes and shows the fragments of the selection (linear) or
    // of the whole sequence (in the window's topology).
    void Digest1Click();
    void RemoveVectorSeq1Click();
    void Find1Click();
    void FindORF1Click();
    void Reverse1Click();
    void ReverseComplementry1Click();
    void T1Click();
    void Translatethreeframe1Click();
    void Translate1Click();
    void FindAllORFs1Click();
    void StartSelection1Click();
    void EditPrimerParametersClick();
    void StandardParameters1Click();
    void HighString1Click();
    void LowerStringency1Click();
    void EvaluateaPrimer1Click();
    void RestrictionMap1Click();
    // Opens a map window that follows this window's document.
    void GraphicMap1Click();

private:
    void BuildFeaturePane();
    void ChangeCase(bool upper);
    // The selected text, or the whole text when nothing is selected.
    [[nodiscard]] std::string_view SelectedOrWhole() const;
    void OpenFindDialog(const QString& text);
    void Translate(bool threeFrames);

    bool featuresShown_ = false;
};
