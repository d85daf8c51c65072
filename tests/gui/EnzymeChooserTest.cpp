// The Enzymes chooser: sets, filters, the cut counts' worker, the user's own
// enzymes and sets in the settings; the digest and the map window using it.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <thread>
#include <functional>
#include <sstream>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "documents/SequenceFile.h"
#include "restriction/ui/CutListWindow.h"
#include "restriction/ui/DigestWindow.h"
#include "restriction/ui/EnzymeChooser.h"
#include "restriction/ui/EnzymeSettingsStore.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "restriction/CutSearch.h"
#include "WindowLeaks.h"

using basepad::CutEnzyme;

namespace {

// Reads the pBAD30 fixture, parses its first record as DNA and upper-cases the bases. The same
// string is then handed to the chooser and to the core's FindCuts and DigestCuts, so the counts on
// screen and the expected values come from identical input. If the file cannot be read, value_or
// hands the parser an empty text instead.
std::string Pbad30() {
    auto text = basepad::ReadTextFile(Fixture("pBAD30.gb").toStdString());
    return basepad::UpperCaseSequence(
        basepad::ParseFirstSequenceRecord(std::move(text).value_or(""), basepad::SequenceKind::DNA).sequence);
}

// Walks the proxy in Filter rather than Model, so only the rows that pass the current filters are
// listed, in the proxy's row order. Callers sort the result wherever the order is not under test.
QStringList ShownNames(const EnzymeChooser& chooser) {
    QStringList names;
    for (int r = 0; r < chooser.Filter->rowCount(); ++r)
        names << chooser.Filter->index(r, EnzymeChooserModel::Name).data().toString();
    return names;
}

// Dereferences FindByName's result without a check, so the name must be one that RebaseEnzymes
// holds.
const CutEnzyme& Data(const char* name) { return *basepad::FindByName(basepad::RebaseEnzymes(), name); }

}  // namespace

// Every test builds its own QSettingsEnzymeStore on a file of its own name inside dir_, so custom
// enzymes, sets and the last choice never carry over from one test into another. The fixture
// sequence is read once, when the test object is built.
class EnzymeChooserTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::string pbad30_ = Pbad30();

    // Gives a path inside the temporary directory; the directory and everything the stores wrote
    // there go away with the test object.
    QString SettingsPath(const char* name) const { return dir_.filePath(QLatin1String(name)); }

