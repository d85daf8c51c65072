#include "cloning/ui/CloningDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "cloning/Assembly.h"
#include "cloning/PcrProduct.h"
#include "cloning/RestrictionCloning.h"
#include "documents/SequenceFile.h"
#include "documents/SequenceFormat.h"
#include "documents/ui/SequenceWindow.h"
#include "platform/FormHost.h"
#include "platform/Prompts.h"

using basepad::CloningError;
using basepad::Construct;
using basepad::Molecule;

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A window's sequence as an input: named by its GenBank LOCUS, else its file,
// else its caption.
Molecule FromWindow(const SequenceWindow& window) {
    const basepad::SequenceDocument& document = *window.Document();
    Molecule m;
    if (document.GenBankHeader() && !document.GenBankHeader()->locus.name.empty())
        m.name = document.GenBankHeader()->locus.name;
    else if (!window.FileName.isEmpty() && window.FileName != QStringLiteral("Untitled"))
        m.name = QFileInfo(window.FileName).completeBaseName().toStdString();
    else
        m.name = window.windowTitle().section(QStringLiteral("->"), -1).toStdString();
    // Read where it stands: a genome is not copied for the dialog (the
    // dialog keeps the document while it lives).
    m.borrowed = document.Text();
    m.circular = document.IsCircular();
    m.features = document.Features();
    return m;
}

QString FragmentCaption(const Molecule& m, const basepad::CloningFragment& f) {
    return QStringLiteral("%1: %2 bp, %3 to %4")
        .arg(f.number)
        .arg(f.length)
        .arg(Text(basepad::EndText(basepad::LeftEnd(m, f, false))))
        .arg(Text(basepad::EndText(basepad::RightEnd(m, f, false))));
}

const char* const kTitles[] = {"PCR Product", "Restriction Cloning", "Gibson Assembly", "Golden Gate"};

}  // namespace

