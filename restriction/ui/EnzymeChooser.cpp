/*
 * Runs the enzyme chooser dialog. enzymes_ holds three ranges in order: the data's enzymes [0,
 * dataCount_), the user's custom ones [dataCount_, dataCount_ + customCount_), and the classic
 * table after them. EnzymeChooserModel keeps ticks and cut counts by index into it,
 * EnzymeFilterModel filters it for the table, and the set box picks which indices are rows.
 * Rebuild refills enzymes_ whenever the custom enzymes change and restarts a BackgroundJob that
 * counts every enzyme's cuts; the counts feed the cut filter and the two count-based sets. Custom
 * enzymes and named sets are saved to the settings store on each change, and ChooseEnzymes
 * restores and stores the last choice around a modal run.
 */
#include "restriction/ui/EnzymeChooser.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <utility>

#include "platform/Errors.h"
#include "platform/Prompts.h"
#include "restriction/CutCounter.h"
#include "restriction/ui/EnzymeSettingsStore.h"

using basepad::CutEnzyme;

namespace {

// Passed to the count function as its block size, 1,048,576 bases, the same as in the digest
// dialog.
constexpr std::size_t kBlockSize = std::size_t{1} << 20;  // a block takes a tenth of a second or so

// Converts using the explicit length, so the string_view needs no terminator.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string Std(const QString& s) { return s.toStdString(); }

}  // namespace

// ---- dialog

