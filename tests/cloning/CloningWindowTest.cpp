// Analysis > Cloning > Restriction Cloning... in the DNA window: pBR322 and
// lambda open, both cut with EcoRI and BamHI, the preview, and the product
// in a new DNA window whose GenBank description says how it was made.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "ScriptedPrompts.h"
#include "StubHost.h"
#include "WindowLeaks.h"
#include "cloning/ui/CloningDialog.h"
#include "documents/GenBankSave.h"
#include "documents/ui/DnaWindow.h"
#include "tests/cloning/CloningCases.h"

using basepad::cloningtest::Case;
using basepad::cloningtest::Upper;

namespace {

DnaWindow* Open(StubHost& host, const char* fixture) {
    auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
    if (!form->LoadSequenceFile(QString::fromStdString(std::string(BASEPAD_FIXTURES) + "/" + fixture))) return nullptr;
    return form;
}

}  // namespace

class CloningWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CheckNoWindowLeft(); }

    void cloningMenuHoldsTheFourDialogs() {
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        QVERIFY(form->AnalysisMenu->actions().contains(form->CloningMenu->menuAction()));
        QStringList captions;
        for (QAction* action : form->CloningMenu->actions()) captions << action->text();
        QCOMPARE(captions, (QStringList{"&PCR Product...", "&Restriction Cloning...", "&Gibson Assembly...",
                                        "Golden G&ate..."}));
    }

    void restrictionCloningOpensTheProduct() {
        ScriptedPrompts prompts;
        StubHost host;
        DnaWindow* vector = Open(host, "pBR322.gb");
        DnaWindow* insert = Open(host, "NC_001416_lambda.fna");
        QVERIFY(vector && insert);
        const int before = host.windows.size();

        QString preview, refused;
        bool orientationOffered = true;
        prompts.onDialog = [&](QDialog* dialog) {
            auto* d = qobject_cast<CloningDialog*>(dialog);
            if (!d) return int(QDialog::Rejected);
            // The window the menu was used in is the vector, the other the insert.
            if (d->VectorBox->currentIndex() != 0 || d->InsertBox->currentIndex() != 1) return int(QDialog::Rejected);
            QTest::keyClicks(d->VectorEnzymesEdit, QStringLiteral("EcoRI"));
            QTest::keyClicks(d->InsertEnzymesEdit, QStringLiteral("BamHI"));
            refused = d->Preview->toPlainText();
            if (d->MakeButton->isEnabled()) return int(QDialog::Rejected);
            QTest::keyClicks(d->VectorEnzymesEdit, QStringLiteral(", BamHI"));
            d->InsertEnzymesEdit->setText(QStringLiteral("ecor i, bamhi"));
            orientationOffered = d->OrientationBox->isEnabled();
            preview = d->Preview->toPlainText();
            if (d->VectorFragmentBox->count() != 2 || d->InsertFragmentBox->currentIndex() != 1)
                return int(QDialog::Rejected);
            d->MakeButton->click();
            return d->result();
        };
        vector->RestrictionCloningItem->trigger();

        QVERIFY2(refused.contains(QStringLiteral("do not ligate either way")), qPrintable(refused));
        QVERIFY(!orientationOffered);  // two enzymes: the insert fits one way only
        QVERIFY2(preview.contains(QStringLiteral("Length: 19705 bp, circular")), qPrintable(preview));
        QVERIFY(preview.contains(QStringLiteral("EcoRI site restored")));
        QVERIFY(preview.contains(QStringLiteral("BamHI site restored")));
        QCOMPARE(host.windows.size(), before + 1);

        auto* product = qobject_cast<DnaWindow*>(host.windows.last().data());
        QVERIFY(product);
        const basepad::SequenceDocument& document = *product->Document();
        QCOMPARE(Upper(document.Text()), Case("ecori_bamhi.product"));
        QVERIFY(product->IsCircular());
        QVERIFY(product->IsModified());
        QVERIFY(document.Features().size() > 0);
        QVERIFY(QString::fromStdString(document.Description()).contains(QStringLiteral("COMMENT     Made by restriction cloning.")));
        // Saving as GenBank keeps the history.
        const std::string saved = basepad::DocumentGenBankText(document, "product", "13-DEC-2026");
        QVERIFY(saved.find("COMMENT     Made by restriction cloning.") != std::string::npos);
        QVERIFY(basepad::GenBankReadsBack(saved, document));
    }

    void partsAreTickedInOrderForGibson() {
        StubHost host;
        auto* form = static_cast<DnaWindow*>(host.CreateSequenceForm(basepad::SequenceKind::DNA));
        CloningDialog dialog(CloningKind::Gibson, form);
        for (const char* name : {"gibson_circle.2", "gibson_circle.1"}) dialog.AddSource(basepad::cloningtest::CaseMolecule(name));
        QCOMPARE(dialog.PartsList->count(), 2);
        QVERIFY(!dialog.MakeButton->isEnabled());
        for (int row = 0; row < 2; ++row) dialog.PartsList->item(row)->setCheckState(Qt::Checked);
        dialog.CircularCheck->setChecked(true);
        // In the order listed, .2 before .1: the same circle from another base.
        QVERIFY(dialog.Product());
        QVERIFY(basepad::cloningtest::SameCircle(dialog.Product()->product.sequence, Case("gibson_circle.product")));
        // Moved up, .1 leads and the circle starts where pBR322 does.
        dialog.PartsList->setCurrentRow(1);
        dialog.UpButton->click();
        QVERIFY(dialog.Product());
        QCOMPARE(dialog.Product()->product.sequence, Case("gibson_circle.product"));
        QVERIFY(dialog.Preview->toPlainText().contains(QStringLiteral("30 bases, Tm")));
    }
};

QTEST_MAIN(CloningWindowTest)
#include "CloningWindowTest.moc"
