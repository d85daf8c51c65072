// The Enzymes chooser: sets, filters, the cut counts' worker, the user's own
// enzymes and sets in the settings; the digest and the map window using it.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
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

using basepad::CutEnzyme;

namespace {

std::string Pbad30() {
    auto text = basepad::ReadTextFile(Fixture("pBAD30.gb").toStdString());
    return basepad::UpperCaseSequence(
        basepad::ParseFirstSequenceRecord(std::move(text).value_or(""), basepad::SequenceKind::DNA).sequence);
}

QStringList ShownNames(const EnzymeChooser& chooser) {
    QStringList names;
    for (int r = 0; r < chooser.Filter->rowCount(); ++r)
        names << chooser.Filter->index(r, EnzymeChooserModel::Name).data().toString();
    return names;
}

const CutEnzyme& Data(const char* name) { return *basepad::FindByName(basepad::RebaseEnzymes(), name); }

}  // namespace

class EnzymeChooserTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    std::string pbad30_ = Pbad30();

    QString SettingsPath(const char* name) const { return dir_.filePath(QLatin1String(name)); }

private slots:
    void filtersShowExactlyTheMatchingEnzymes() {
        ScriptedPrompts prompts;
        QSettingsEnzymeStore store(SettingsPath("filters.ini"));
        EnzymeChooser chooser(pbad30_, true, nullptr, &store);
        chooser.WaitForCounts();
        QVERIFY(!chooser.Counting());
        QVERIFY(chooser.ShowSet(QStringLiteral("Commercial")));
        const auto commercial = basepad::CommercialEnzymes();
        const auto counts = basepad::CutCountsOf(basepad::FindCuts(pbad30_, commercial, true));
        QCOMPARE(chooser.Model->rowCount(), int(commercial.size()));

        struct Case {
            const char* what;
            std::function<void(EnzymeChooser&)> set;
            std::function<bool(const CutEnzyme&, std::size_t cuts)> wanted;
        };
        const std::vector<Case> cases{
            {"name", [](EnzymeChooser& c) { c.NameFilter->setText(QStringLiteral("ecor ")); },
             [](const CutEnzyme& e, std::size_t) { return basepad::FoldedName(e.name).find("ECOR") != std::string::npos; }},
            {"supplier", [](EnzymeChooser& c) { c.SupplierFilter->setCurrentIndex(c.SupplierFilter->findData(int('N'))); },
             [](const CutEnzyme& e, std::size_t) { return e.suppliers.find('N') != std::string::npos; }},
            {"site length 8+", [](EnzymeChooser& c) { c.LengthFilter->setCurrentIndex(c.LengthFilter->findData(8)); },
             [](const CutEnzyme& e, std::size_t) { return e.site.size() >= 8; }},
            {"5' ends", [](EnzymeChooser& c) { c.OverhangFilter->setCurrentIndex(1); },
             [](const CutEnzyme& e, std::size_t) { return e.cutsKnown && e.bottomCut > e.topCut; }},
            {"blunt", [](EnzymeChooser& c) { c.OverhangFilter->setCurrentIndex(3); },
             [](const CutEnzyme& e, std::size_t) { return e.cutsKnown && e.bottomCut == e.topCut; }},
            {"cut once", [](EnzymeChooser& c) { c.CutFilter->setCurrentIndex(2); },
             [](const CutEnzyme&, std::size_t n) { return n == 1; }},
            {"blunt and once",
             [](EnzymeChooser& c) {
                 c.OverhangFilter->setCurrentIndex(3);
                 c.CutFilter->setCurrentIndex(2);
             },
             [](const CutEnzyme& e, std::size_t n) { return e.cutsKnown && e.bottomCut == e.topCut && n == 1; }},
        };
        for (const Case& c : cases) {
            chooser.NameFilter->clear();
            for (QComboBox* box : {chooser.SupplierFilter, chooser.LengthFilter, chooser.OverhangFilter, chooser.CutFilter})
                box->setCurrentIndex(0);
            c.set(chooser);
            QStringList expected;
            for (std::size_t i = 0; i < commercial.size(); ++i)
                if (c.wanted(commercial[i], counts[i])) expected << QString::fromStdString(commercial[i].name);
            QStringList shown = ShownNames(chooser);
            shown.sort();
            expected.sort();
            QVERIFY2(!expected.isEmpty(), c.what);
            QVERIFY2(shown == expected, c.what);
        }

        // The set of single cutters is the same list, and ticking it all
        // hands out exactly those enzymes.
        QVERIFY(chooser.ShowSet(QStringLiteral("Cut once in this sequence")));
        chooser.CutFilter->setCurrentIndex(0);
        chooser.OverhangFilter->setCurrentIndex(0);
        const QStringList once = ShownNames(chooser);
        const std::vector<CutEnzyme> all = basepad::AllEnzymes();
        for (const QString& name : once) {
            const CutEnzyme* e = basepad::FindByName(all, name.toStdString());
            QVERIFY(e);
            QCOMPARE(basepad::FindCuts(pbad30_, {e, 1}, true)[0].size(), std::size_t{1});
        }
        QVERIFY(once.contains(QStringLiteral("NdeI")) || once.size() > 20);
        chooser.CheckShown->click();
        QCOMPARE(chooser.ChosenEnzymes().size(), std::size_t(once.size()));
        QVERIFY(chooser.OKButton->isEnabled());

        // Isoschizomers stand together in a set's order.
        QVERIFY(chooser.ShowSet(QStringLiteral("All")));
        const auto* model = chooser.Model;
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString group = model->index(r, EnzymeChooserModel::Isoschizomers).data().toString();
            if (group.isEmpty()) continue;
            const QString above = model->index(r - 1, EnzymeChooserModel::Name).data().toString();
            const QString aboveGroup = model->index(r - 1, EnzymeChooserModel::Isoschizomers).data().toString();
            QVERIFY2(above == group || aboveGroup == group, qPrintable(group));
        }
    }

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
            QVERIFY(chooser.AddCustomEnzyme("EcoRI", "GAATTC", "1/5").contains("already"));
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
            QCOMPARE(ShownNames(chooser), (QStringList{"MyCut *", "Two *"}));
            chooser.Choose({"MyCut", "Two"});
            QVERIFY(chooser.ShowSet(QStringLiteral("Commercial")));
            chooser.Model->SetChecked(0, true);
            QCOMPARE(chooser.SaveChecksAsSet(QStringLiteral("Golden")), QString());
        }
        QSettingsEnzymeStore again(path);
        EnzymeChooser chooser(pbad30_, false, nullptr, &again);
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(chooser.ShowSet(QStringLiteral("Set: Golden")));
        QStringList golden = ShownNames(chooser);
        QVERIFY(golden.contains("MyCut *"));
        QVERIFY(golden.contains("Two *"));
        QCOMPARE(golden.size(), 3);
        chooser.Choose({"MyCut"});
        const auto chosen = chooser.ChosenEnzymes();
        QCOMPARE(chosen.size(), std::size_t{1});
        QCOMPARE(chosen[0], basepad::MakeCustomEnzyme("MyCut", "GGTCTC", "7/11").enzyme);

        // Deleting the set and an enzyme asks first, and sticks.
        prompts.answers = {QMessageBox::Yes, QMessageBox::Yes};
        QVERIFY(chooser.DeleteButton->isEnabled());
        chooser.DeleteSelected();
        QCOMPARE(chooser.SetBox->findText("Set: Golden"), -1);
        QVERIFY(chooser.ShowSet(QStringLiteral("Custom enzymes")));
        chooser.Table->selectRow(0);
        QVERIFY(chooser.DeleteButton->isEnabled());
        chooser.DeleteSelected();
        QCOMPARE(ShownNames(chooser), QStringList{"Two *"});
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
            prompts.paths = {file};
            chooser.ImportSet->click();
            QCOMPARE(prompts.messages.size(), 1);
            const QString message = prompts.messages[0].text;
            QVERIFY(message.startsWith("2 names of golden gate.txt are not enzymes"));
            QVERIFY(message.contains("line 3: unknown enzyme 'FooI'"));
            QVERIFY(message.contains("line 8: unknown enzyme 'NotAnEnzyme'"));
            QCOMPARE(chooser.SetBox->currentText(), QStringLiteral("Set: golden gate"));
            QStringList shown = ShownNames(chooser);
            shown.sort();
            QCOMPARE(shown, (QStringList{"BsaI", "BsmBI", "EcoRI"}));
            QStringList chosen;
            for (const CutEnzyme& e : chooser.ChosenEnzymes()) chosen << QString::fromStdString(e.name);
            chosen.sort();
            QCOMPARE(chosen, shown);

            prompts.messages.clear();
            const int sets = chooser.SetBox->count();
            prompts.paths = {unknownOnly};
            chooser.ImportSet->click();
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(prompts.messages[0].text,
                     QStringLiteral("typos.txt names no known enzyme; nothing was imported:\nline 1: unknown enzyme 'EcoRJ'"));
            QCOMPARE(chooser.SetBox->count(), sets);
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
        good.custom.push_back(basepad::MakeCustomEnzyme("Mine", "GATC", "0/4").enzyme);
        const QString garbage = QStringLiteral("this line is no enzyme\n\x01\x02 nor this\n");
        store.SetText(QString::fromStdString(basepad::SaveEnzymeSettings(good)) + garbage);
        {
            EnzymeChooser chooser(pbad30_, true, nullptr, &store);
            QCOMPARE(prompts.messages.size(), 1);
            QVERIFY(prompts.messages[0].text.contains("could not be read"));
            QVERIFY(chooser.ShowSet(QStringLiteral("Custom enzymes")));
            QCOMPARE(ShownNames(chooser), QStringList{"Mine *"});
            QCOMPARE(chooser.AddCustomEnzyme("More", "GGCC", "2/2"), QString());
        }
        EnzymeChooser second(pbad30_, true, nullptr, &store);
        QCOMPARE(prompts.messages.size(), 1);
        const auto reloaded = basepad::LoadEnzymeSettings(store.Text().toStdString());
        QCOMPARE(reloaded.settings.custom.size(), std::size_t{2});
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
            QVERIFY(chooser.Counting());
            // The window answers meanwhile.
            chooser.NameFilter->setText(QStringLiteral("Bsa"));
            QVERIFY(chooser.Filter->rowCount() > 0);
            chooser.StopCounting();
            QTRY_VERIFY_WITH_TIMEOUT(!chooser.Counting(), 60000);
            QTRY_VERIFY(chooser.Status->text().contains(QStringLiteral("stopped")));
            QCOMPARE(chooser.Model->index(0, EnzymeChooserModel::InSequence).data().toString(), QStringLiteral("..."));
        }
        // Closed while counting: the worker is stopped and joined.
        EnzymeChooser closing(longer, true, nullptr, &store);
        QVERIFY(closing.Counting());
        closing.reject();
        QVERIFY(!closing.Counting());
    }

    void digestTakesEnzymesOfAnySet() {
        ScriptedPrompts prompts;
        StubHost host;
        QSettingsEnzymeStore store(SettingsPath("digest.ini"));
        InstallEnzymeStore(&store);
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBAD30.gb")));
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
        form->Digest1->trigger();
        InstallEnzymeStore(nullptr);
        DigestWindow* digest = nullptr;
        for (const auto& w : host.windows)
            if (auto* d = qobject_cast<DigestWindow*>(w.data())) digest = d;
        QVERIFY(digest);
        const std::vector<CutEnzyme> enzymes{Data("BsaI"), Data("NdeI")};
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
        QCOMPARE(digest->LaneBox->itemText(2), QStringLiteral("BsaI + NdeI"));
    }

    void mapWindowListsTheChosenEnzymesCuts() {
        ScriptedPrompts prompts;
        StubHost host;
        QSettingsEnzymeStore store(SettingsPath("map.ini"));
        InstallEnzymeStore(&store);
        RestrictionMapWindow map;
        map.SetSequence(pbad30_, true);
        prompts.onDialog = [&](QDialog* dialog) {
            auto* chooser = qobject_cast<EnzymeChooser*>(dialog);
            if (!chooser) return int(QDialog::Rejected);
            chooser->ShowSet(QStringLiteral("All"));
            chooser->Choose({"BaeI", "BsmBI", "EcoRI", "SfiI"});
            return int(QDialog::Accepted);
        };
        map.ChooseEnzymes1->trigger();
        InstallEnzymeStore(nullptr);
        CutListWindow* list = nullptr;
        for (const auto& w : host.windows)
            if (auto* l = qobject_cast<CutListWindow*>(w.data())) list = l;
        QVERIFY(list);
        std::vector<CutEnzyme> enzymes;
        for (const CutEnzyme& e : basepad::AllEnzymes())
            if (e.name == "BaeI" || e.name == "BsmBI" || e.name == "EcoRI" || e.name == "SfiI") enzymes.push_back(e);
        std::ostringstream rows;
        basepad::WriteCutRows(rows, enzymes, basepad::FindCuts(pbad30_, enzymes, true));
        QCOMPARE(QString::fromStdString(list->RowsText()), QString::fromStdString(rows.str()));
    }
};

QTEST_MAIN(EnzymeChooserTest)
#include "EnzymeChooserTest.moc"