EnzymeChooser::EnzymeChooser(std::string_view sequence, bool circular, QWidget* parent, EnzymeSettingsStore* store,
                             CutCounting counting)
    : QDialog(parent), sequence_(sequence), circular_(circular), store_(store ? store : &AppEnzymeStore()),
      count_(CountOf(counting)),
      importDialog_(QStringLiteral("Enzyme names|*.txt|All Files|*.*"), QStringLiteral("txt"), true),
      job_(counting.place) {
    // A null store falls back to AppEnzymeStore(), and the job is given only counting.place.
    setObjectName(QStringLiteral("EnzymeChooser"));
    setWindowTitle(QStringLiteral("Enzymes"));

    SetBox = new QComboBox(this);
    SetBox->setObjectName(QStringLiteral("SetBox"));
    NameFilter = new QLineEdit(this);
    NameFilter->setObjectName(QStringLiteral("NameFilter"));
    NameFilter->setPlaceholderText(QStringLiteral("part of a name"));
    NameFilter->setClearButtonEnabled(true);
    SupplierFilter = new QComboBox(this);
    SupplierFilter->setObjectName(QStringLiteral("SupplierFilter"));
    SupplierFilter->addItem(QStringLiteral("Any supplier"), 0);
    for (const basepad::Supplier& s : basepad::Suppliers())
        SupplierFilter->addItem(Text(s.name), static_cast<int>(static_cast<unsigned char>(s.code)));
    LengthFilter = new QComboBox(this);
    LengthFilter->setObjectName(QStringLiteral("LengthFilter"));
    LengthFilter->addItem(QStringLiteral("Any length"), 0);
    // Item data 4 to 7 is an exact site length, 8 means eight or more, and 0 means any length.
    for (int n = 4; n <= 7; ++n) LengthFilter->addItem(QStringLiteral("%1 bases").arg(n), n);
    LengthFilter->addItem(QStringLiteral("8 or more"), 8);
    OverhangFilter = new QComboBox(this);
    OverhangFilter->setObjectName(QStringLiteral("OverhangFilter"));
    // ApplyFilters casts this box's index to EnzymeFilterModel::End, so the item order must follow
    // that enum. The same holds for the cut filter and CutCount.
    for (const QString& s : {QStringLiteral("Any ends"), QStringLiteral("5' overhang"), QStringLiteral("3' overhang"),
                             QStringLiteral("Blunt")})
        OverhangFilter->addItem(s);
    CutFilter = new QComboBox(this);
    CutFilter->setObjectName(QStringLiteral("CutFilter"));
    for (const QString& s : {QStringLiteral("Any number of cuts"), QStringLiteral("No cut"), QStringLiteral("1 cut"),
                             QStringLiteral("2 cuts"), QStringLiteral("1 or 2 cuts"), QStringLiteral("3 or more cuts")})
        CutFilter->addItem(s);
    for (QComboBox* box : {SetBox, SupplierFilter}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The width of each of these boxes is set by 16 characters, not by its longest supplier or
        // set name.
        box->setMinimumContentsLength(16);
    }

    Model = new EnzymeChooserModel(this);
    Filter = new EnzymeFilterModel(this);
    Filter->setSourceModel(Model);
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("EnzymeTable"));
    // The table shows the proxy, so every view row goes through Filter->mapToSource and then
    // Model->EnzymeAt to reach an enzymes_ index.
    Table->setModel(Filter);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter handle the Space key.
    Table->installEventFilter(this);
    Table->verticalHeader()->hide();
    // Fixed row heights: the view never measures rows it does not show.
    Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 4);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setSortingEnabled(true);
    // Column -1 clears any header sort, so the rows show in the model's own order.
    Table->sortByColumn(-1, Qt::AscendingOrder);
    const int em = Table->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const int widths[] = {10, 13, 8, 5, 24, 6};  // suppliers by name
    // Widths are counted in widths of 'M': with an 'M' 9 pixels wide, the first column gets 90
    // pixels.
    for (int c = 0; c < 6; ++c) Table->setColumnWidth(c, widths[c] * em);

    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Progress = new QProgressBar(this);
    Progress->setMaximumWidth(20 * em);
    Progress->hide();
    StopButton = new QPushButton(QStringLiteral("Stop"), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->hide();

    CheckShown = new QPushButton(QStringLiteral("Tick shown"), this);
    UncheckAll = new QPushButton(QStringLiteral("Untick all"), this);
    SaveSet = new QPushButton(QStringLiteral("Save as set..."), this);
    ImportSet = new QPushButton(QStringLiteral("Import set..."), this);
    ImportSet->setObjectName(QStringLiteral("ImportSet"));
    NewEnzyme = new QPushButton(QStringLiteral("New enzyme..."), this);
    DeleteButton = new QPushButton(QStringLiteral("Delete"), this);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    OKButton = box->button(QDialogButtonBox::Ok);

    // Each filter under its caption: Alt and the letter reach it, and a
    // screen reader names it by the caption.
    auto* filters = new QGridLayout;
    // Puts the label in the given column and its field in the next one; the field columns 1, 3 and
    // 5 take the extra width.
    const auto captioned = [&](const QString& caption, QWidget* field, int row, int column) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(field);
        filters->addWidget(label, row, column);
        filters->addWidget(field, row, column + 1);
    };
    captioned(QStringLiteral("&Set:"), SetBox, 0, 0);
    captioned(QStringLiteral("&Name:"), NameFilter, 0, 2);
    captioned(QStringLiteral("S&upplier:"), SupplierFilter, 0, 4);
    captioned(QStringLiteral("S&ite:"), LengthFilter, 1, 0);
    captioned(QStringLiteral("&Ends:"), OverhangFilter, 1, 2);
    captioned(QStringLiteral("&Cuts:"), CutFilter, 1, 4);
    filters->setColumnStretch(1, 1);
    filters->setColumnStretch(3, 1);
    filters->setColumnStretch(5, 1);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(Status, 1);
    statusRow->addWidget(Progress);
    statusRow->addWidget(StopButton);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {CheckShown, UncheckAll, SaveSet, ImportSet, NewEnzyme, DeleteButton}) {
        // These buttons are not auto-default, so one that has the focus does not take Enter away
        // from OK.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(box);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(Table, 1);
    layout->addLayout(statusRow);
    layout->addLayout(buttons);

    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Changing the set recomputes the rows and, with them, whether Delete applies.
    connect(SetBox, &QComboBox::currentIndexChanged, this, [this] {
        ShowCurrentSet();
        UpdateButtons();
    });
    connect(NameFilter, &QLineEdit::textChanged, this, [this] { ApplyFilters(); });
    for (QComboBox* c : {SupplierFilter, LengthFilter, OverhangFilter, CutFilter})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { ApplyFilters(); });
    connect(Model, &EnzymeChooserModel::ChecksChanged, this, [this] { UpdateButtons(); });
    connect(Table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(StopButton, &QPushButton::clicked, this, &EnzymeChooser::StopCounting);
    // Ticks every row the filters now show, mapping each proxy row to its enzymes_ index; rows the
    // filters hide keep their ticks.
    connect(CheckShown, &QPushButton::clicked, this, [this] {
        for (int r = 0; r < Filter->rowCount(); ++r)
            Model->SetChecked(Model->EnzymeAt(Filter->mapToSource(Filter->index(r, 0)).row()), true);
    });
    connect(UncheckAll, &QPushButton::clicked, Model, &EnzymeChooserModel::ClearChecks);
    connect(SaveSet, &QPushButton::clicked, this, &EnzymeChooser::SaveSetClick);
    connect(ImportSet, &QPushButton::clicked, this, &EnzymeChooser::ImportSetClick);
    connect(NewEnzyme, &QPushButton::clicked, this, &EnzymeChooser::NewEnzymeClick);
    connect(DeleteButton, &QPushButton::clicked, this, [this] { RunCommand([this] { DeleteSelected(); }); });

    job_.OnProgress([this](std::int64_t done, std::int64_t total) {
        // A total of 0 or 1 is too small for a bar. The bar and Stop appear only once a larger
        // total is reported, and CountingEnded hides them again.
        if (total <= 1) return;
        Progress->setMaximum(static_cast<int>(total));
        Progress->setValue(static_cast<int>(done));
        Progress->show();
        StopButton->show();
    });
    job_.OnResult<std::vector<std::size_t>>([this](std::vector<std::size_t> counts) { CountsArrived(std::move(counts)); });
    job_.OnError([this](std::exception_ptr error) { CountingFailed(error); });
    job_.OnEnded([this](JobEnd end) { CountingEnded(end); });

    // The user's enzymes are loaded before Rebuild, which appends user_.custom to enzymes_.
    user_ = LoadUserEnzymes(this, *store_);
    Rebuild();
    // Rebuild must come first because ShowCurrentSet reads enzymes_ and its ranges; the dialog
    // opens on the Classic set.
    FillSetBox(QStringLiteral("classic"));
    // The width is 96 'M's, capped at 1000 pixels.
    resize(std::min(96 * em, 1000), 600);
}