private slots:
    // QtTest calls cleanup after every test function, so a window left open by any test fails that
    // test.
    void cleanup() { CheckNoWindowLeft(); }
    void filtersShowExactlyTheMatchingEnzymes() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("filters.ini"));
        // Passes the same true flag that the FindCuts calls below receive, so the chooser's counts
        // and the expected cuts are taken the same way.
        EnzymeChooser chooser(pbad30_, true, nullptr, &store);
        // The cut-count filters below need the counts, so this waits for the worker to finish
        // before any filter is touched.
        chooser.WaitForCounts();
        QVERIFY(!chooser.Counting());
        QVERIFY(chooser.ShowSet(QStringLiteral("Commercial")));
        const auto commercial = basepad::CommercialEnzymes();
        // Model is the unfiltered set, so its row count must equal the number of commercial
        // enzymes.
        QCOMPARE(chooser.Model->rowCount(), int(commercial.size()));

        // Each filter alone where its list is short, the others together
        // with one more; the names shown are the ones pBAD30 is known to give.
        const auto supplier = [](EnzymeChooser& c, char code) {
            // Picks the item whose data is the supplier's code as an int. If no item has that
            // code, findData gives -1 and the combo is left with no current item.
            c.SupplierFilter->setCurrentIndex(c.SupplierFilter->findData(int(code)));
        };
        const auto length = [](EnzymeChooser& c, int bases) {
            // The length items carry their base count as data, so lengths are chosen by value and
            // not by position.
            c.LengthFilter->setCurrentIndex(c.LengthFilter->findData(bases));
        };
        // These values stand for positions in the overhang and cut combos. Reordering those
        // combos' items would silently change what each case filters on.
        enum { AnyEnd, FiveEnd, ThreeEnd, BluntEnd };
        enum { AnyCuts, NoCut, OneCut, TwoCuts, OneOrTwo, ThreeOrMore };
        // One filter combination, a setter that applies it to a chooser, and the exact names that
        // combination must show.
        struct Case {
            const char* what;
            std::function<void(EnzymeChooser&)> set;
            QString expected;  // names joined by '|', in name order
        };
        const std::vector<Case> cases{
            {"name", [](EnzymeChooser& c) { c.NameFilter->setText(QStringLiteral("ecor ")); }, "EcoRI|EcoRII|EcoRV"},
            {"supplier and name",
             [&](EnzymeChooser& c) {
                 supplier(c, 'N');
                 c.NameFilter->setText(QStringLiteral("bsa"));
             },
             "BsaAI|BsaBI|BsaHI|BsaI|BsaJI|BsaWI|BsaXI"},
            {"5' ends, 8 bases or more",
             [&](EnzymeChooser& c) {
                 // The overhang filter is set by position through the enum, while the length is
                 // set by its data value.
                 c.OverhangFilter->setCurrentIndex(FiveEnd);
                 length(c, 8);
             },
             "AbsI|AscI|BstENI|CciNI|EcoNI|MauBI|MreI|MteI|NotI|PalAI|PflFI|PspXI|PsyI|SgrAI|SgrDI|SgsI|Tth111I|XagI"},
            {"3' ends, 4 bases, 3 cuts or more",
             [&](EnzymeChooser& c) {
                 c.OverhangFilter->setCurrentIndex(ThreeEnd);
                 length(c, 4);
                 // Three filters together: only enzymes that pass all three are expected.
                 c.CutFilter->setCurrentIndex(ThreeOrMore);
             },
             "AspLEI|BstHHI|BstKTI|CfoI|FaeI|HhaI|Hin1II|Hsp92II|MnlI|NlaIII|SetI|TaiI"},
            {"blunt, 6 bases, no cut",
             [&](EnzymeChooser& c) {
                 c.OverhangFilter->setCurrentIndex(BluntEnd);
                 length(c, 6);
                 c.CutFilter->setCurrentIndex(NoCut);
             },
             "AcvI|AfeI|AjiI|Aor51HI|BalI|BbrPI|BmgBI|BstSNI|BtrI|Eco105I|Eco147I|Eco47III|Eco72I|HpaI|KspAI|MlsI|"
             "MluNI|Mox20I|MscI|Msp20I|PceI|PmaCI|PmlI|PspCI|PvuII|SnaBI|SseBI|StuI|ZraI"},
            {"blunt, once",
             [&](EnzymeChooser& c) {
                 c.OverhangFilter->setCurrentIndex(BluntEnd);
                 c.CutFilter->setCurrentIndex(OneCut);
             },
             "AanI|Acc16I|BsaAI|BsaBI|Bse8I|BseJI|Bsp68I|BssNAI|Bst1107I|BstBAI|BstZ17I|BtuMI|Ecl136II|Eco32I|"
             "Eco53kI|EcoICRI|EcoRV|FspI|NruI|NsbI|Ppu21I|PsiI|RruI|SmaI"},
            {"5' ends, once, supplier",
             [&](EnzymeChooser& c) {
                 c.OverhangFilter->setCurrentIndex(FiveEnd);
                 c.CutFilter->setCurrentIndex(OneCut);
                 supplier(c, 'N');
             },
             "Acc65I|AflII|AflIII|ApaLI|BfuAI|BseYI|BspDI|BspEI|BspMI|BspQI|BssHII|BstEII|ClaI|EcoRI|HindIII|MluI|"
             "NcoI|PflFI|SalI|SapI|StyI|TspMI|Tth111I|XbaI|XmaI"},
            {"twice, supplier",
             [&](EnzymeChooser& c) {
                 c.CutFilter->setCurrentIndex(TwoCuts);
                 supplier(c, 'N');
             },
             "AccI|AseI|BaeGI|BaeI|BamHI|BciVI|BmrI|BmtI|BsaI|BseRI|BsmI|BssSI|BstBI|BtgI|BtgZI|EarI|HincII|KasI|"
             "NaeI|NarI|NgoMIV|NheI|PluTI|PstI|ScaI|SfoI|SgrAI"},
            {"once or twice, 5' ends, 8 bases or more",
             [&](EnzymeChooser& c) {
                 // OneOrTwo combined with the 5' and 8-base filters narrows the 5'-end, 8-base
                 // list of the third case down to four names.
                 c.CutFilter->setCurrentIndex(OneOrTwo);
                 c.OverhangFilter->setCurrentIndex(FiveEnd);
                 length(c, 8);
             },
             "PflFI|PsyI|SgrAI|Tth111I"},
        };
        // Every combo goes back to index 0, which is the "any" item (AnyEnd and AnyCuts are 0),
        // and the name filter is cleared. Each case therefore starts from no filter at all, and
        // one case's settings cannot leak into the next.
        for (const Case& c : cases) {
            chooser.NameFilter->clear();
            for (QComboBox* box : {chooser.SupplierFilter, chooser.LengthFilter, chooser.OverhangFilter, chooser.CutFilter})
                box->setCurrentIndex(0);
            c.set(chooser);
            QStringList shown = ShownNames(chooser);
            // Sorted so the comparison ignores the proxy's row order; expected is already in name
            // order.
            shown.sort();
            // c.what names the failing case in the test log.
            QVERIFY2(shown.join(QLatin1Char('|')) == c.expected, c.what);
        }

        // The set of single cutters is the same list, and ticking it all
        // hands out exactly those enzymes.
        QVERIFY(chooser.ShowSet(QStringLiteral("Cut once in this sequence")));
        // Clears the cut and overhang filters that the last case left set, before the
        // single-cutter set is read.
        chooser.CutFilter->setCurrentIndex(0);
        chooser.OverhangFilter->setCurrentIndex(0);
        const QStringList once = ShownNames(chooser);
        const std::vector<CutEnzyme> all = basepad::AllEnzymes();
        for (const QString& name : once) {
            const CutEnzyme* e = basepad::FindByName(all, name.toStdString());
            QVERIFY(e);
            // FindCuts is given a span holding just this enzyme; its first and only entry is that
            // enzyme's cut list, which must hold exactly one cut.
            QCOMPARE(basepad::FindCuts(pbad30_, {e, 1}, true)[0].size(), std::size_t{1});
        }
        // Passes when NdeI is among the single cutters or when there are more than 20 of them.
        QVERIFY(once.contains(QStringLiteral("NdeI")) || once.size() > 20);
        // Ticks every shown row. The chosen count must equal the shown count, and OK must be
        // enabled once something is ticked.
        chooser.CheckShown->click();
        QCOMPARE(chooser.ChosenEnzymes().size(), std::size_t(once.size()));
        QVERIFY(chooser.OKButton->isEnabled());

        // Isoschizomers stand together in a set's order.
        QVERIFY(chooser.ShowSet(QStringLiteral("All")));
        // Uses Model, not Filter, so the whole set's order is checked and not just a filtered
        // view.
        const auto* model = chooser.Model;
        // For each row with a non-empty isoschizomer group, the row above must be the enzyme the
        // group is named after or a member of the same group. For example, a row in group "EcoRI"
        // needs EcoRI itself or another "EcoRI" member just above it.
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString group = model->index(r, EnzymeChooserModel::Isoschizomers).data().toString();
            if (group.isEmpty()) continue;
            const QString above = model->index(r - 1, EnzymeChooserModel::Name).data().toString();
            const QString aboveGroup = model->index(r - 1, EnzymeChooserModel::Isoschizomers).data().toString();
            QVERIFY2(above == group || aboveGroup == group, qPrintable(group));
        }
    }

    // The braced block writes through one store and destroys it; a second store on the same file
    // must then read everything back.
    void customEnzymesAndSetsAreKept() {
        ScriptedPrompts prompts;
        const QString path = SettingsPath("custom.ini");
        {
            QSettingsEnzymeStore store(path);
            EnzymeChooser chooser(pbad30_, true, nullptr, &store);
            // The core's reasons, word for word.
            for (const auto& [name, site, cuts] : std::vector<std::array<const char*, 3>>{
                     {"Bad", "GAXTC", "1/5"}, {"Bad", "", "1/5"}, {"Bad", "GAATTC", "1/500"}, {"", "GAATTC", "1/5"}})
                QCOMPARE(chooser.AddCustomEnzyme(name, site, cuts),
                         QString::fromStdString(basepad::MakeCustomEnzyme(name, site, cuts).error));
            // A name that a built-in enzyme already has is refused.
            QVERIFY(chooser.AddCustomEnzyme("EcoRI", "GAATTC", "1/5").contains("already"));
            // An empty string means the enzyme was accepted. The lower-case site is accepted too.
            QCOMPARE(chooser.AddCustomEnzyme("MyCut", "ggtctc", "7/11"), QString());
            // Through the dialog: a refused enzyme keeps the dialog open with the reason.
            prompts.onDialog = [&](QDialog* dialog) {
                dialog->findChild<QLineEdit*>("NameEdit")->setText("Two");
                dialog->findChild<QLineEdit*>("SiteEdit")->setText("GCNNGC");
                dialog->findChild<QLineEdit*>("CutsEdit")->setText("1/5/");
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                const QString reason = dialog->findChild<QLabel*>("Error")->text();
                if (reason != QString::fromStdString(basepad::MakeCustomEnzyme("Two", "GCNNGC", "1/5/").error))
                    return int(QDialog::Rejected);
                dialog->findChild<QLineEdit*>("CutsEdit")->setText("3/3");
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                return dialog->result();
            };
            chooser.NewEnzymeClick();
            chooser.WaitForCounts();
            QVERIFY(chooser.ShowSet(QStringLiteral("Custom enzymes")));
            // Custom enzymes are shown with " *" after their name, while Choose below takes the
            // plain name.
            QCOMPARE(ShownNames(chooser), (QStringList{"MyCut *", "Two *"}));
            chooser.Choose({"MyCut", "Two"});
            QVERIFY(chooser.ShowSet(QStringLiteral("Commercial")));
            // Ticks the first commercial row as well, so Golden holds the two custom enzymes plus
            // one more, which is the size of 3 checked after reload.
            chooser.Model->SetChecked(0, true);
            // An empty string means the set was saved.
            QCOMPARE(chooser.SaveChecksAsSet(QStringLiteral("Golden")), QString());
        }
        // The first chooser and store are gone by now, so everything from here on comes from the
        // file alone.
        QSettingsEnzymeStore again(path);
        EnzymeChooser chooser(pbad30_, false, nullptr, &again);
        // The file written above loads without any message.
        QVERIFY(prompts.messages.isEmpty());
        // User sets are offered with the "Set: " prefix.
        QVERIFY(chooser.ShowSet(QStringLiteral("Set: Golden")));
        QStringList golden = ShownNames(chooser);
        QVERIFY(golden.contains("MyCut *"));
        QVERIFY(golden.contains("Two *"));
        QCOMPARE(golden.size(), 3);
        chooser.Choose({"MyCut"});
        const auto chosen = chooser.ChosenEnzymes();
        QCOMPARE(chosen.size(), std::size_t{1});
        // Equals an enzyme built from the upper-case site, although "ggtctc" was typed at the add.
        QCOMPARE(chosen[0], basepad::MakeCustomEnzyme("MyCut", "GGTCTC", "7/11").enzyme);

        // Deleting the set and an enzyme asks first, and sticks.
        prompts.answers = {QMessageBox::Yes, QMessageBox::Yes};
        QVERIFY(chooser.DeleteButton->isEnabled());
        // With "Set: Golden" current, Delete removes the set itself.
        chooser.DeleteSelected();
        QCOMPARE(chooser.SetBox->findText("Set: Golden"), -1);
        QVERIFY(chooser.ShowSet(QStringLiteral("Custom enzymes")));
        // Row 0 of the custom set is MyCut, so after the delete only Two remains.
        chooser.Table->selectRow(0);
        QVERIFY(chooser.DeleteButton->isEnabled());
        chooser.DeleteSelected();
        QCOMPARE(ShownNames(chooser), QStringList{"Two *"});
        // Reads the store's text with the core loader, which shows that both deletions were
        // written to the settings and not just to the window.
        const auto kept = basepad::LoadEnzymeSettings(again.Text().toStdString());
        QCOMPARE(kept.settings.custom.size(), std::size_t{1});
        QVERIFY(kept.settings.sets.empty());
    }

    // Import set...: a set file's known enzymes become a user set, shown and
    // ticked; the unknown names are told in one message; nothing known, no set.
    void importedSetFileKeepsTheKnownNames() {
        ScriptedPrompts prompts;
        const QString path = SettingsPath("import.ini");
        const QString file = dir_.filePath("golden gate.txt");
        QVERIFY(WriteBytes(file, "# for the assembly\nBsaI\nFooI\n\nBsmBI\r\nEcoRI\nBsaI\nNotAnEnzyme\n"));
        const QString unknownOnly = dir_.filePath("typos.txt");
        QVERIFY(WriteBytes(unknownOnly, "EcoRJ\n"));
        {
            QSettingsEnzymeStore store(path);
            EnzymeChooser chooser(pbad30_, false, nullptr, &store);
            // The next file dialog is answered with this path.
            prompts.paths = {file};
            chooser.ImportSet->click();
            QCOMPARE(prompts.messages.size(), 1);
            const QString message = prompts.messages[0].text;
            QVERIFY(message.startsWith("2 names of golden gate.txt are not enzymes"));
            QVERIFY(message.contains("line 3: unknown enzyme 'FooI'"));
            QVERIFY(message.contains("line 8: unknown enzyme 'NotAnEnzyme'"));
            // The new set is named after the file's base name, without ".txt".
            QCOMPARE(chooser.SetBox->currentText(), QStringLiteral("Set: golden gate"));
            QStringList shown = ShownNames(chooser);
            shown.sort();
            QCOMPARE(shown, (QStringList{"BsaI", "BsmBI", "EcoRI"}));
            QStringList chosen;
            // Imported enzymes come already ticked, so the chosen names must equal the shown ones.
            for (const CutEnzyme& e : chooser.ChosenEnzymes()) chosen << QString::fromStdString(e.name);
            chosen.sort();
            QCOMPARE(chosen, shown);

            prompts.messages.clear();
            // The set count is taken before the failed import, to prove that no set was added.
            const int sets = chooser.SetBox->count();
            prompts.paths = {unknownOnly};
            chooser.ImportSet->click();
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text,
                     QStringLiteral("typos.txt names no known enzyme; nothing was imported:\nline 1: unknown enzyme 'EcoRJ'"));
            QCOMPARE(chooser.SetBox->count(), sets);
            // Calling ImportSetFile directly returns the error text for a file that cannot be
            // read.
            QCOMPARE(chooser.ImportSetFile(dir_.filePath("missing.txt")), QStringLiteral("Cannot read missing.txt."));
            chooser.ImportSet->click();  // cancelled: nothing
            QCOMPARE(prompts.messages.size(), 1);
        }
        QSettingsEnzymeStore again(path);
        EnzymeChooser chooser(pbad30_, false, nullptr, &again);
        QVERIFY(chooser.ShowSet(QStringLiteral("Set: golden gate")));
        QCOMPARE(ShownNames(chooser).size(), 3);
    }

    void damagedSettingsAreReportedOnceAndKept() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("damaged.ini"));
        basepad::EnzymeSettings good;
        // One valid custom enzyme, saved through the core's own writer.
        good.custom.push_back(basepad::MakeCustomEnzyme("Mine", "GATC", "0/4").enzyme);
        // Two lines that are not settings, appended after the valid text; one of them holds
        // control bytes.
        const QString garbage = QStringLiteral("this line is no enzyme\n\x01\x02 nor this\n");
        // SetText puts the text straight into the store, as though the file had been damaged on
        // disk.
        store.SetText(QString::fromStdString(basepad::SaveEnzymeSettings(good)) + garbage);
        {
            EnzymeChooser chooser(pbad30_, true, nullptr, &store);
            // The damage is reported once when the chooser opens, and the valid enzyme still
            // loads.
            QCOMPARE(prompts.messages.size(), 1);
            QVERIFY(prompts.messages[0].text.contains("could not be read"));
            QVERIFY(chooser.ShowSet(QStringLiteral("Custom enzymes")));
            QCOMPARE(ShownNames(chooser), QStringList{"Mine *"});
            // Adding an enzyme makes the settings be written back.
            QCOMPARE(chooser.AddCustomEnzyme("More", "GGCC", "2/2"), QString());
        }
        // A second chooser on the same store adds no message, although the unread lines are still
        // in the text.
        EnzymeChooser second(pbad30_, true, nullptr, &store);
        QCOMPARE(prompts.messages.size(), 1);
        const auto reloaded = basepad::LoadEnzymeSettings(store.Text().toStdString());
        QCOMPARE(reloaded.settings.custom.size(), std::size_t{2});
        // Both unread lines survive the rewrite, kept apart from the two enzymes.
        QCOMPARE(reloaded.settings.unread.size(), std::size_t{2});
        QVERIFY(store.Text().contains("this line is no enzyme"));
    }

    void countingRunsAsideAndStops() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("long.ini"));
        std::string longer;
        while (longer.size() < 24'000'000) longer += pbad30_;
        {
            EnzymeChooser chooser(longer, false, nullptr, &store);
            // Counting is already under way once the constructor returns; it runs off the GUI
            // thread.
            QVERIFY(chooser.Counting());
            // The window answers meanwhile.
            chooser.NameFilter->setText(QStringLiteral("Bsa"));
            // Name filtering works while the worker is still counting.
            QVERIFY(chooser.Filter->rowCount() > 0);
            chooser.StopCounting();
            // Allows up to a minute for the worker to notice the stop.
            QTRY_VERIFY_WITH_TIMEOUT(!chooser.Counting(), 60000);
            QTRY_VERIFY(chooser.Status->text().contains(QStringLiteral("stopped")));
            // "..." stands in the InSequence column while no counts are known.
            QCOMPARE(chooser.Model->index(0, EnzymeChooserModel::InSequence).data().toString(), QStringLiteral("..."));
        }
        // Closed while counting: the worker is stopped and joined.
        EnzymeChooser closing(longer, true, nullptr, &store);
        QVERIFY(closing.Counting());
        // reject() stops and joins the worker before it returns, so Counting() is false
        // immediately, with no waiting.
        closing.reject();
        QVERIFY(!closing.Counting());
    }

    // A count that throws is a failure: said once, never "stopped", no counts.
    void aFailedCountIsShownAsAFailure_data() {
        QTest::addColumn<bool>("outOfMemory");
        QTest::addColumn<QString>("message");
        QTest::newRow("out of memory") << true << "Not enough memory to count the cuts.";
        QTest::newRow("any other failure") << false << "the table is gone";
    }
    void aFailedCountIsShownAsAFailure() {
        QFETCH(bool, outOfMemory);
        QFETCH(QString, message);
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("failing.ini"));
        // An injected counter that runs in the background and throws on every call. The generic
        // lambda accepts whatever arguments the chooser passes.
        const CutCounting failing{JobPlace::Background,
                                  [outOfMemory](auto&&...) -> std::optional<std::vector<std::size_t>> {
                                      // bad_alloc gets the fixed out-of-memory message; any other
                                      // exception's what() text is shown as it stands.
                                      if (outOfMemory) throw std::bad_alloc();
                                      throw std::runtime_error("the table is gone");
                                  }};
        EnzymeChooser chooser(pbad30_, true, nullptr, &store, failing);
        QTRY_VERIFY(!chooser.Counting());
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages[0].text, message);
        QCOMPARE(chooser.Status->text(), QStringLiteral("Counting failed: the cuts in the sequence are not shown."));
        QCOMPARE(chooser.Model->index(0, EnzymeChooserModel::InSequence).data().toString(), QStringLiteral("..."));
    }

    // A chooser deleted while it counts waits for its worker first.
    void deletedWhileCounting() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("deleted.ini"));
        // Shared so the flag outlives both the chooser and any copy of the lambda that the worker
        // holds.
        auto returned = std::make_shared<std::atomic<bool>>(false);
        const CutCounting slow{JobPlace::Background,
                               [returned](std::string_view, std::span<const CutEnzyme> enzymes, bool, std::size_t,
                                          const std::atomic<bool>& stop,
                                          const std::function<void(std::size_t, std::size_t)>& progress)
                                   -> std::optional<std::vector<std::size_t>> {
                                   // Runs until the stop flag is set, reporting progress every
                                   // millisecond. The total is always done + 1, so the counter
                                   // never reports that it is complete.
                                   for (std::size_t done = 1; !stop; ++done) {
                                       progress(done, done + 1);
                                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                   }
                                   *returned = true;
                                   // After the stop it still returns a full result, one count per
                                   // enzyme. The checks below show that this late result produces
                                   // no message.
                                   return std::vector<std::size_t>(enzymes.size(), 1);
                               }};
        // QPointer lets the test delete the chooser while keeping a guarded handle to it.
        QPointer<EnzymeChooser> chooser = new EnzymeChooser(pbad30_, true, nullptr, &store, slow);
        // The Stop button appears once the first progress report reaches the window.
        QTRY_VERIFY(!chooser->StopButton->isHidden());  // progress has come
        QVERIFY(chooser->Counting());
        delete chooser;
        // The flag is already true right after delete, so the destructor waited until the counter
        // returned.
        QVERIFY(returned->load());
        // Lets any queued events from the worker run, so a late message would be caught.
        QTest::qWait(20);
        QVERIFY(prompts.messages.isEmpty());
    }

    // The counts a user picks "non-cutters" by agree with the digest: the
    // classic table's written-strand enzymes count both strands here
    // (pBAD30: BsaM I 2, Alw I 14, Fok I 11, not 0, 9, 7).
    void classicCountsAgreeWithTheDigest() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("counts.ini"));
        EnzymeChooser chooser(pbad30_, true, nullptr, &store);
        chooser.WaitForCounts();
        QVERIFY(chooser.ShowSet(QStringLiteral("Classic")));
        const std::vector<CutEnzyme> classic = basepad::ClassicEnzymes();
        // digestCuts is indexed with positions in classic below, so this relies on OnBothStrands
        // keeping classic's order and length.
        const auto digestCuts = basepad::FindCuts(pbad30_, basepad::OnBothStrands(classic), true);
        const QStringList shown = ShownNames(chooser);
        for (const auto& [name, cuts] : {std::pair{"BsaM I", 2}, std::pair{"Alw I", 14}, std::pair{"Fok I", 11}}) {
            // Classic names contain a space, such as "BsaM I".
            const int row = int(shown.indexOf(QLatin1String(name)));
            QVERIFY2(row >= 0, name);
            // Filter row numbers line up with shown, because both walk the same proxy.
            QCOMPARE(chooser.Filter->index(row, EnzymeChooserModel::InSequence).data().toString(), QString::number(cuts));
            const auto index = std::size_t(basepad::FindByName(classic, name) - classic.data());
            QCOMPARE(digestCuts[index].size(), std::size_t(cuts));
        }
        chooser.CutFilter->setCurrentIndex(1);  // no cut
        QVERIFY(!ShownNames(chooser).contains(QStringLiteral("BsaM I")));
    }

    // Space ticks and unticks the current row whatever column it is on;
    // suppliers read by name, REBASE's codes in the tooltip.
    void spaceTicksAndSuppliersByName() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("space.ini"));
        EnzymeChooser chooser(pbad30_, true, nullptr, &store);
        chooser.WaitForCounts();
        QVERIFY(chooser.ShowSet(QStringLiteral("Commercial")));
        chooser.NameFilter->setText(QStringLiteral("EcoRI"));
        const int row = int(ShownNames(chooser).indexOf(QStringLiteral("EcoRI")));
        QVERIFY(row >= 0);
        // The current cell is in the Site column, to show that Space ticks the row even when the
        // cursor is away from the tick column.
        chooser.Table->setCurrentIndex(chooser.Filter->index(row, EnzymeChooserModel::Site));
        // The first Space ticks EcoRI, giving one chosen enzyme; the second unticks it, giving
        // none.
        for (const bool ticked : {true, false}) {
            QTest::keyClick(chooser.Table, Qt::Key_Space);
            QCOMPARE(chooser.ChosenEnzymes().size(), std::size_t(ticked ? 1 : 0));
        }
        const QModelIndex suppliers = chooser.Filter->index(row, EnzymeChooserModel::Suppliers);
        const std::string codes = Data("EcoRI").suppliers;
        QVERIFY(codes.find('N') != std::string::npos);
        const auto& all = basepad::Suppliers();
        const auto neb = std::find_if(all.begin(), all.end(), [](const basepad::Supplier& s) { return s.code == 'N'; });
        QVERIFY(suppliers.data().toString().contains(QString::fromStdString(neb->name)));
        // The tooltip carries EcoRI's raw supplier codes after a fixed prefix.
        QCOMPARE(suppliers.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("REBASE supplier codes: ") + QString::fromStdString(codes));
        // The supplier filter still goes by the code.
        chooser.SupplierFilter->setCurrentIndex(chooser.SupplierFilter->findData(int('N')));
        QVERIFY(ShownNames(chooser).contains(QStringLiteral("EcoRI")));
    }

    // The set and the ticks of the last accepted choice come back next time.
    void theLastChoiceComesBack() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("choice.ini"));
        // ChooseEnzymes uses the installed global store. Each use is undone with nullptr before
        // the test's store goes out of scope.
        InstallEnzymeStore(&store);
        // The first chooser picks Commercial, ticks two enzymes and accepts, so the choice is
        // recorded.
        prompts.onDialog = [](QDialog* dialog) {
            auto* chooser = qobject_cast<EnzymeChooser*>(dialog);
            if (!chooser) return int(QDialog::Rejected);
            chooser->ShowSet(QStringLiteral("Commercial"));
            chooser->Choose({"EcoRI", "BamHI"});
            return int(QDialog::Accepted);
        };
        QVERIFY(ChooseEnzymes(nullptr, pbad30_, true));
        QString set;
        QStringList ticked;
        // The second chooser only records which set and ticks it opened with, then rejects.
        prompts.onDialog = [&](QDialog* dialog) {
            auto* chooser = qobject_cast<EnzymeChooser*>(dialog);
            if (!chooser) return int(QDialog::Rejected);
            set = chooser->SetBox->currentText();
            for (const CutEnzyme& e : chooser->ChosenEnzymes()) ticked << QString::fromStdString(e.name);
            return int(QDialog::Rejected);
        };
        QVERIFY(!ChooseEnzymes(nullptr, pbad30_, true));
        InstallEnzymeStore(nullptr);
        QCOMPARE(set, QStringLiteral("Commercial"));
        // The ticks come back in the chooser's order, not in the order they were passed to Choose.
        QCOMPARE(ticked, (QStringList{"BamHI", "EcoRI"}));
        // A fresh settings file starts with the classic table.
        QSettingsEnzymeStore fresh(SettingsPath("fresh.ini"));
        InstallEnzymeStore(&fresh);
        ticked.clear();
        QVERIFY(!ChooseEnzymes(nullptr, pbad30_, true));
        InstallEnzymeStore(nullptr);
        QCOMPARE(set, QStringLiteral("Classic"));
        QVERIFY(ticked.isEmpty());
    }

    void digestTakesEnzymesOfAnySet() {
        ScriptedPrompts prompts;
        StubHost host;
        QSettingsEnzymeStore store(SettingsPath("digest.ini"));
        InstallEnzymeStore(&store);
        // CreateSequenceForm is given DNA, so the form is a DnaWindow.
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBAD30.gb")));
        // Handles two dialogs: the digest dialog's Choose Enzymes button opens the chooser through
        // this same hook, and the chooser's answer then flows back into the digest dialog's
        // result.
        prompts.onDialog = [&](QDialog* dialog) {
            if (auto* chooser = qobject_cast<EnzymeChooser*>(dialog)) {
                chooser->WaitForCounts();
                chooser->ShowSet(QStringLiteral("Commercial"));
                chooser->Choose({"BsaI", "NdeI"});
                return int(QDialog::Accepted);
            }
            if (auto* digest = qobject_cast<DigestDialog*>(dialog)) {
                digest->ChooseEnzymes->click();
                return digest->result();
            }
            return int(QDialog::Rejected);
        };
        form->DigestItem->trigger();
        InstallEnzymeStore(nullptr);
        DigestWindow* digest = nullptr;
        // Keeps the last DigestWindow that the host opened.
        for (const auto& w : host.windows)
            if (auto* d = qobject_cast<DigestWindow*>(w.data())) digest = d;
        QVERIFY(digest);
        const std::vector<CutEnzyme> enzymes{Data("BsaI"), Data("NdeI")};
        // The expected fragments come from the core, using the same two enzymes and the same cut
        // search.
        const auto fragments = basepad::DigestCuts(std::int64_t(pbad30_.size()), enzymes,
                                                   basepad::FindCuts(pbad30_, enzymes, true), true);
        QVERIFY(fragments.size() >= 2);
        QCOMPARE(digest->Fragments->rowCount(), int(fragments.size()));
        QStringList shown, expected;
        for (int r = 0; r < digest->Fragments->rowCount(); ++r)
            shown << digest->Fragments->index(r, FragmentModel::Length).data().toString() + " " +
                         digest->Fragments->index(r, FragmentModel::From).data().toString();
        for (const auto& f : fragments) expected << QString::number(f.length) + " " + QString::number(f.from);
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        QCOMPARE(digest->Gel->Lanes().size(), 3u);
        // The third lane's label joins the two enzymes' names.
        QCOMPARE(digest->LaneBox->itemText(2), QStringLiteral("BsaI + NdeI"));
    }

    void mapWindowListsTheChosenEnzymesCuts() {
        ScriptedPrompts prompts;
        StubHost host;
        QSettingsEnzymeStore store(SettingsPath("map.ini"));
        InstallEnzymeStore(&store);
        RestrictionMapWindow map;
        // Passes the same true flag that FindCuts is given for the expected rows.
        map.SetSequence(pbad30_, true);
        prompts.onDialog = [&](QDialog* dialog) {
            auto* chooser = qobject_cast<EnzymeChooser*>(dialog);
            if (!chooser) return int(QDialog::Rejected);
            chooser->ShowSet(QStringLiteral("All"));
            chooser->Choose({"BaeI", "BsmBI", "EcoRI", "SfiI"});
            return int(QDialog::Accepted);
        };
        map.ChooseEnzymesItem->trigger();
        InstallEnzymeStore(nullptr);
        CutListWindow* list = nullptr;
        for (const auto& w : host.windows)
            if (auto* l = qobject_cast<CutListWindow*>(w.data())) list = l;
        QVERIFY(list);
        std::vector<CutEnzyme> enzymes;
        // Builds the expected enzyme list in AllEnzymes order, and RowsText must match the text
        // written from it exactly.
        for (const CutEnzyme& e : basepad::AllEnzymes())
            if (e.name == "BaeI" || e.name == "BsmBI" || e.name == "EcoRI" || e.name == "SfiI") enzymes.push_back(e);
        std::ostringstream rows;
        basepad::WriteCutRows(rows, enzymes, basepad::FindCuts(pbad30_, enzymes, true));
        QCOMPARE(QString::fromStdString(list->RowsText()), QString::fromStdString(rows.str()));
    }
};

// QTEST_MAIN builds the application and runs every private slot. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(EnzymeChooserTest)
#include "EnzymeChooserTest.moc"
