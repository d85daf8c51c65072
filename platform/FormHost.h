// What a window may ask of the frame that holds it. The main frame implements
// it; tests install a stub so that a window runs without a whole frame.
#pragma once

#include <QList>
#include <QString>

#include <string>
#include <utility>

#include "documents/SequenceText.h"

class QAction;
class QPrinter;
class QWidget;
class SequenceWindow;

class FormHost {
public:
    virtual ~FormHost() = default;

    // A new sequence window of the kind, shown with its designed client size
    // and recorded as the newest of its kind; not yet named.
    virtual SequenceWindow* CreateSequenceForm(basepad::SequenceKind kind) = 0;
    // The same, named "Untitled" and unmodified (File > New).
    virtual SequenceWindow* NewSequenceForm(basepad::SequenceKind kind) = 0;
    // A new untitled window holding an analysis result; it counts as modified
    // unless the result is empty.
    virtual SequenceWindow* ShowSequenceResult(basepad::SequenceKind kind, std::string sequence,
                                              const QString& description) = 0;
    SequenceWindow* ShowDNAResult(std::string sequence, const QString& description) {
        return ShowSequenceResult(basepad::SequenceKind::DNA, std::move(sequence), description);
    }
    SequenceWindow* ShowProteinResult(std::string sequence, const QString& description) {
        return ShowSequenceResult(basepad::SequenceKind::Protein, std::move(sequence), description);
    }
    // A new restriction-map window over a copy of the text; a circular text
    // also has the sites that span its origin. `sourceFile`: the sequence's
    // file, where the map's save dialogs start.
    virtual void ShowRestrictionMap(std::string sequence, bool circular = false, const QString& sourceFile = {}) = 0;
    // Shows a window the caller made (map, primer list, pair list ...) as a
    // child window of the frame, at the window's own size, and activates it.
    // The window is deleted when it closes.
    virtual void AddChildWindow(QWidget* form) = 0;

    // File > Open of the frame for the kind.
    virtual void OpenSequenceFile(basepad::SequenceKind kind) = 0;
    virtual void ExitProgram() = 0;
    virtual void ShowAbout() = 0;
    // The user guide.
    virtual void ShowHelp() = 0;
    // The printer that Print Setup chooses and the reports print on.
    virtual QPrinter& Printer() = 0;
    // The open sequence windows (widgets inheriting SequenceWindow), for a
    // dialog that takes several as inputs. By default every such widget of
    // the application, in no set order.
    virtual QList<QWidget*> SequenceForms();

    // The vector sites that Remove Vector Seq remembers between uses.
    std::string LeftVectorSeq;
    std::string RightVectorSeq;
};

// A child window whose own menus stand in the frame's menu bar, in place of
// the frame's File menu, while it is the active window.
class MergedMenus {
public:
    virtual ~MergedMenus() = default;
    // The menus in menu-bar order.
    [[nodiscard]] virtual QList<QAction*> MenuBarActions() const = 0;
};

// The host in force; the frame installs itself when it is created.
[[nodiscard]] FormHost& Host();
// Makes `host` the host until uninstalled with nullptr; the caller keeps it.
void InstallHost(FormHost* host);

// Closes a window that the host shows, with its frame when it has one.
void CloseHostedWindow(QWidget* window);
// Uninstalls `host` if it is the host in force (a later one may have replaced it).
void RemoveHost(FormHost* host);