EnzymeChooser::~EnzymeChooser() = default;

void EnzymeChooser::Rebuild() {
    // Keep the ticks by name across the rebuild.
    std::vector<std::pair<bool, std::string>> ticked;
    // The flag records which range a ticked name came from (data and custom, or classic), so the
    // name is looked up again only in that range.
    for (std::size_t i = 0; i < enzymes_.size(); ++i)
        if (Model->Checked(i)) ticked.emplace_back(i >= dataCount_ + customCount_, enzymes_[i].name);
    // The running count is stopped first: its counts would be indexed by the old enzymes_, which
    // is replaced below.
    job_.Cancel();
    enzymes_ = basepad::AllEnzymes();
    dataCount_ = enzymes_.size();
    enzymes_.insert(enzymes_.end(), user_.custom.begin(), user_.custom.end());
    customCount_ = user_.custom.size();
    const auto classic = basepad::ClassicEnzymes();
    enzymes_.insert(enzymes_.end(), classic.begin(), classic.end());
    // The classic table is grouped on its own: its enzymes are the data's
    // under other spellings, not their isoschizomers.
    std::vector<QString> groups(enzymes_.size());
    // Each range is grouped on its own and the group indices are relative to the range's start,
    // hence from + i. In a group {3, 7, 9}, every member but 3 gets enzyme 3's name; groups of one
    // are left blank.
    const std::size_t userEnd = dataCount_ + customCount_;
    for (const auto& [from, to] : {std::pair{std::size_t{0}, userEnd}, std::pair{userEnd, enzymes_.size()}})
        for (const auto& group : basepad::GroupIsoschizomers({enzymes_.data() + from, to - from}, false))
            if (group.size() > 1)
                for (std::size_t i : group)
                    if (i != group.front()) groups[from + i] = Text(enzymes_[from + group.front()].name);
    // The model is given the address of enzymes_, so it is set again here each time enzymes_ is
    // rebuilt.
    Model->SetEnzymes(&enzymes_, std::move(groups));
    // Ticks are restored by name within the recorded range, and every entry of that name there is
    // ticked. A name that no longer exists, such as a deleted custom enzyme, is dropped.
    for (const auto& [isClassic, name] : ticked) {
        const std::size_t from = isClassic ? dataCount_ + customCount_ : 0;
        const std::size_t to = isClassic ? enzymes_.size() : dataCount_ + customCount_;
        for (std::size_t i = from; i < to; ++i)
            if (enzymes_[i].name == name) Model->SetChecked(i, true);
    }
    // Counting restarts because the indices now describe a new list.
    StartCounting();
}

