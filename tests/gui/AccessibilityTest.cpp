// What a screen reader finds: every window and every view of our own has a
// name and a role, the views that paint their own text tell it, and the
// Primer Evaluation window is a window beside the frame's work area.
#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "documents/ui/DnaWindow.h"
#include "graphicmap/ui/GraphicMapWindow.h"
#include "pcr/ui/PrimerListWindow.h"
#include "pcr/ui/PrimerParametersDialog.h"
#include "pcr/ui/PairListWindow.h"
#include "pcr/ui/PrimerEvaluationWindow.h"
#include "platform/WindowPlacement.h"
#include "restriction/Digest.h"
#include "restriction/ui/DigestWindow.h"
#include "restriction/ClassicEnzymes.h"
#include "restriction/ui/GelView.h"
#include "restriction/ui/RestrictionMapWindow.h"
#include "widgets/LineView.h"
#include "widgets/SequenceEditor.h"
#include "WindowLeaks.h"

namespace {

// Returns one accessible text of an object, or an empty string when it has no accessible
// interface.
QString Text(QObject* object, QAccessible::Text which) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(which) : QString();
}

// A class counts as the program's own when its name does not start with 'Q', so Qt's classes are
// exempt from the naming checks.
bool IsOwnClass(const QObject* object) { return object->metaObject()->className()[0] != 'Q'; }

// The faults of one accessible tree: windows without a window role or a name,
// our own widgets without a name, views of our own that say nothing.
void Walk(QAccessibleInterface* iface, QStringList& faults, QSet<const QObject*>& seen) {
    // A null or invalid interface ends this branch of the walk.
    if (!iface || !iface->isValid()) return;
    QObject* object = iface->object();
    if (object && object->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(object);
        // Hidden widgets are skipped together with their subtrees; seen keeps a widget reached
        // from two windows from being reported twice.
        if (!widget->isVisible() || seen.contains(object)) return;
        seen << object;
        // Builds the fault prefix as the class name followed by the quoted object name.
        const QString where = QStringLiteral("%1 \"%2\"").arg(QLatin1String(object->metaObject()->className()),
                                                              object->objectName());
        const QString name = iface->text(QAccessible::Name);
        // Windows need a Window or Dialog role and a name; non-window widgets of the program's own
        // classes need a name and a role; other Qt widgets are not checked.
        if (widget->isWindow()) {
            if (iface->role() != QAccessible::Window && iface->role() != QAccessible::Dialog)
                faults << where + QStringLiteral(": a window with role %1").arg(iface->role());
            if (name.isEmpty()) faults << where + QStringLiteral(": a window without a name");
        } else if (IsOwnClass(object)) {
            if (name.isEmpty()) faults << where + QStringLiteral(": no name");
            if (iface->role() == QAccessible::NoRole) faults << where + QStringLiteral(": no role");
        }
        // The five self-painting views must not be a bare Client and must give a description or a
        // value; the match is on the exact class.
        for (const QMetaObject* view : {&SequenceEditor::staticMetaObject, &LineView::staticMetaObject,
                                        &GraphicMapCanvas::staticMetaObject, &GelView::staticMetaObject,
                                        &PairView::staticMetaObject})
            if (object->metaObject() == view) {
                if (iface->role() == QAccessible::Client)
                    faults << where + QStringLiteral(": a bare client area");
                if (iface->text(QAccessible::Description).isEmpty() && iface->text(QAccessible::Value).isEmpty())
                    faults << where + QStringLiteral(": tells nothing of what it shows");
            }
    }
    // Children are walked even when this node is not a widget, so non-widget accessible nodes
    // still lead to the widgets under them.
    for (int i = 0; i < iface->childCount(); ++i) Walk(iface->child(i), faults, seen);
}

}  // namespace

