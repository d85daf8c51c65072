// A host without a frame: windows it makes are top-level widgets, and the
// commands that would reach the frame are counted, so one window can be
// tested on its own.
#pragma once

#include <QPointer>
#include <QPrinter>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "documents/ui/DnaWindow.h"
#include "documents/ui/ProteinWindow.h"
#include "platform/FormHost.h"
#include "widgets/SequenceEditor.h"

class StubHost final : public FormHost {
public:
    // Registers itself through InstallHost and clears it again in the destructor, so the host's
    // life brackets one test; copying is deleted so no second object can clear the registration.
    StubHost() { InstallHost(this); }
    ~StubHost() override {
        // A QPointer turns null once its widget is deleted, for example by closing with
        // WA_DeleteOnClose, and deleting null does nothing, so only windows still alive are
        // destroyed here.
        for (const QPointer<QWidget>& window : windows) delete window.data();
        InstallHost(nullptr);
    }
    StubHost(const StubHost&) = delete;
    StubHost& operator=(const StubHost&) = delete;

    // Windows in the order AddChildWindow received them, so a test can take the newest with
    // back().
    QList<QPointer<QWidget>> windows;
    // Filled in step with restrictionMapsCircular, one entry per ShowRestrictionMap call, so equal
    // indices belong together.
    std::vector<std::string> restrictionMaps;
    std::vector<bool> restrictionMapsCircular;
    std::vector<basepad::SequenceKind> opened;
    int exits = 0;
    int abouts = 0;
    int helps = 0;

    // DNA gives a DnaWindow and any other kind a ProteinWindow; either is sized, shown and
    // recorded through AddChildWindow.
    SequenceWindow* CreateSequenceForm(basepad::SequenceKind kind) override {
        SequenceWindow* form = kind == basepad::SequenceKind::DNA ? static_cast<SequenceWindow*>(new DnaWindow)
                                                                 : new ProteinWindow;
        form->resize(625, 428);
        AddChildWindow(form);
        return form;
    }
    SequenceWindow* NewSequenceForm(basepad::SequenceKind kind) override {
        SequenceWindow* form = CreateSequenceForm(kind);
        form->SetDocumentName(QStringLiteral("Untitled"));
        form->SetModified(false);
        return form;
    }
    // Unlike NewSequenceForm it leaves the modified flag as the text load sets it.
    SequenceWindow* ShowSequenceResult(basepad::SequenceKind kind, std::string sequence,
                                      const QString& description) override {
        SequenceWindow* form = CreateSequenceForm(kind);
        form->SetDocumentName(QStringLiteral("Untitled"));
        form->Editor->setText(std::move(sequence));
        form->SetDescription(description);
        return form;
    }
    // The trailing description argument is ignored.
    void ShowRestrictionMap(std::string sequence, bool circular = false, const QString& = {}) override {
        restrictionMaps.push_back(std::move(sequence));
        restrictionMapsCircular.push_back(circular);
    }
    void AddChildWindow(QWidget* form) override {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        windows << form;
    }
    void OpenSequenceFile(basepad::SequenceKind kind) override { opened.push_back(kind); }
    void ExitProgram() override { ++exits; }
    void ShowAbout() override { ++abouts; }
    void ShowHelp() override { ++helps; }
    QPrinter& Printer() override {
        // Built on the first call; later calls return the same printer.
        if (!printer_) printer_ = std::make_unique<QPrinter>();
        return *printer_;
    }

private:
    std::unique_ptr<QPrinter> printer_;
};