void EnzymeChooser::FillSetBox(const QString& keep) {
    // Signals are blocked so that clearing and refilling the box do not rerun ShowCurrentSet for
    // each item; it runs once at the end.
    const QSignalBlocker block(SetBox);
    SetBox->clear();
    SetBox->addItem(QStringLiteral("Classic"), QStringLiteral("classic"));
    SetBox->addItem(QStringLiteral("Commercial"), QStringLiteral("commercial"));
    SetBox->addItem(QStringLiteral("All"), QStringLiteral("all"));
    for (const basepad::Supplier& s : basepad::Suppliers())
        SetBox->addItem(Text(s.name), QStringLiteral("supplier:") + QLatin1Char(s.code));
    SetBox->addItem(QStringLiteral("Cut once in this sequence"), QStringLiteral("once"));
    SetBox->addItem(QStringLiteral("Cut nowhere"), QStringLiteral("nowhere"));
    SetBox->addItem(QStringLiteral("Custom enzymes"), QStringLiteral("custom"));
    for (const basepad::UserSet& set : user_.sets)
        SetBox->addItem(QStringLiteral("Set: ") + Text(set.name), QStringLiteral("user:") + Text(set.name));
    // A key no longer in the box, such as a deleted set, falls back to index 0, Classic.
    const int at = SetBox->findData(keep);
    SetBox->setCurrentIndex(at >= 0 ? at : 0);
    ShowCurrentSet();
    UpdateButtons();
}

// Matches the displayed text, such as "Classic" or "Set: " plus a name. The index change is not
// blocked here, so its signal runs ShowCurrentSet; picking the item that is already current emits
// nothing.
bool EnzymeChooser::ShowSet(const QString& name) {
    const int at = SetBox->findText(name);
    if (at < 0) return false;
    SetBox->setCurrentIndex(at);
    return true;
}

void EnzymeChooser::ShowCurrentSet() {
    // Builds rows, a list of enzymes_ indices taken from the key's range, plus an optional note
    // for the status line.
    const QString key = SetBox->currentData().toString();
    const std::size_t userEnd = dataCount_ + customCount_;
    std::vector<std::size_t> rows;
    QString note;
    const auto& counts = Model->Counts();
    if (key == QLatin1String("classic")) {
        for (std::size_t i = userEnd; i < enzymes_.size(); ++i) rows.push_back(i);
    } else if (key == QLatin1String("commercial") || key == QLatin1String("all")) {
        // Commercial and All cover the data and custom ranges, never the classic one.
        for (std::size_t i = 0; i < userEnd; ++i)
            if (key == QLatin1String("all") || enzymes_[i].commercial()) rows.push_back(i);
    } else if (key.startsWith(QLatin1String("supplier:"))) {
        const char code = key.back().toLatin1();
        // Only the data range is searched, by each enzyme's suppliers string.
        for (std::size_t i = 0; i < dataCount_; ++i)
            if (enzymes_[i].suppliers.find(code) != std::string::npos) rows.push_back(i);
    } else if (key == QLatin1String("once") || key == QLatin1String("nowhere")) {
        // The two count-based sets need counts. Until the counts arrive the list stays empty, the
        // note says why, and CountsArrived reruns this. Only the first userEnd counts are passed,
        // so classic enzymes never appear in these sets.
        if (counts.empty()) note = QStringLiteral("The cuts are still being counted.");
        else
            for (std::size_t i : basepad::EnzymesWithCutCount({counts.data(), userEnd},
                                                              key == QLatin1String("once") ? 1 : 0))
                rows.push_back(i);
    } else if (key == QLatin1String("custom")) {
        for (std::size_t i = dataCount_; i < userEnd; ++i) rows.push_back(i);
    } else if (key.startsWith(QLatin1String("user:"))) {
        // mid(5) drops the "user:" prefix.
        const std::string name = Std(key.mid(5));
        for (const basepad::UserSet& set : user_.sets) {
            if (set.name != name) continue;
            const basepad::NameListResult resolved = basepad::ResolveUserSet(set, user_.custom);
            for (const CutEnzyme& e : resolved.enzymes) {
                // The entry the name resolved to: the user's or the data's
                // first, the classic table's for its own spellings.
                std::size_t found = enzymes_.size();
                // The first enzymes_ entry with the same name and site wins, so a data or custom
                // entry is taken before a classic one. A resolved enzyme with no match is left
                // out.
                for (std::size_t i = 0; i < enzymes_.size() && found == enzymes_.size(); ++i)
                    if (enzymes_[i].name == e.name && enzymes_[i].site == e.site) found = i;
                if (found < enzymes_.size()) rows.push_back(found);
            }
            // Only the first problem is shown.
            if (!resolved.problems.empty()) note = Text(resolved.problems.front());
        }
    }
    // Isoschizomers together: each row after the first enzyme of its group.
    std::vector<std::size_t> key1(enzymes_.size());
    // key1 maps each index to the first member of its group; classic indices, from userEnd on, map
    // to themselves.
    for (std::size_t i = 0; i < enzymes_.size(); ++i) key1[i] = i;
    for (const auto& group : basepad::GroupIsoschizomers({enzymes_.data(), userEnd}, false))
        for (std::size_t i : group) key1[i] = group.front();
    // A stable sort on key1 brings isoschizomers together and keeps their order among themselves.
    // Rows 1, 2, 4, with 1 and 4 grouped, have keys 1, 2, 1 and become 1, 4, 2. Classic and user
    // sets keep the order built above.
    if (key != QLatin1String("classic") && !key.startsWith(QLatin1String("user:")))
        std::stable_sort(rows.begin(), rows.end(),
                         [&](std::size_t a, std::size_t b) { return key1[a] < key1[b]; });
    Model->SetRows(std::move(rows));
    // The header sort is cleared so the new rows show in the order just built.
    Table->sortByColumn(-1, Qt::AscendingOrder);
    ApplyFilters();
    // A note replaces the count of shown enzymes that ApplyFilters wrote.
    if (!note.isEmpty()) Status->setText(note);
}