// A Qt Test class: each private slot runs as one test, with cleanup after each.
class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    // After every test, checks that no window was left open.
    void cleanup() { CheckNoWindowLeft(); }
    // Fixes an English US locale, so figures read like "4,361" whatever the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Opens every kind of window the checks cover, then walks each visible top-level tree for
    // faults.
    void everyWindowAndViewIsNamed() {
        Program program;
        MainFrame& frame = program.frame;
        DnaWindow* form = frame.LastDNAForm;
        QVERIFY(form->LoadSequenceFile(QStringLiteral(BASEPAD_FIXTURES "/pBR322.gb")));
        form->GraphicMapItem->trigger();
        form->RestrictionMapItem->trigger();
        ShowDigest(basepad::UpperCaseSequence(form->Editor->text()), true,
                   std::vector<basepad::Enzyme>{*basepad::FindEnzyme("EcoR I"), *basepad::FindEnzyme("Pst I")});
        form->EvaluatePrimerItem->trigger();
        // The primer list, then the pairs it chooses.
        program.prompts.onDialog = [](QDialog* dialog) {
            return int(qobject_cast<PrimerParametersDialog*>(dialog) ? QDialog::Accepted : QDialog::Rejected);
        };
        form->StandardParametersItem->trigger();
        PrimerListWindow* list = frame.findChild<PrimerListWindow*>();
        QVERIFY(list);
        // The pair list can only be asked for after the scan has finished, which may take up to a
        // minute.
        QTRY_VERIFY_WITH_TIMEOUT(!list->IsScanning(), 60000);
        list->AllPairsButton->click();
        QVERIFY(frame.findChild<PairListWindow*>());
        // Lets newly opened windows show before the walk, since hidden widgets are skipped.
        QCoreApplication::processEvents();

        QStringList faults;
        QSet<const QObject*> seen;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) Walk(QAccessible::queryAccessibleInterface(window), faults, seen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // Each view class must have been reached, so the test cannot pass by never finding one.
        for (const QMetaObject* view : {&SequenceEditor::staticMetaObject, &LineView::staticMetaObject,
                                        &GraphicMapCanvas::staticMetaObject, &GelView::staticMetaObject,
                                        &PairView::staticMetaObject}) {
            bool found = false;
            for (const QObject* object : seen) found = found || object->metaObject() == view;
            QVERIFY2(found, view->className());
        }
    }

    void editorTellsItsTextAndCaret() {
        Program program;
        DnaWindow* form = program.frame.LastDNAForm;
        QVERIFY(form->LoadSequenceFile(QStringLiteral(BASEPAD_FIXTURES "/pBR322.gb")));
        SequenceEditor* editor = form->Editor;
        QCOMPARE(QAccessible::queryAccessibleInterface(editor)->role(), QAccessible::EditableText);
        const QString value = Text(editor, QAccessible::Value);
        QVERIFY2(value.startsWith(QStringLiteral("1 ttctcatgtttgacagcttatcatcg")), qPrintable(value));
        // The value holds at least as many lines as the editor shows rows.
        QVERIFY(value.count(u'\n') + 1 >= editor->visibleRows());
        QCOMPARE(Text(editor, QAccessible::Description), QStringLiteral("Length 4,361, caret at 1"));
        // The selection 99 to 400 reads as 100 to 400 counting from 1, and 400 - 99 = 301 letters.
        editor->setSelection(99, 400);
        QCOMPARE(Text(editor, QAccessible::Description), QStringLiteral("Length 4,361, selected 100 to 400, 301 letters"));
        // An empty selection at 4361 puts the caret after the last base, read as "at the end".
        editor->setSelection(4361, 4361);
        QCOMPARE(Text(editor, QAccessible::Description), QStringLiteral("Length 4,361, caret at the end"));
    }

    void mapsAndGelSummariseWhatTheyShow() {
        Program program;
        MainFrame& frame = program.frame;
        DnaWindow* form = frame.LastDNAForm;
        QVERIFY(form->LoadSequenceFile(QStringLiteral(BASEPAD_FIXTURES "/pBR322.gb")));
        form->GraphicMapItem->trigger();
        auto* map = frame.findChild<GraphicMapWindow*>();
        QVERIFY(map);
        // Rebuild is called before the summary is read.
        map->Rebuild();
        const QString summary = Text(map->Canvas(), QAccessible::Description);
        // The counts must be non-zero numbers with no leading zero.
        QVERIFY2(QRegularExpression(QStringLiteral("^Circular map of pBR322, 4,361 bp, [1-9][0-9]* features, "
                                                   "[1-9][0-9]* sites$"))
                     .match(summary)
                     .hasMatch(),
                 qPrintable(summary));
        map->SetCircularView(false);
        QVERIFY(Text(map->Canvas(), QAccessible::Description).startsWith(QStringLiteral("Linear map of pBR322")));

        DigestWindow* digest =
            ShowDigest(basepad::UpperCaseSequence(form->Editor->text()), true,
                       std::vector<basepad::Enzyme>{*basepad::FindEnzyme("EcoR I"), *basepad::FindEnzyme("Pst I")});
        const GelView* gel = digest->findChild<GelView*>();
        QVERIFY(gel);
        // const_cast because Text takes a non-const QObject.
        const QString bands = Text(const_cast<GelView*>(gel), QAccessible::Description);
        // EcoRI and PstI cut pBR322 into 3,613 and 748 bp, which add up to 4,361.
        QVERIFY2(bands.contains(QStringLiteral("3,613 bp")) && bands.contains(QStringLiteral("748 bp")),
                 qPrintable(bands));
    }

    // A figure is read as its value, under the caption whose buddy it is
    // (the relation a screen reader follows), in the Primer Evaluation and
    // DNA windows; no label anywhere hides its text under another name.
    void figuresAreReadAsValuesUnderTheirCaptions() {
        Program program;
        MainFrame& frame = program.frame;
        DnaWindow* form = frame.LastDNAForm;
        QVERIFY(form->LoadSequenceFile(QStringLiteral(BASEPAD_FIXTURES "/pBR322.gb")));
        form->Editor->setSelection(99, 400);
        form->UpdateSelectionInfo();
        form->EvaluatePrimerItem->trigger();
        auto* evaluation = frame.findChild<PrimerEvaluationWindow*>();
        QVERIFY(evaluation);
        evaluation->PrimerEdit->setText(QStringLiteral("GCGTCGACGGATCCAAGCTT"));
        evaluation->EvaluateButton->click();

        // Pairs a figure label with the caption it should be read under.
        struct Case {
            QLabel* figure;
            const char* caption;
        };
        const Case cases[] = {
            {evaluation->DeltaGLabel, "Delta G (37 C)"}, {evaluation->TmLabel, "Tm in PCR"},
            {evaluation->LengthLabel, "Primer Length"},  {form->LengthValue, "Circular DNA"},
            {form->FromValue, "Selection From"},          {form->ToValue, "To"},
            {form->SelectionLengthValue, "Length"},
        };
        for (const Case& c : cases) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.figure);
            QVERIFY2(!c.figure->text().isEmpty(), c.caption);
            // The figure's name is its shown text, and its single Label relation points to the
            // caption.
            QCOMPARE(iface->text(QAccessible::Name), c.figure->text());
            const auto labels = iface->relations(QAccessible::Label);
            QVERIFY2(labels.size() == 1, c.caption);
            QCOMPARE(labels.front().first->text(QAccessible::Name), QLatin1String(c.caption));
        }
        // 301 comes from the selection 99 to 400 set above.
        QCOMPARE(form->SelectionLengthValue->text(), QStringLiteral("301"));

        // Lists every label whose accessible name differs from its shown text.
        QStringList hidden;
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QLabel* label : window->findChildren<QLabel*>())
                if (!label->accessibleName().isEmpty() && label->accessibleName() != label->text())
                    hidden << label->objectName() + QStringLiteral(": ") + label->accessibleName();
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(u'\n')));
    }

    void primerEvaluationIsAWindowBesideTheWorkArea() {
        Program program;
        MainFrame& frame = program.frame;
        // Places the frame at (40, 30) at 700 by 500 so the window placement has a known frame to
        // work from.
        frame.move(40, 30);
        frame.resize(700, 500);
        QCoreApplication::processEvents();
        frame.LastDNAForm->EvaluatePrimerItem->trigger();
        auto* evaluation = frame.findChild<PrimerEvaluationWindow*>();
        QVERIFY(evaluation && evaluation->isVisible());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(evaluation);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Primer Evaluation"));

        // Not over the menu bar: at or below the work area's top, on the screen.
        const QRect area = WorkAreaOf(frame.LastDNAForm);
        // The work area's top-left corner is the MDI area's origin in screen coordinates.
        QCOMPARE(area.topLeft(), frame.MdiArea->mapToGlobal(QPoint(0, 0)));
        QVERIFY(evaluation->pos() != QPoint(0, 0));
        QVERIFY2(evaluation->frameGeometry().top() >= area.top(),
                 qPrintable(QStringLiteral("%1 above %2").arg(evaluation->frameGeometry().top()).arg(area.top())));
        // The window must lie wholly within the screen's available area.
        QVERIFY(evaluation->screen()->availableGeometry().contains(evaluation->frameGeometry()));
        // Beside the frame when the screen has room there.
        QVERIFY(evaluation->frameGeometry().left() > frame.frameGeometry().right() ||
                area.contains(evaluation->frameGeometry()));
    }
};

// Generates main, which runs every test slot of the class.
QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
