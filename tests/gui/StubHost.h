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

#include "documents/DForm.h"
#include "documents/PForm.h"
#include "platform/FormHost.h"
#include "widgets/SequenceEditor.h"

class StubHost final : public FormHost {
public:
    StubHost() { InstallHost(this); }
    ~StubHost() override {
        for (const QPointer<QWidget>& window : windows) delete window.data();
        InstallHost(nullptr);
    }
    StubHost(const StubHost&) = delete;
    StubHost& operator=(const StubHost&) = delete;

    QList<QPointer<QWidget>> windows;
    std::vector<std::string> restrictionMaps;
    std::vector<bool> restrictionMapsCircular;
    std::vector<basepad::SequenceKind> opened;
    int exits = 0;
    int abouts = 0;
    int helps = 0;

    TSequenceForm* CreateSequenceForm(basepad::SequenceKind kind) override {
        TSequenceForm* form = kind == basepad::SequenceKind::DNA ? static_cast<TSequenceForm*>(new TDNAForm)
                                                                 : new TProForm;
        form->resize(625, 428);
        AddChildWindow(form);
        return form;
    }
    TSequenceForm* NewSequenceForm(basepad::SequenceKind kind) override {
        TSequenceForm* form = CreateSequenceForm(kind);
        form->SetDocumentName(QStringLiteral("Untitled"));
        form->SetModified(false);
        return form;
    }
    TSequenceForm* ShowSequenceResult(basepad::SequenceKind kind, std::string sequence,
                                      const QString& description) override {
        TSequenceForm* form = CreateSequenceForm(kind);
        form->SetDocumentName(QStringLiteral("Untitled"));
        form->Memo2->setText(std::move(sequence));
        form->SetDescription(description);
        return form;
    }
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
        if (!printer_) printer_ = std::make_unique<QPrinter>();
        return *printer_;
    }

private:
    std::unique_ptr<QPrinter> printer_;
};