void EnzymeChooser::ApplyFilters() {
    using End = EnzymeFilterModel::End;
    using CutCount = EnzymeFilterModel::CutCount;
    // The supplier code is narrowed back to char from the box's int; the length comes from item
    // data and the two enums from box indices, as set up in the constructor.
    Filter->SetFilters(NameFilter->text(), static_cast<char>(SupplierFilter->currentData().toInt()),
                       LengthFilter->currentData().toInt(), static_cast<End>(OverhangFilter->currentIndex()),
                       static_cast<CutCount>(CutFilter->currentIndex()));
    // While Counting() is true, the status keeps the counting message.
    if (!Counting())
        Status->setText(QStringLiteral("%1 of %2 enzymes shown").arg(Filter->rowCount()).arg(Model->rowCount()));
}

void EnzymeChooser::StartCounting() {
    // counted_ lets CountingEnded tell a count that delivered from one that ended without a
    // result.
    counted_ = false;
    Status->setText(QStringLiteral("Counting the cuts in the sequence..."));
    // The lambda copies the sequence view, the topology, the whole enzymes_ vector and the count
    // function, so a Rebuild that replaces enzymes_ leaves the worker's input alone. The
    // characters behind the string_view must still outlive the count.
    job_.Start([sequence = sequence_, circular = circular_, enzymes = enzymes_, count = count_](JobContext& context) {
        auto counts = count(sequence, enzymes, circular, kBlockSize, context.StopFlag(),
                            [&context](std::size_t done, std::size_t total) {
                                context.Progress(static_cast<std::int64_t>(done), static_cast<std::int64_t>(total));
                            });
        // No Result is posted when the count yields nothing; counted_ then stays false.
        if (counts) context.Result(std::move(*counts));
    });
}

void EnzymeChooser::CountsArrived(std::vector<std::size_t> counts) {
    counted_ = true;
    Model->SetCounts(std::move(counts));
    const QString key = SetBox->currentData().toString();
    // Once and Nowhere build their rows from the counts, so they are rebuilt; other sets only
    // refilter, which the cut filter needs.
    if (key == QLatin1String("once") || key == QLatin1String("nowhere")) ShowCurrentSet();
    else ApplyFilters();
}

void EnzymeChooser::CountingFailed(const std::exception_ptr& error) {
    try {
        // Rethrown to tell running out of memory from other errors. ReportCurrentException is
        // called inside catch (...), while the exception is still current.
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        AppPrompts().messageBox(this, QStringLiteral("Not enough memory to count the cuts."),
                                QStringLiteral("Enzymes"), QMessageBox::Ok, QMessageBox::Critical);
    } catch (...) {
        ReportCurrentException();
    }
    Status->setText(QStringLiteral("Counting failed: the cuts in the sequence are not shown."));
}

void EnzymeChooser::CountingEnded(JobEnd end) {
    Progress->hide();
    StopButton->hide();
    // Neither counted nor failed means the job ended without a result, for example through Stop.
    // After a failure, CountingFailed's text stays.
    if (!counted_ && !end.failed)
        Status->setText(QStringLiteral("Counting stopped: the cuts in the sequence are not shown."));
}

void EnzymeChooser::StopCounting() { job_.Stop(); }

void EnzymeChooser::WaitForCounts() { job_.Wait(); }

void EnzymeChooser::closeEvent(QCloseEvent* event) {
    // The job is cancelled here and in done, whichever path closes the dialog.
    job_.Cancel();
    QDialog::closeEvent(event);
}

void EnzymeChooser::done(int result) {
    job_.Cancel();
    QDialog::done(result);
}

