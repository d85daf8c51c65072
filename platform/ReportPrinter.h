// The printed reports on paper, in a PDF file and in the print preview.
//
// The windows hand over their data; the reports themselves (printing/Reports.h)
// are drawn on a DeviceCanvas, which scales their 1/300-inch layout to the
// device and keeps the program responsive on long jobs.
#pragma once

#include <QFont>
#include <QPainter>
#include <QString>

#include <functional>
#include <memory>
#include <string_view>

#include "documents/SequenceText.h"
#include "printing/Reports.h"

class QDateTime;
class QPagedPaintDevice;
class QPrinter;
class QProgressDialog;
class QWidget;

// Where a report goes: the current printer without a dialog, a PDF file
// chosen in a save dialog, or the preview dialog.
enum class ReportOutput { Printer, Pdf, Preview };

// Draws a report on a canvas; false when the user cancelled it.
using ReportDrawing = std::function<bool(basepad::ReportCanvas&)>;

// A canvas on a printer or a PDF writer. Jobs of more than one page show a
// progress dialog that can cancel them; events are processed between pages,
// so the windows repaint while a genome prints. Pages go to the device as they
// are finished; nothing of earlier pages is kept (a PDF export's device holds
// the file's bytes until they are saved whole).
class DeviceCanvas final : public basepad::ReportCanvas {
public:
    // documentName names a job whose report sets no title of its own.
    DeviceCanvas(QPagedPaintDevice& device, QWidget* progressParent, QString documentName);
    ~DeviceCanvas() override;

    void SetFont(std::string_view family, int points) override;
    void BeginJob(std::string_view title, std::int64_t pageCount) override;
    void TextOut(int x, int y, std::string_view text) override;
    [[nodiscard]] bool NewPage() override;
    void EndJob() override;
    void AbortJob() override;
    [[nodiscard]] double LineHeight() const override;

    // The device refused to start the job or a page.
    [[nodiscard]] bool Failed() const { return failed_; }

private:
    [[nodiscard]] double ScaleX() const;
    [[nodiscard]] double ScaleY() const;
    [[nodiscard]] QString ProgressText(std::int64_t page) const;

    QPagedPaintDevice& device_;
    QWidget* progressParent_;
    QString documentName_;
    QPainter painter_;
    QFont font_;
    double ascent_ = 0;
    double blankWidth_ = 0;
    std::int64_t page_ = 0;
    std::int64_t pageCount_ = 0;
    bool failed_ = false;
    std::unique_ptr<QProgressDialog> progress_;
};

// The local date and time as the reports and the native files write them:
// the short date, a blank and the long time (no time at midnight).
[[nodiscard]] QString DateTimeText(const QDateTime& now);

// Whether the printer can take a job: a printer is installed and chosen, or
// printing to a file has a file name.
[[nodiscard]] bool HasPrinter(const QPrinter& printer);

// Sends a report to its output. Printer: `printer`, without a dialog; when it
// has no printer, throws "There is no default printer currently
// selected". Pdf: asks for the file and writes it whole or not at all ("Cannot
// write the file"). Preview: the preview dialog, which prints on `printer`.
void OutputReport(QWidget* parent, QPrinter& printer, ReportOutput output, const QString& documentName,
                  const ReportDrawing& draw);

// File > Print, Export PDF and Print Preview of the windows that print, on
// the printer the caller hands over (the frame's current one).
// The DNA or protein window's sequence report, headed with its caption.
void PrintSequenceReport(QWidget* window, QPrinter& printer, ReportOutput output, basepad::SequenceKind kind,
                         std::string_view sequence);
// A primer list window's forward and reverse lists.
void PrintPrimerListReport(QWidget* window, QPrinter& printer, ReportOutput output, const basepad::ListRows& forward,
                           const basepad::ListRows& reverse);
// A map window's text. To the printer it asks with the print dialog first;
// a cancelled dialog prints nothing.
// With a name, each page has a title line and the blocks of `blockLines`
// lines stay whole.
void PrintRestrictionMap(QWidget* window, QPrinter& printer, ReportOutput output, const basepad::TextLines& lines,
                         std::string_view name = {}, int blockLines = 0);
