// The fragments window: the fragments of a virtual digest in a table beside a
// simulated agarose gel, and the dialog that chooses the enzymes.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QWidget>

#include <string>
#include <vector>

#include "restriction/Digest.h"
#include "restriction/Gel.h"

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QTableView;

// The fragments of one digest as table rows, by default longest first. Only
// the rows in view are asked for, so a genome's digest opens at once.
class FragmentModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { From, To, Length, LeftEnd, RightEnd, ColumnCount };

    explicit FragmentModel(QObject* parent = nullptr);

    // Shows the fragments, which the caller keeps alive and unchanged while
    // they are shown (a genome's digest is not copied).
    void SetFragments(const std::vector<basepad::Fragment>* fragments);
    [[nodiscard]] const basepad::Fragment& FragmentAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The given rows (all when empty) as tab-separated text with a header
    // line, in the table's order; an end no enzyme made reads "-".
    [[nodiscard]] QString Text(const std::vector<int>& rows = {}) const;

private:
    [[nodiscard]] const basepad::Fragment& At(int index) const {
        return (*fragments_)[static_cast<std::size_t>(index)];
    }

    const std::vector<basepad::Fragment>* fragments_ = nullptr;
    std::vector<int> order_;  // row -> index into *fragments_
};

// One lane of the gel: a digest's bands under a short label.
struct GelLane {
    QString label;
    std::vector<basepad::GelBand> bands;
};

// A gel picture: the ladder lane, then a lane per digest. Bands that fall on
// the same pixel row are drawn as one, so thousands of fragments cost no more
// than the rows of the picture.
class GelView : public QWidget {
    Q_OBJECT

public:
    explicit GelView(QWidget* parent = nullptr);

    void SetLanes(std::vector<GelLane> lanes);
    void SetLadder(int index);  // into basepad::GelLadders()
    [[nodiscard]] int Ladder() const { return ladder_; }
    [[nodiscard]] const std::vector<GelLane>& Lanes() const { return lanes_; }

    // Draws the whole picture into the rectangle (screen, image, SVG, paper).
    void Render(QPainter& painter, const QRectF& area) const;
    // The y of a band of `bp` in a picture of that rectangle: for tests and tips.
    [[nodiscard]] double BandY(double bp, const QRectF& area) const;

    QSize sizeHint() const override { return {360, 480}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<GelLane> lanes_;
    int ladder_ = 0;
};

class TDigestForm : public QWidget {
    Q_OBJECT

public:
    // Digests the (upper-case) sequence with the enzymes together; with two
    // to four enzymes the gel also shows each one alone.
    TDigestForm(const std::string& upperSequence, bool circular, const std::vector<basepad::Enzyme>& enzymes,
                QWidget* parent = nullptr);

    QLabel* Summary;
    QComboBox* LaneBox;  // which lane the table lists
    QTableView* FragmentList;
    FragmentModel* Fragments;
    GelView* Gel;

    QAction* SaveAs1;
    QAction* ExportGel1;
    QAction* PrintGel1;
    QAction* Close1;
    QAction* Copy1;
    QAction* Ladder1kb;
    QAction* Ladder100bp;

public slots:
    void SaveAs1Click();
    void ExportGel1Click();
    void PrintGel1Click();
    void Copy1Click();
    void ShowLane(int index);

private:
    struct Lane {
        QString label;
        std::vector<basepad::Fragment> fragments;
    };
    std::vector<Lane> lanes_;
    QString allEnzymes_;
    std::int64_t length_ = 0;
    bool circular_ = false;
};

// Lists the table's enzymes with their number of cuts in the sequence, to be
// ticked; "Single Cutters" ticks every enzyme that cuts once.
class TDigestDialog : public QDialog {
    Q_OBJECT

public:
    TDigestDialog(const std::string& upperSequence, bool circular, QWidget* parent = nullptr);

    QListWidget* EnzymeList;
    QPushButton* SingleCutters;
    QPushButton* OKButton;

    [[nodiscard]] std::vector<basepad::Enzyme> ChosenEnzymes() const;
    // Ticks exactly the enzymes of these names.
    void Choose(const QStringList& names);

private:
    std::vector<std::size_t> cuts_;
};

// Opens a fragments window as a child window of the frame.
TDigestForm* ShowDigest(const std::string& upperSequence, bool circular, const std::vector<basepad::Enzyme>& enzymes);