void EnzymeChooser::UpdateButtons() {
    bool any = false;
    // OK needs a tick anywhere in enzymes_, shown or not.
    for (std::size_t i = 0; i < enzymes_.size() && !any; ++i) any = Model->Checked(i);
    OKButton->setEnabled(any);
    const QString key = SetBox->currentData().toString();
    bool custom = false;
    const QModelIndexList selected = Table->selectionModel()->selectedRows();
    if (!selected.isEmpty()) {
        const std::size_t i = Model->EnzymeAt(Filter->mapToSource(selected.front()).row());
        // Only an index in the custom range counts, matching what DeleteSelected will delete.
        custom = i >= dataCount_ && i < dataCount_ + customCount_;
    }
    // Delete applies to a selected user set as a whole, or else to a selected custom enzyme.
    DeleteButton->setEnabled(key.startsWith(QLatin1String("user:")) || custom);
}

std::vector<CutEnzyme> EnzymeChooser::ChosenEnzymes() const {
    std::vector<CutEnzyme> chosen;
    for (std::size_t i = 0; i < enzymes_.size(); ++i)
        if (Model->Checked(i)) chosen.push_back(enzymes_[i]);
    return chosen;
}

QString EnzymeChooser::ChoiceText() const {
    // The first line is the set key, then one ticked name per line, such as
    // "classic\nEcoRI\nBamHI"; RestoreChoice reads the same layout.
    QStringList lines{SetBox->currentData().toString()};
    for (const CutEnzyme& e : ChosenEnzymes()) lines << Text(e.name);
    return lines.join(QLatin1Char('\n'));
}

void EnzymeChooser::RestoreChoice(const QString& text) {
    // Empty lines are skipped, so an empty saved choice leaves the dialog as built.
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty()) return;
    const int at = SetBox->findData(lines.takeFirst());
    // An unknown key, such as a deleted set, selects Classic. The index change rebuilds the rows
    // before Choose ticks among them.
    SetBox->setCurrentIndex(at >= 0 ? at : 0);
    Choose(lines);
}

