// A GenBank file's features in the DNA window: the pane lists them, edits
// move them, undo restores them, Save writes GenBank back to the file and
// results of the window carry them.
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QComboBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "documents/ui/DnaWindow.h"
#include "documents/ui/FeatureDialog.h"
#include "documents/ui/FeaturePane.h"
#include "documents/GenBank.h"
#include "documents/SequenceDocument.h"
#include "graphicmap/MapModel.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// The row of the pane showing the feature of that key and name, -1 if none.
int RowOf(const FeatureTableModel& model, const QString& key, const QString& name) {
    for (int row = 0; row < model.rowCount(); ++row)
        if (model.index(row, FeatureTableModel::KeyColumn).data().toString() == key &&
            model.index(row, FeatureTableModel::NameColumn).data().toString() == name)
            return row;
    return -1;
}

// The file-order index of the feature of that key and name.
std::size_t FeatureIndex(const basepad::SequenceDocument& document, const std::string& key, const std::string& name) {
    const basepad::FeatureTable& table = document.Features();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table.At(i).key == key && table.At(i).Name() == name) return i;
    return table.size();
}

QString LocationAt(const FeatureTableModel& model, int row) {
    return model.index(row, FeatureTableModel::LocationColumn).data().toString();
}

}  // namespace

class FeatureWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    // A feature carrying megabytes of /note is listed and drawn with the
    // note's start only (laying it out whole froze the window), and Save
    // still writes all of it.
    void aLongNoteIsShownCutAndSavedWhole() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.gb"));
        std::string note;
        for (int i = 0; note.size() < 2'000'000; ++i) note += "word" + std::to_string(i) + " ";
        std::string text = "LOCUS       long                     120 bp    DNA     linear   SYN 01-JAN-2000\n"
                           "FEATURES             Location/Qualifiers\n"
                           "     misc_feature    10..90\n"
                           "                     /note=\"" + note.substr(0, 50) + "\n";
        for (std::size_t at = 50; at < note.size(); at += 58) text += std::string(21, ' ') + note.substr(at, 58) + "\n";
        text.insert(text.size() - 1, "\"");
        text += "     CDS             100..400\n";  // past the end: listed with a mark
        text += "ORIGIN\n        1 " + std::string(120, 'a') + "\n//\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        file.close();

        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(path));
        const QString shown = form->FeaturesPane->Model->index(0, FeatureTableModel::NameColumn).data().toString();
        QVERIFY(shown.startsWith(QStringLiteral("word0 word1 ")));
        QVERIFY(shown.endsWith(QStringLiteral("...")));
        QVERIFY(shown.size() <= 203);
        const QModelIndex outside = form->FeaturesPane->Model->index(1, FeatureTableModel::LocationColumn);
        QVERIFY(!outside.data(Qt::DecorationRole).isNull());
        QVERIFY(outside.data(Qt::ToolTipRole).toString().contains(QStringLiteral("outside the sequence (1..120)")));
        QVERIFY(form->FeaturesPane->Model->index(0, FeatureTableModel::LocationColumn).data(Qt::DecorationRole).isNull());

        form->Editor->setSelection(0, 1);
        form->Editor->replaceSelection("c");
        form->FileSaveItem->trigger();
        QVERIFY(prompts.messages.isEmpty());
        const basepad::GenBankFile saved = basepad::ParseGenBankFile(ReadBytes(path).toStdString());
        QCOMPARE(saved.entries.size(), std::size_t{1});
        const basepad::GenBankFile read = basepad::ParseGenBankFile(text);
        QCOMPARE(saved.entries[0].record.features.Features()[0].Text("note"),
                 read.entries[0].record.features.Features()[0].Text("note"));
    }

    // A qualifier line without its '/' would merge into the value before it
    // on reading: the dialog says so and keeps Ok off.
    void theDialogRefusesALineThatIsNotNameEqualsValue() {
        basepad::Feature feature;
        feature.key = "gene";
        feature.location = basepad::FeatureLocation::Parse("1..10");
        FeatureDialog dialog(feature);
        dialog.Qualifiers->setPlainText(QStringLiteral("/gene=\"bla\"\nresistance"));
        QVERIFY(!dialog.Result());
        QVERIFY(!dialog.QualifierProblem->isHidden());
        QCOMPARE(dialog.QualifierProblem->text(), QStringLiteral("Qualifiers, line 2: not /name=value"));
        dialog.Qualifiers->setPlainText(QStringLiteral("/gene=\"bla\"\n/note=\"resistance\""));
        QVERIFY(dialog.Result());
        QVERIFY(dialog.QualifierProblem->isHidden());
        QCOMPARE(dialog.Result()->Text("note"), std::string("resistance"));
    }

    void pBR322FromOpenToSave() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pBR322.gb"));
        QVERIFY(QFile::copy(Fixture("pBR322.gb"), path));
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(path));
        QVERIFY(form->SavesInPlace());

        FeaturePane* pane = form->FeaturesPane;
        QVERIFY(form->FeaturesItem->isChecked());
        QVERIFY(pane->isVisible());
        FeatureTableModel& model = *pane->Model;
        QCOMPARE(model.rowCount(), 50);
        int bla = RowOf(model, "gene", "bla");
        QVERIFY(bla >= 0);
        QVERIFY(RowOf(model, "CDS", "tet") >= 0);
        QCOMPARE(LocationAt(model, bla), QStringLiteral("complement(3293..4153)"));
        QCOMPARE(model.index(bla, FeatureTableModel::StrandColumn).data().toString(), QStringLiteral("-"));
        QCOMPARE(model.index(bla, FeatureTableModel::LengthColumn).data().toLongLong(), 861);

        // A click selects the feature's bases.
        pane->Table->clicked(model.index(bla, 0));
        QCOMPARE(form->Editor->selectionStart(), 3292);
        QCOMPARE(form->Editor->selectionLength(), 861);
        QCOMPARE(form->FromValue->text(), QStringLiteral("3293"));  // the selection's labels follow
        QCOMPARE(form->ToValue->text(), QStringLiteral("4153"));

        // Ten bases before bla move it by ten; undo puts it back.
        form->Editor->setSelection(100, 100);
        form->Editor->replaceSelection("ACGTACGTAC");
        QCOMPARE(LocationAt(model, bla), QStringLiteral("complement(3303..4163)"));
        form->Editor->undo();
        QCOMPARE(LocationAt(model, bla), QStringLiteral("complement(3293..4153)"));
        form->Editor->redo();

        // Filters: by key, then by text.
        pane->KeyFilter->setCurrentIndex(pane->KeyFilter->findData(QStringLiteral("CDS")));
        for (int row = 0; row < model.rowCount(); ++row)
            QCOMPARE(model.index(row, 0).data().toString(), QStringLiteral("CDS"));
        pane->TextFilter->setText(QStringLiteral("BLA"));
        QCOMPARE(model.rowCount(), 1);
        pane->KeyFilter->setCurrentIndex(0);
        pane->TextFilter->clear();
        QCOMPARE(model.rowCount(), 50);

        // Sorted by length, then reversed by a second click.
        model.sort(FeatureTableModel::LengthColumn, Qt::DescendingOrder);
        QCOMPARE(model.index(0, FeatureTableModel::LengthColumn).data().toLongLong(), 4371);  // source
        model.sort(FeatureTableModel::LengthColumn, Qt::AscendingOrder);
        QVERIFY(model.index(0, FeatureTableModel::LengthColumn).data().toLongLong() <= 2);
        model.sort(-1, Qt::AscendingOrder);
        bla = RowOf(model, "gene", "bla");

        // Delete, then undo through the document's history.
        pane->Table->selectRow(bla);
        pane->DeleteFeature();
        QCOMPARE(model.rowCount(), 49);
        QCOMPARE(RowOf(model, "gene", "bla"), -1);
        form->Editor->undo();
        QCOMPARE(RowOf(model, "gene", "bla"), bla);

        // Edit: a new name through the dialog.
        prompts.onDialog = [](QDialog* dialog) {
            static_cast<FeatureDialog*>(dialog)->Name->setText(QStringLiteral("ampR"));
            return int(QDialog::Accepted);
        };
        pane->Table->selectRow(bla);
        pane->EditFeature();
        QCOMPARE(RowOf(model, "gene", "ampR"), bla);

        // Save writes GenBank over the file, with bla moved.
        form->FileSaveItem->trigger();
        QVERIFY(prompts.offeredPaths.isEmpty());
        QVERIFY(prompts.messages.isEmpty());
        QVERIFY(!form->IsModified());
        const QByteArray bytes = ReadBytes(path);
        const basepad::GenBankFile saved = basepad::ParseGenBankFile(bytes.toStdString());
        QCOMPARE(saved.entries.size(), std::size_t{1});
        QCOMPARE(saved.entries[0].sequence.size(), std::size_t{4371});
        QCOMPARE(saved.entries[0].record.features.size(), std::size_t{50});
        bool found = false;
        for (const basepad::Feature& f : saved.entries[0].record.features.Features())
            if (f.key == "gene" && f.Name() == "ampR") {
                QCOMPARE(f.location.Format(), std::string("complement(3303..4163)"));
                found = true;
            }
        QVERIFY(found);
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);  // no temporary left

        // The whole reverse complement carries every feature, flipped.
        form->Editor->setSelection(0, 0);
        form->ReverseComplementItem->trigger();
        auto* result = qobject_cast<DnaWindow*>(host.windows.last().data());
        QVERIFY(result && result != form);
        QCOMPARE(result->FeaturesPane->Model->rowCount(), 50);
        QCOMPARE(LocationAt(*result->FeaturesPane->Model, RowOf(*result->FeaturesPane->Model, "gene", "ampR")),
                 QStringLiteral("209..1069"));
    }

    // bla as a bar under the editor's rows: drawn in its key's colour, a
    // click selects it (and its row in the pane), an insertion before it
    // moves the bar; the gutter keeps one number per (taller) row.
    void pBR322FeatureLanes() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        form->resize(900, 600);
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        SequenceEditor* editor = form->Editor;
        QVERIFY(form->FeatureLanesItem->isChecked());
        QCOMPARE(editor->laneCount(), SequenceEditor::kDefaultFeatureLanes);
        QVERIFY(editor->rowHeight() > editor->cellSize().height());
        const std::size_t bla = FeatureIndex(*form->Document(), "gene", "bla");
        QVERIFY(bla < form->Document()->Features().size());
        const int per = editor->residuesPerRow();
        const int cellW = editor->cellSize().width();

        // A row inside bla: the bar covers it whole.
        editor->setFirstVisibleRow(3700 / per);
        QCOMPARE(editor->firstVisibleRow(), 3700 / per);
        const QRect bar = editor->featureBarRect(bla);
        QVERIFY(!bar.isEmpty());
        QCOMPARE(bar.left(), 0);
        QCOMPARE(bar.width(), per * cellW);
        const QImage image = editor->viewport()->grab().toImage();
        const QPoint inside(bar.left() + bar.width() / 4, bar.top() + 2);
        const basepad::Rgb gene = basepad::KeyColour("gene");
        QCOMPARE(image.pixelColor(inside * image.devicePixelRatio()), QColor(gene.r, gene.g, gene.b));
        QCOMPARE(editor->featureAt(inside), std::optional<std::size_t>(bla));
        QCOMPARE(editor->featureAt(QPoint(inside.x(), bar.top() - editor->rowHeight())), std::nullopt);

        // The gutter's numbers stand one row apart.
        const QTextDocument* numbers = form->LineNumbers->document();
        QVERIFY(numbers->blockCount() >= 2);
        const auto top = [&](int block) {
            return numbers->documentLayout()->blockBoundingRect(numbers->findBlockByNumber(block)).top();
        };
        QCOMPARE(qRound(top(1) - top(0)), editor->rowHeight());
        QCOMPARE(numbers->findBlockByNumber(0).text(), QString::number(3700 / per * per + 1));

        // A click on the bar selects bla and shows it in the pane.
        QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, inside);
        QCOMPARE(editor->selectionStart(), 3292);
        QCOMPARE(editor->selectionLength(), 861);
        QCOMPARE(form->FromValue->text(), QStringLiteral("3293"));
        QCOMPARE(form->ToValue->text(), QStringLiteral("4153"));
        const QModelIndex current = form->FeaturesPane->Table->currentIndex();
        QVERIFY(current.isValid());
        QCOMPARE(form->FeaturesPane->Model->FeatureAt(current.row()), bla);

        // Its first row, before and after ten bases go in before it.
        editor->setFirstVisibleRow(3292 / per);
        QCOMPARE(editor->featureBarRect(bla).left(), 3292 % per * cellW);
        editor->setSelection(100, 100);
        editor->replaceSelection("ACGTACGTAC");
        editor->setFirstVisibleRow(3302 / per);
        QCOMPARE(editor->featureBarRect(bla).left(), 3302 % per * cellW);
        QCOMPARE(editor->featureBarRect(bla).top(), bar.top());

        // View > Feature Lanes takes them away and brings them back.
        form->FeatureLanesItem->trigger();
        QCOMPARE(editor->laneCount(), 0);
        QCOMPARE(editor->rowHeight(), editor->cellSize().height());
        QVERIFY(editor->featureBarRect(bla).isEmpty());
        QCOMPARE(qRound(top(1) - top(0)), editor->rowHeight());
        form->FeatureLanesItem->trigger();
        QCOMPARE(editor->laneCount(), SequenceEditor::kDefaultFeatureLanes);
    }

    // Translate Feature from the pane's menu: offered for a CDS only, it
    // opens the protein.
    void translateFeatureFromThePane() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        FeaturePane* pane = form->FeaturesPane;
        QVERIFY(pane->Table->actions().contains(pane->TranslateAction));
        pane->Table->selectRow(RowOf(*pane->Model, "gene", "bla"));
        QVERIFY(!pane->TranslateAction->isEnabled());
        pane->Table->selectRow(RowOf(*pane->Model, "CDS", "bla"));
        QVERIFY(pane->TranslateAction->isEnabled());
        pane->TranslateAction->trigger();
        QCOMPARE(host.windows.size(), 2);
        auto* protein = qobject_cast<SequenceWindow*>(host.windows[1].data());
        QVERIFY(protein);
        QCOMPARE(protein->Kind(), basepad::SequenceKind::Protein);
        QVERIFY(protein->Editor->text().starts_with("MSIQHFRVALIPFFAAFCLPVFA"));
        QVERIFY(protein->Description().startsWith(QStringLiteral("Translation of CDS bla complement(3293..4153)")));
    }

    // A join's parts are boxes with a thin line between them across the gap,
    // in the bar's edge colour; nothing else fills the gap.
    void aJoinsPartsHaveALineBetweenThem() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        form->Editor->resetText(std::string(60, 'a'));
        basepad::Feature join;
        join.key = "CDS";
        join.location = basepad::FeatureLocation::Parse("join(3..5,12..14)");
        form->Document()->AddFeatures({join});
        SequenceEditor* editor = form->Editor;
        QCoreApplication::processEvents();
        const QRect bar = editor->featureBarRect(0);
        QVERIFY(!bar.isEmpty());
        const int cellW = editor->cellSize().width();
        QCOMPARE(bar.width(), 12 * cellW);
        const QImage image = editor->viewport()->grab().toImage();
        const basepad::Rgb cds = basepad::KeyColour("CDS");
        const QColor fill(cds.r, cds.g, cds.b);
        const QPoint gap(bar.left() + 6 * cellW + cellW / 2, bar.top() + bar.height() / 2);
        QCOMPARE(image.pixelColor(gap * image.devicePixelRatio()), fill.darker(150));
        QVERIFY(image.pixelColor((gap - QPoint(0, 2)) * image.devicePixelRatio()) != fill);
        const QPoint part(bar.left() + cellW / 2, bar.top() + 2);
        QCOMPARE(image.pixelColor(part * image.devicePixelRatio()), fill);
        form->SetModified(false);
    }

    // The pane by keyboard and filter: Delete deletes the chosen feature; the
    // filter reads qualifier values and follows an edit; Key and Name are
    // wide enough, Length narrow; Add Feature offers the strand.
    void paneKeysFilterColumnsAndStrand() {
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture("pBR322.gb")));
        FeaturePane* pane = form->FeaturesPane;
        FeatureTableModel& model = *pane->Model;
        const int all = model.rowCount();

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        pane->Table->selectRow(RowOf(model, "gene", "bla"));
        pane->Table->setFocus();
        QTest::keyClick(pane->Table, Qt::Key_Delete);
        QCOMPARE(model.rowCount(), all - 1);
        QCOMPARE(RowOf(model, "gene", "bla"), -1);
        form->Editor->undo();
        QCOMPARE(model.rowCount(), all);

        // /bound_moiety="echinomycin" is in no column, only in the qualifiers.
        pane->TextFilter->setText(QStringLiteral("echinomycin"));
        const int binding = model.rowCount();
        QVERIFY(binding >= 2);
        for (int row = 0; row < binding; ++row)
            QCOMPARE(model.index(row, FeatureTableModel::KeyColumn).data().toString(), QStringLiteral("misc_binding"));
        pane->TextFilter->setText(QStringLiteral("AAB59735"));  // tet's /protein_id
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, FeatureTableModel::NameColumn).data().toString(), QStringLiteral("tet"));
        // An edit that takes a feature out of the filter takes it off the list.
        pane->TextFilter->setText(QStringLiteral("echinomycin"));
        prompts.onDialog = [](QDialog* dialog) {
            auto* edit = static_cast<FeatureDialog*>(dialog);
            edit->Qualifiers->setPlainText(edit->Qualifiers->toPlainText().replace(QStringLiteral("echinomycin"),
                                                                                   QStringLiteral("actinomycin")));
            return int(QDialog::Accepted);
        };
        pane->Table->selectRow(0);
        pane->EditFeature();
        QCOMPARE(model.rowCount(), binding - 1);
        pane->TextFilter->clear();

        const QFontMetrics metrics = pane->Table->fontMetrics();
        const QHeaderView* header = pane->Table->horizontalHeader();
        QVERIFY(header->sectionSize(FeatureTableModel::KeyColumn) > metrics.horizontalAdvance(QStringLiteral("misc_difference")));
        QVERIFY(header->sectionSize(FeatureTableModel::NameColumn) > metrics.horizontalAdvance(QStringLiteral("tetracycline")));
        QVERIFY(header->sectionSize(FeatureTableModel::LengthColumn) < header->sectionSize(FeatureTableModel::NameColumn));
        QVERIFY(header->sectionSize(FeatureTableModel::LengthColumn) < 4 * metrics.horizontalAdvance(QStringLiteral("Length")));

        // Add Feature on the reverse strand; back to forward and again.
        form->Editor->setSelection(10, 20);
        QString offered, flipped, back;
        prompts.onDialog = [&](QDialog* dialog) {
            auto* add = static_cast<FeatureDialog*>(dialog);
            offered = add->Location->text();
            add->Strand->setCurrentIndex(1);
            flipped = add->Location->text();
            add->Strand->setCurrentIndex(0);
            back = add->Location->text();
            add->Strand->setCurrentIndex(1);
            return int(QDialog::Accepted);
        };
        pane->AddButton->click();
        QCOMPARE(offered, QStringLiteral("11..20"));
        QCOMPARE(flipped, QStringLiteral("complement(11..20)"));
        QCOMPARE(back, QStringLiteral("11..20"));
        const basepad::Feature& added = form->Document()->Features().At(form->Document()->Features().size() - 1);
        QCOMPARE(QString::fromStdString(added.location.Format()), QStringLiteral("complement(11..20)"));
        form->SetModified(false);
    }

    // A GenBank record's description field shows its DEFINITION (continuation
    // lines joined); the whole header is behind a button; editing the field
    // changes the definition and keeps the rest of the header.
    void theDescriptionShowsTheDefinition_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("definition");
        QTest::newRow("one line") << "pBR322.gb" << "Cloning vector pBR322, complete sequence.";
        QTest::newRow("two lines") << "NC_005816.gb"
                                   << "Yersinia pestis biovar Microtus str. 91001 plasmid pPCP1, complete sequence.";
    }
    void theDescriptionShowsTheDefinition() {
        QFETCH(QString, file);
        QFETCH(QString, definition);
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(Fixture(file.toLatin1().constData())));
        QCOMPARE(form->DescriptionEdit->text(), definition);
        QVERIFY(form->HeaderButton->isVisible());
        QVERIFY(form->HeaderButton->geometry().left() >= form->DescriptionEdit->geometry().right());
        QString shown;
        prompts.onDialog = [&](QDialog* dialog) {
            if (auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("HeaderText"))) shown = text->toPlainText();
            return int(QDialog::Rejected);
        };
        form->HeaderButton->click();
        QVERIFY(shown.startsWith(QStringLiteral("LOCUS")));
        QVERIFY(shown.contains(QStringLiteral("\nACCESSION")));

        form->DescriptionEdit->selectAll();
        QTest::keyClicks(form->DescriptionEdit, "My plasmid");
        QCOMPARE(form->DescriptionEdit->text(), QStringLiteral("My plasmid"));
        const QString header = form->Description();
        QVERIFY(header.startsWith(QStringLiteral("LOCUS")));
        QVERIFY(header.contains(QStringLiteral("\nDEFINITION  My plasmid\nACCESSION")));
        form->SetModified(false);

        // A header without a DEFINITION line is shown whole, the button
        // still there; any other description as it is, with no button.
        form->SetDescription(QStringLiteral("LOCUS       pBAD30  4923 bp\nSOURCE      x"));
        QCOMPARE(form->DescriptionEdit->text().simplified(), QStringLiteral("LOCUS pBAD30 4923 bp SOURCE x"));
        QVERIFY(!form->HeaderButton->isHidden());
        form->SetDescription(QStringLiteral("Reverse of x"));
        QCOMPARE(form->DescriptionEdit->text(), QStringLiteral("Reverse of x"));
        QVERIFY(form->HeaderButton->isHidden());
    }

    void aFailedCheckKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pBR322.gb"));
        QVERIFY(QFile::copy(Fixture("pBR322.gb"), path));
        ScriptedPrompts prompts;
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->LoadSequenceFile(path));
        const QByteArray before = ReadBytes(path);
        // A folder that cannot take the temporary file.
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        form->Editor->setSelection(0, 0);
        form->Editor->replaceSelection("A");
        const bool saved = form->FileSave();
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        if (::geteuid() == 0) QSKIP("root writes into read-only folders");
        QVERIFY(!saved);
        QCOMPARE(ReadBytes(path), before);
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages[0].text.contains(path));
        QVERIFY(form->IsModified());
    }
};

QTEST_MAIN(FeatureWindowTest)
#include "FeatureWindowTest.moc"