CloningDialog::CloningDialog(CloningKind kind, SequenceWindow* current, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    setWindowTitle(QString::fromLatin1(kTitles[static_cast<int>(kind)]));
    // The window the menu was used in first, then the other DNA windows by caption.
    std::vector<SequenceWindow*> windows;
    for (QWidget* widget : Host().SequenceForms())
        if (auto* w = qobject_cast<SequenceWindow*>(widget); w && w != current && w->Kind() == basepad::SequenceKind::DNA)
            windows.push_back(w);
    std::sort(windows.begin(), windows.end(),
              [](SequenceWindow* a, SequenceWindow* b) { return a->windowTitle() < b->windowTitle(); });
    if (current) windows.insert(windows.begin(), current);
    for (SequenceWindow* w : windows)
        if (!w->Document()->Text().empty()) {
            documents_.push_back(w->Document());
            sources_.push_back(FromWindow(*w));
        }

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    switch (kind) {
        case CloningKind::Pcr: BuildPcr(form); break;
        case CloningKind::Restriction: BuildRestriction(form); break;
        case CloningKind::Gibson:
        case CloningKind::GoldenGate: BuildParts(form); break;
    }
    AddFileButton = new QPushButton(QStringLiteral("Add &File..."), this);
    AddFileButton->setObjectName(QStringLiteral("AddFileButton"));
    layout->addWidget(AddFileButton, 0, Qt::AlignLeft);
    Preview = new QPlainTextEdit(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->setReadOnly(true);
    Preview->setMinimumSize(520, 180);
    layout->addWidget(Preview);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    MakeButton = buttons->addButton(QStringLiteral("&Make Product"), QDialogButtonBox::AcceptRole);
    MakeButton->setObjectName(QStringLiteral("MakeButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(AddFileButton, &QPushButton::clicked, this, &CloningDialog::AddFileClick);
    FillSourceLists();
    Refresh();
}

void CloningDialog::BuildPcr(QFormLayout* form) {
    TemplateBox = new QComboBox(this);
    ForwardEdit = new QLineEdit(this);
    ReverseEdit = new QLineEdit(this);
    ForwardEdit->setPlaceholderText(QStringLiteral("5'->3', as ordered"));
    ReverseEdit->setPlaceholderText(QStringLiteral("5'->3', as ordered"));
    MismatchesSpin = new QSpinBox(this);
    MismatchesSpin->setRange(0, 20);
    MismatchesSpin->setValue(basepad::PcrSettings{}.mismatches);
    AnchorSpin = new QSpinBox(this);
    AnchorSpin->setRange(8, 32);
    AnchorSpin->setValue(basepad::PcrSettings{}.anchor);
    ProductBox = new QComboBox(this);
    form->addRow(QStringLiteral("&Template:"), TemplateBox);
    form->addRow(QStringLiteral("&Forward primer:"), ForwardEdit);
    form->addRow(QStringLiteral("&Reverse primer:"), ReverseEdit);
    form->addRow(QStringLiteral("3' bases matching &exactly:"), AnchorSpin);
    form->addRow(QStringLiteral("&Mismatches allowed:"), MismatchesSpin);
    form->addRow(QStringLiteral("&Product:"), ProductBox);
    connect(TemplateBox, &QComboBox::currentIndexChanged, this, &CloningDialog::Refresh);
    connect(ForwardEdit, &QLineEdit::textChanged, this, &CloningDialog::Refresh);
    connect(ReverseEdit, &QLineEdit::textChanged, this, &CloningDialog::Refresh);
    connect(MismatchesSpin, &QSpinBox::valueChanged, this, &CloningDialog::Refresh);
    connect(AnchorSpin, &QSpinBox::valueChanged, this, &CloningDialog::Refresh);
    connect(ProductBox, &QComboBox::currentIndexChanged, this, &CloningDialog::Refresh);
}

void CloningDialog::BuildRestriction(QFormLayout* form) {
    VectorBox = new QComboBox(this);
    VectorEnzymesEdit = new QLineEdit(this);
    VectorFragmentBox = new QComboBox(this);
    InsertBox = new QComboBox(this);
    InsertEnzymesEdit = new QLineEdit(this);
    InsertFragmentBox = new QComboBox(this);
    OrientationBox = new QComboBox(this);
    OrientationBox->addItems({QStringLiteral("Forward"), QStringLiteral("Reverse")});
    VectorEnzymesEdit->setPlaceholderText(QStringLiteral("one or two enzymes: EcoRI, BamHI"));
    InsertEnzymesEdit->setPlaceholderText(QStringLiteral("one or two enzymes: EcoRI, BamHI"));
    form->addRow(QStringLiteral("&Vector:"), VectorBox);
    form->addRow(QStringLiteral("Vector &enzymes:"), VectorEnzymesEdit);
    form->addRow(QStringLiteral("Vector f&ragment:"), VectorFragmentBox);
    form->addRow(QStringLiteral("&Insert:"), InsertBox);
    form->addRow(QStringLiteral("I&nsert enzymes:"), InsertEnzymesEdit);
    form->addRow(QStringLiteral("Insert fra&gment:"), InsertFragmentBox);
    form->addRow(QStringLiteral("&Orientation:"), OrientationBox);
    for (QComboBox* box : {VectorBox, InsertBox, VectorFragmentBox, InsertFragmentBox, OrientationBox})
        connect(box, &QComboBox::currentIndexChanged, this, &CloningDialog::Refresh);
    for (QLineEdit* edit : {VectorEnzymesEdit, InsertEnzymesEdit})
        connect(edit, &QLineEdit::textChanged, this, &CloningDialog::Refresh);
}

void CloningDialog::BuildParts(QFormLayout* form) {
    PartsList = new QListWidget(this);
    PartsList->setObjectName(QStringLiteral("PartsList"));
    UpButton = new QPushButton(QStringLiteral("&Up"), this);
    DownButton = new QPushButton(QStringLiteral("&Down"), this);
    auto* moves = new QHBoxLayout;
    moves->addWidget(UpButton);
    moves->addWidget(DownButton);
    moves->addStretch();
    CircularCheck = new QCheckBox(QStringLiteral("&Circular product"), this);
    form->addRow(kind_ == CloningKind::Gibson ? QStringLiteral("F&ragments, in order:")
                                              : QStringLiteral("P&arts (the vector among them):"),
                 PartsList);
    form->addRow(QString(), moves);
    if (kind_ == CloningKind::Gibson) {
        MethodBox = new QComboBox(this);
        MethodBox->addItems({QStringLiteral("Gibson"), QStringLiteral("In-Fusion")});
        OverlapSpin = new QSpinBox(this);
        OverlapSpin->setRange(8, 200);
        OverlapSpin->setValue(20);
        form->addRow(QStringLiteral("&Method:"), MethodBox);
        form->addRow(QStringLiteral("Least &overlap:"), OverlapSpin);
        connect(MethodBox, &QComboBox::currentIndexChanged, this, [this](int index) {
            OverlapSpin->setValue(index == 1 ? 15 : 20);
            Refresh();
        });
        connect(OverlapSpin, &QSpinBox::valueChanged, this, &CloningDialog::Refresh);
    } else {
        EnzymeBox = new QComboBox(this);
        EnzymeBox->addItems({QStringLiteral("BsaI"), QStringLiteral("BsmBI"), QStringLiteral("Esp3I"),
                             QStringLiteral("BbsI")});
        form->addRow(QStringLiteral("&Enzyme:"), EnzymeBox);
        CircularCheck->setChecked(true);
        connect(EnzymeBox, &QComboBox::currentIndexChanged, this, &CloningDialog::Refresh);
    }
    form->addRow(QString(), CircularCheck);
    connect(CircularCheck, &QCheckBox::toggled, this, &CloningDialog::Refresh);
    connect(PartsList, &QListWidget::itemChanged, this, &CloningDialog::Refresh);
    connect(UpButton, &QPushButton::clicked, this, [this] { MovePart(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { MovePart(1); });
}

void CloningDialog::FillSourceLists() {
    filling_ = true;
    const auto fill = [this](QComboBox* box) {
        if (!box) return;
        const int keep = box->currentIndex();
        box->clear();
        for (const Molecule& m : sources_)
            box->addItem(QStringLiteral("%1 (%2 bp%3)").arg(Text(m.name)).arg(m.Length()).arg(
                m.circular ? QStringLiteral(", circular") : QString()));
        box->setCurrentIndex(std::max(keep, 0));
    };
    fill(TemplateBox);
    fill(VectorBox);
    fill(InsertBox);
    // The insert is another window than the vector, when there is one.
    if (InsertBox && InsertBox->currentIndex() == 0 && sources_.size() > 1) InsertBox->setCurrentIndex(1);
    if (PartsList) {
        for (int i = PartsList->count(); i < static_cast<int>(sources_.size()); ++i) {
            const Molecule& m = sources_[static_cast<std::size_t>(i)];
            auto* item = new QListWidgetItem(QStringLiteral("%1 (%2 bp)").arg(Text(m.name)).arg(m.Length()), PartsList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
            item->setData(Qt::UserRole, i);
        }
    }
    filling_ = false;
}

void CloningDialog::AddSource(Molecule molecule) {
    sources_.push_back(std::move(molecule));
    FillSourceLists();
    Refresh();
}

bool CloningDialog::AddFile(const QString& path) {
    auto records = basepad::ReadSequenceFile(QFile::encodeName(path).toStdString(), basepad::SequenceKind::DNA,
                                             basepad::RecordsWanted::First, basepad::FileSources::RegularOnly);
    if (!records || records->empty() || (*records)[0].sequence.empty()) {
        Preview->setPlainText(QStringLiteral("Cannot read %1: %2")
                                  .arg(path, records ? QStringLiteral("no sequence")
                                                     : Text(basepad::LastReadFailure())));
        return false;
    }
    basepad::SequenceRecord& record = (*records)[0];
    AddSource(basepad::MoleculeFromRecord(std::move(record.description), std::move(record.sequence),
                                          QFileInfo(path).completeBaseName().toStdString()));
    return true;
}

void CloningDialog::AddFileClick() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Add a Sequence File"));
    if (!path.isEmpty()) AddFile(path);
}

void CloningDialog::MovePart(int by) {
    const int row = PartsList->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= PartsList->count()) return;
    QListWidgetItem* item = PartsList->takeItem(row);
    PartsList->insertItem(to, item);
    PartsList->setCurrentRow(to);
    Refresh();
}

Construct CloningDialog::MakeRestriction() {
    if (sources_.empty()) throw CloningError("Open the vector and the insert, or add their files.");
    const Molecule& vector = sources_[static_cast<std::size_t>(std::max(VectorBox->currentIndex(), 0))];
    const Molecule& insert = sources_[static_cast<std::size_t>(std::max(InsertBox->currentIndex(), 0))];
    const auto vectorEnzymes = basepad::CloningEnzymes(VectorEnzymesEdit->text().toStdString(), "vector");
    const auto insertEnzymes = basepad::CloningEnzymes(InsertEnzymesEdit->text().toStdString(), "insert");
    const basepad::CloningPlan plan = basepad::PlanCloning(vector, vectorEnzymes, insert, insertEnzymes);
    // New inputs or enzymes: the fragment lists again, at the default picks.
    const QString digested = QStringLiteral("%1|%2|%3|%4")
                                 .arg(VectorBox->currentIndex())
                                 .arg(VectorEnzymesEdit->text(), QString::number(InsertBox->currentIndex()),
                                      InsertEnzymesEdit->text());
    if (digested != digested_) {
        digested_ = digested;
        filling_ = true;
        VectorFragmentBox->clear();
        for (const auto& f : plan.vectorFragments) VectorFragmentBox->addItem(FragmentCaption(vector, f));
        VectorFragmentBox->setCurrentIndex(plan.vectorPick - 1);
        InsertFragmentBox->clear();
        for (const auto& f : plan.insertFragments) InsertFragmentBox->addItem(FragmentCaption(insert, f));
        InsertFragmentBox->setCurrentIndex(plan.insertPick - 1);
        filling_ = false;
    }
    const int v = VectorFragmentBox->currentIndex() + 1, i = InsertFragmentBox->currentIndex() + 1;
    const auto fits = basepad::FittingOrientations(vector, plan.vectorFragments[static_cast<std::size_t>(v - 1)], insert,
                                                   plan.insertFragments[static_cast<std::size_t>(i - 1)]);
    // Offered only when both fit; otherwise it shows the one that does.
    filling_ = true;
    OrientationBox->setEnabled(fits.size() == 2);
    if (fits.size() == 1) OrientationBox->setCurrentIndex(fits[0] == basepad::InsertOrientation::Reverse ? 1 : 0);
    filling_ = false;
    const auto orientation =
        OrientationBox->currentIndex() == 1 ? basepad::InsertOrientation::Reverse : basepad::InsertOrientation::Forward;
    return basepad::LigateFragments(vector, vectorEnzymes, plan, v, insert, insertEnzymes, i,
                                    fits.empty() ? std::nullopt : std::optional(orientation));
}

Construct CloningDialog::Make() {
    switch (kind_) {
        case CloningKind::Pcr: {
            if (sources_.empty()) throw CloningError("Open the template, or add its file.");
            const Molecule& tmpl = sources_[static_cast<std::size_t>(std::max(TemplateBox->currentIndex(), 0))];
            basepad::PcrSettings settings;
            settings.anchor = AnchorSpin->value();
            settings.mismatches = MismatchesSpin->value();
            products_ = basepad::PcrProducts(tmpl, {"forward", ForwardEdit->text().trimmed().toStdString()},
                                             {"reverse", ReverseEdit->text().trimmed().toStdString()}, settings);
            filling_ = true;
            const int keep = ProductBox->currentIndex();
            ProductBox->clear();
            for (const Construct& c : products_) ProductBox->addItem(Text(c.summary));
            ProductBox->setCurrentIndex(std::clamp(keep, 0, static_cast<int>(products_.size()) - 1));
            ProductBox->setEnabled(products_.size() > 1);
            filling_ = false;
            return products_[static_cast<std::size_t>(ProductBox->currentIndex())];
        }
        case CloningKind::Restriction: return MakeRestriction();
        case CloningKind::Gibson:
        case CloningKind::GoldenGate: {
            std::vector<Molecule> picked;
            for (int row = 0; row < PartsList->count(); ++row)
                if (PartsList->item(row)->checkState() == Qt::Checked)
                    picked.push_back(sources_[PartsList->item(row)->data(Qt::UserRole).toUInt()]);
            if (picked.size() < 2)
                throw CloningError(kind_ == CloningKind::Gibson ? "Tick the fragments to join, in their order."
                                                                : "Tick the parts and the vector to join.");
            if (kind_ == CloningKind::Gibson) {
                basepad::OverlapSettings settings;
                settings.circular = CircularCheck->isChecked();
                settings.minOverlap = OverlapSpin->value();
                if (MethodBox->currentIndex() == 1) settings.method = "In-Fusion";
                for (Molecule& m : picked) m.circular = false;
                return basepad::OverlapAssembly(picked, settings);
            }
            return basepad::GoldenGateAssembly(picked, basepad::GoldenGateEnzyme(EnzymeBox->currentText().toStdString()),
                                               CircularCheck->isChecked());
        }
    }
    throw CloningError("Nothing to make.");
}

void CloningDialog::Refresh() {
    if (filling_) return;
    product_.reset();
    QString text;
    try {
        product_ = Make();
        const Construct& c = *product_;
        text = Text(c.summary) + QStringLiteral("\n\nLength: %1 bp, %2\n")
                                     .arg(c.product.Length())
                                     .arg(c.product.circular ? QStringLiteral("circular") : QStringLiteral("linear"));
        if (!c.product.circular) {
            const std::string& s = c.product.sequence;
            text += QStringLiteral("Ends: %1... ...%2\n")
                        .arg(Text(s.substr(0, 12)), Text(s.substr(s.size() - std::min<std::size_t>(12, s.size()))));
        }
        text += QStringLiteral("Features: %1\n\n").arg(c.product.features.size());
        for (const std::string& line : c.history) text += Text(line) + u'\n';
        for (const std::string& note : c.notes) text += QStringLiteral("Note: ") + Text(note) + u'\n';
    } catch (const CloningError& e) {
        text = QString::fromUtf8(e.what());
    }
    Preview->setPlainText(text);
    MakeButton->setEnabled(product_.has_value());
}

SequenceWindow* CloningDialog::OpenProduct() {
    if (!product_) return nullptr;
    SequenceWindow* form = Host().CreateSequenceForm(basepad::SequenceKind::DNA);
    form->SetDocumentName(QStringLiteral("Untitled"));
    std::string text = basepad::ConstructGenBankText(*product_, basepad::GenBankToday());
    form->ShowRecord(basepad::ParseFirstSequenceRecord(std::move(text), basepad::SequenceKind::DNA));
    // A new construct that has not been saved yet.
    form->SetModified(true);
    return form;
}

void RunCloningDialog(CloningKind kind, SequenceWindow* current) {
    CloningDialog dialog(kind, current, current);
    if (AppPrompts().execDialog(&dialog) == QDialog::Accepted) dialog.OpenProduct();
}