bool EnzymeChooser::eventFilter(QObject* watched, QEvent* event) {
    // Space ticks or unticks the current row, whichever column has the focus.
    if (watched == Table && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // Space on any column toggles the current row's enzyme. Returning true keeps the view from
        // handling the key as well, even when there is no current row.
        const QModelIndex current = Table->currentIndex();
        if (current.isValid()) {
            const std::size_t i = Model->EnzymeAt(Filter->mapToSource(current).row());
            Model->SetChecked(i, !Model->Checked(i));
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void EnzymeChooser::Choose(const QStringList& names) {
    // All ticks are cleared, then only enzymes among the current rows are ticked, so names outside
    // the shown set are ignored.
    Model->ClearChecks();
    for (std::size_t i : Model->RowEnzymes())
        if (names.contains(Text(enzymes_[i].name))) Model->SetChecked(i, true);
}

QString EnzymeChooser::AddCustomEnzyme(const QString& name, const QString& site, const QString& cuts) {
    // Validation is done by MakeCustomEnzyme and its error text is returned as it stands. An empty
    // return means the enzyme was added.
    basepad::CustomEnzymeResult made = basepad::MakeCustomEnzyme(Std(name), Std(site), Std(cuts));
    if (!made.error.empty()) return Text(made.error);
    // Only data and custom names clash; a classic entry of the same name is allowed.
    if (basepad::FindByName({enzymes_.data(), dataCount_ + customCount_}, made.enzyme.name))
        return QStringLiteral("There is already an enzyme named %1.").arg(Text(made.enzyme.name));
    const std::string added = made.enzyme.name;
    user_.custom.push_back(std::move(made.enzyme));
    // The enzyme is saved before Rebuild, which then appends it to the custom range and restarts
    // the count.
    SaveUserEnzymes(user_, *store_);
    Rebuild();
    // The rows are recomputed because Rebuild changed the indices they refer to. The new enzyme is
    // then found by name in the custom range and ticked.
    ShowCurrentSet();
    for (std::size_t i = dataCount_; i < dataCount_ + customCount_; ++i)
        if (enzymes_[i].name == added) Model->SetChecked(i, true);
    return {};
}

QString EnzymeChooser::SaveChecksAsSet(const QString& name) {
    const QString trimmed = name.trimmed();
    // The name is trimmed first, so "  Mine " is saved as "Mine" and a blank name is refused.
    if (trimmed.isEmpty()) return QStringLiteral("Give the set a name.");
    if (trimmed.contains(QLatin1Char('\t')) || trimmed.contains(QLatin1Char('\n')))
        return QStringLiteral("A set's name cannot hold a tab or a line break.");
    basepad::UserSet set{Std(trimmed), {}};
    for (const CutEnzyme& e : ChosenEnzymes()) set.enzymes.push_back(e.name);
    // The set holds names only; they are resolved again each time the set is shown.
    if (set.enzymes.empty()) return QStringLiteral("Tick the enzymes of the set first.");
    const auto same = std::find_if(user_.sets.begin(), user_.sets.end(),
                                   [&](const basepad::UserSet& s) { return s.name == set.name; });
    // A set of the same name is replaced, not duplicated.
    if (same != user_.sets.end()) *same = std::move(set);
    else user_.sets.push_back(std::move(set));
    SaveUserEnzymes(user_, *store_);
    // Refills the box and selects the new or replaced set.
    FillSetBox(QStringLiteral("user:") + trimmed);
    return {};
}

QString EnzymeChooser::ImportSetFile(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    QFile in(path);
    constexpr auto kLargest = static_cast<qint64>(basepad::kLargestNameList);
    // The size is checked before reading, and the read is capped one byte past the limit.
    if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("Cannot read %1.").arg(file);
    if (in.size() > kLargest) return QStringLiteral("%1 is too large to be a list of enzyme names.").arg(file);
    const QByteArray bytes = in.read(kLargest + 1);
    const basepad::NameListResult list =
        basepad::ParseNameList({bytes.constData(), static_cast<std::size_t>(bytes.size())}, user_.custom);
    QString unknown;
    if (!list.problems.empty()) {
        // Every unknown name, up to a screenful.
        constexpr std::size_t kListed = 20;
        // With 25 unknown names, the first 20 are listed and "... and 25 more" is not written;
        // instead the tail reads "... and 5 more".
        for (std::size_t i = 0; i < list.problems.size() && i < kListed; ++i)
            unknown += QStringLiteral("\n") + Text(list.problems[i]);
        if (list.problems.size() > kListed)
            unknown += QStringLiteral("\n... and %L1 more").arg(static_cast<qlonglong>(list.problems.size() - kListed));
    }
    // Nothing is saved when no name is known.
    if (list.enzymes.empty())
        return list.problems.empty() ? QStringLiteral("%1 names no enzyme.").arg(file)
                                     : QStringLiteral("%1 names no known enzyme; nothing was imported:%2").arg(file, unknown);
    // The set is named after the file without its last extension, so "my list.v2.txt" gives "my
    // list.v2". Tabs and line breaks, which SaveChecksAsSet refuses, become spaces, and an empty
    // result becomes "Imported".
    QString name = QFileInfo(path).completeBaseName().trimmed();
    for (const char c : {'\t', '\n', '\r'}) name.replace(QLatin1Char(c), QLatin1Char(' '));
    if (name.isEmpty()) name = QStringLiteral("Imported");
    basepad::UserSet set{Std(name), {}};
    QStringList names;
    for (const CutEnzyme& e : list.enzymes) {
        set.enzymes.push_back(e.name);
        names.append(Text(e.name));
    }
    const auto same = std::find_if(user_.sets.begin(), user_.sets.end(),
                                   [&](const basepad::UserSet& s) { return s.name == set.name; });
    // A set of the same name is replaced, as in SaveChecksAsSet.
    if (same != user_.sets.end()) *same = std::move(set);
    else user_.sets.push_back(std::move(set));
    SaveUserEnzymes(user_, *store_);
    FillSetBox(QStringLiteral("user:") + name);
    // Ticking runs after the box shows the imported set, since Choose only ticks enzymes among the
    // current rows.
    Choose(names);
    // An empty return means a full import. A partial import is still saved, and the message counts
    // and lists the names left out.
    if (list.problems.empty()) return {};
    return QStringLiteral("%1 of %2 are not enzymes and were left out of the set %3:%4")
        .arg(list.problems.size() == 1 ? QStringLiteral("One name") : QStringLiteral("%L1 names").arg(static_cast<qlonglong>(list.problems.size())),
             file, name, unknown);
}

void EnzymeChooser::ImportSetClick() {
    // importDialog_ is a member, so its settings persist between imports.
    const QString path = AppPrompts().getOpenFileName(this, importDialog_);
    if (path.isEmpty()) return;
    const QString problem = ImportSetFile(path);
    if (!problem.isEmpty())
        AppPrompts().messageBox(this, problem, QStringLiteral("Import set"), QMessageBox::Ok, QMessageBox::Warning);
}

void EnzymeChooser::DeleteSelected() {
    const QString key = SetBox->currentData().toString();
    // With a user set selected, Delete removes the set, not the table's selected enzyme, and the
    // box falls back to Classic.
    if (key.startsWith(QLatin1String("user:"))) {
        const QString name = key.mid(5);
        if (AppPrompts().messageBox(this, QStringLiteral("Delete the set %1?").arg(name), QStringLiteral("Enzymes"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
            return;
        std::erase_if(user_.sets, [&](const basepad::UserSet& s) { return Text(s.name) == name; });
        SaveUserEnzymes(user_, *store_);
        FillSetBox(QStringLiteral("classic"));
        return;
    }
    const QModelIndexList selected = Table->selectionModel()->selectedRows();
    if (selected.isEmpty()) return;
    const std::size_t i = Model->EnzymeAt(Filter->mapToSource(selected.front()).row());
    // The custom range is checked again, so data and classic enzymes are never deleted here.
    if (i < dataCount_ || i >= dataCount_ + customCount_) return;
    const std::string name = enzymes_[i].name;
    if (AppPrompts().messageBox(this, QStringLiteral("Delete the enzyme %1?").arg(Text(name)), QStringLiteral("Enzymes"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Question) != QMessageBox::Yes)
        return;
    // Every custom enzyme of that name is removed.
    std::erase_if(user_.custom, [&](const CutEnzyme& e) { return e.name == name; });
    SaveUserEnzymes(user_, *store_);
    const QString keep = key;
    // Rebuild drops the deleted enzyme and its tick, and the previous set is then selected again.
    Rebuild();
    FillSetBox(keep);
}

void EnzymeChooser::NewEnzymeClick() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("NewEnzymeDialog"));
    dialog.setWindowTitle(QStringLiteral("New Enzyme"));
    auto* name = new QLineEdit(&dialog);
    name->setObjectName(QStringLiteral("NameEdit"));
    auto* site = new QLineEdit(&dialog);
    site->setObjectName(QStringLiteral("SiteEdit"));
    auto* cuts = new QLineEdit(&dialog);
    cuts->setObjectName(QStringLiteral("CutsEdit"));
    cuts->setPlaceholderText(QStringLiteral("1/5, or -10/-15 23/18 for two cuts"));
    auto* error = new QLabel(&dialog);
    error->setObjectName(QStringLiteral("Error"));
    error->setWordWrap(true);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Name:"), name);
    form->addRow(QStringLiteral("Site:"), site);
    form->addRow(QStringLiteral("Cuts (top/bottom):"), cuts);
    form->addRow(error);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(box);
    // The dialog stays open, with the message under the fields, until AddCustomEnzyme returns
    // empty. Capturing the locals by reference relies on execDialog returning only after the
    // dialog closes.
    connect(box, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString problem = AddCustomEnzyme(name->text(), site->text(), cuts->text());
        if (problem.isEmpty()) dialog.accept();
        else error->setText(problem);
    });
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    dialog.resize(420, dialog.sizeHint().height());
    AppPrompts().execDialog(&dialog);
}

void EnzymeChooser::SaveSetClick() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveSetDialog"));
    dialog.setWindowTitle(QStringLiteral("Save as Set"));
    auto* name = new QLineEdit(&dialog);
    name->setObjectName(QStringLiteral("SetName"));
    auto* error = new QLabel(&dialog);
    error->setObjectName(QStringLiteral("Error"));
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Name of the set:"), name);
    form->addRow(error);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(box);
    // As with a new enzyme, the dialog stays open with SaveChecksAsSet's message until it returns
    // empty.
    connect(box, &QDialogButtonBox::accepted, &dialog, [&] {
        const QString problem = SaveChecksAsSet(name->text());
        if (problem.isEmpty()) dialog.accept();
        else error->setText(problem);
    });
    connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    AppPrompts().execDialog(&dialog);
}

std::optional<std::vector<CutEnzyme>> ChooseEnzymes(QWidget* parent, std::string_view sequence, bool circular,
                                                    const QString& title) {
    EnzymeChooser dialog(sequence, circular, parent);
    dialog.setWindowTitle(title);
    // The user comes back to the set and ticks of the last time.
    dialog.RestoreChoice(AppEnzymeStore().LastChoice());
    // A cancel returns nullopt and leaves the stored choice untouched; only an accepted choice is
    // stored.
    if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return std::nullopt;
    AppEnzymeStore().SetLastChoice(dialog.ChoiceText());
    return dialog.ChosenEnzymes();
}
