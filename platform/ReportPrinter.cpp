/*
 * Sends a report to a printer, a PDF file or a print preview through DeviceCanvas, the canvas the
 * core report drawers write to. OutputReport picks the route, and each route builds a DeviceCanvas
 * over its paged device before calling the drawing callback. The drawer calls BeginJob, TextOut
 * and NewPage, then EndJob or AbortJob. Positions arrive in 300-dpi layout dots and are scaled to
 * the device's logical dpi, and text uses a fixed-pitch font so blank runs can be skipped by
 * column. A job of more than one page gets a cancellable progress dialog that NewPage advances.
 */
#include "platform/ReportPrinter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "platform/Errors.h"
#include "platform/Prompts.h"

namespace {

// The layouts are in dots of the 300-dpi printer they were made for.
constexpr double kLayoutDpi = 300;
// A PDF gets the unprintable border of such a printer, a quarter inch.
constexpr double kPdfMarginMm = 6.35;

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The PDF page follows the system locale: a US measurement system gives Letter, any other gives
// A4.
QPageSize LocalePageSize() {
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                         : QPageSize::A4);
}

void PrintOnPrinter(QWidget* parent, QPrinter& printer, const QString& documentName, const ReportDrawing& draw) {
    // A printer without a name, or a PDF-format printer without an output file, counts as none;
    // the exception is left for the caller's handler to show.
    if (!HasPrinter(printer)) throw std::runtime_error("There is no default printer currently selected");
    DeviceCanvas canvas(printer, parent, documentName);
    draw(canvas);
    // Failed is set when the painter could not begin or the device could not add a page.
    if (canvas.Failed()) throw std::runtime_error("The printer did not take the job");
}

void ExportPdf(QWidget* parent, const QString& documentName, const ReportDrawing& draw) {
    // No purpose is set, and the filter names no sequence file, so DialogPurpose files this dialog
    // under "Export".
    FileDialogSettings settings{QStringLiteral("PDF Files|*.pdf"), QStringLiteral("pdf"), false, {}};
    const QString path = AppPrompts().getSaveFileName(parent, settings);
    if (path.isEmpty()) return;
    // Drawn in memory and saved whole, so a failed or cancelled export
    // leaves no half-written file.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Basepad"));
        writer.setPageLayout(QPageLayout(LocalePageSize(), QPageLayout::Portrait,
                                         QMarginsF(kPdfMarginMm, kPdfMarginMm, kPdfMarginMm, kPdfMarginMm),
                                         QPageLayout::Millimeter));
        DeviceCanvas canvas(writer, parent, documentName);
        // A drawer that returns false while the device has not failed is taken as cancelled:
        // nothing is saved and no message is shown.
        if (!draw(canvas) && !canvas.Failed()) return;
        drawn = !canvas.Failed();
    }
    // By now the canvas and writer are destroyed, so the painter has ended and the whole PDF is in
    // bytes.
    buffer.close();
    // A drawing that failed is reported with a fixed reason through the same message as a failed
    // write.
    const auto failure = drawn ? SaveBytes(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))
                               : std::optional<QString>(QStringLiteral("the PDF could not be drawn"));
    if (failure) ShowSaveFailure(parent, path, *failure);
}

void Preview(QWidget* parent, QPrinter& printer, const QString& documentName, const ReportDrawing& draw) {
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    // Tall enough to show a whole page legibly.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Example: a 1920x1040 available area gives a window of min(1920, 780) by 936, a portrait
        // shape close to a page.
        dialog.resize(std::min(area.width(), area.height() * 3 / 4), area.height() * 9 / 10);
    }
    // The preview asks for pages whenever it needs them again, so each request draws on a fresh
    // canvas over the printer the preview passes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* printer) {
        DeviceCanvas canvas(*printer, &dialog, documentName);
        draw(canvas);
    });
    // Run through AppPrompts so that installed test prompts can answer instead of a real dialog.
    AppPrompts().execDialog(&dialog);
}

}  // namespace

DeviceCanvas::DeviceCanvas(QPagedPaintDevice& device, QWidget* progressParent, QString documentName)
    : device_(device), progressParent_(progressParent), documentName_(std::move(documentName)) {}

DeviceCanvas::~DeviceCanvas() {
    // Ends a job the drawer left open, for example after an exception, so the device is not left
    // with an active painter.
    if (painter_.isActive()) painter_.end();
}

// Example: a 1200-dpi device scales by 4, so layout x = 300 lands one inch in.
double DeviceCanvas::ScaleX() const { return device_.logicalDpiX() / kLayoutDpi; }
double DeviceCanvas::ScaleY() const { return device_.logicalDpiY() / kLayoutDpi; }

void DeviceCanvas::SetFont(std::string_view family, int points) {
    font_ = QFont(FromUtf8(family), points);
    // Where the family is missing, another fixed-pitch font keeps the columns.
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    font_.setKerning(false);
    // Metrics are taken for the device, not the screen, so the ascent and blank width are in
    // device units that TextOut adds to scaled positions.
    const QFontMetricsF metrics(font_, &device_);
    ascent_ = metrics.ascent();
    blankWidth_ = metrics.horizontalAdvance(u' ');
    // A font set before BeginJob is applied there instead.
    if (painter_.isActive()) painter_.setFont(font_);
}

void DeviceCanvas::BeginJob(std::string_view title, std::int64_t pageCount) {
    // An empty title falls back to the document name, which then names the print job, the PDF
    // title and the progress caption.
    const QString name = title.empty() ? documentName_ : FromUtf8(title);
    if (auto* printer = dynamic_cast<QPrinter*>(&device_)) printer->setDocName(name);
    if (auto* writer = dynamic_cast<QPdfWriter*>(&device_)) writer->setTitle(name);
    // On failure failed_ is set and the painter stays inactive, so later TextOut and NewPage calls
    // do nothing.
    if (!painter_.begin(&device_)) {
        failed_ = true;
        return;
    }
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    page_ = 1;
    pageCount_ = pageCount;
    // A one-page job gets no progress dialog.
    if (pageCount > 1) {
        progress_ = std::make_unique<QProgressDialog>(QString(), QStringLiteral("Cancel"), 0,
                                                      static_cast<int>(pageCount), progressParent_);
        progress_->setWindowTitle(name);
        progress_->setWindowModality(Qt::ApplicationModal);
        // The dialog appears only once a job runs past 400 ms. With autoReset off, reaching the
        // maximum does not hide and reset it before EndJob.
        progress_->setMinimumDuration(400);
        progress_->setAutoReset(false);
        progress_->setMinimumWidth(360);
        progress_->setLabelText(ProgressText(1));
        progress_->setValue(0);
    }
}

void DeviceCanvas::TextOut(int x, int y, std::string_view text) {
    if (!painter_.isActive()) return;
    const double left = x * ScaleX();
    // y is the top of the line; adding the ascent gives the baseline QPainter draws on.
    const double baseline = y * ScaleY() + ascent_;
    // Runs of blanks are skipped rather than drawn: a map line is mostly
    // blank, and every blank drawn is a glyph in the file. The report fonts
    // have a fixed pitch, so each run starts at its column.
    std::size_t begin = 0;
    while (begin < text.size()) {
        // Only runs of two or more blanks split the text. Example: "ab   c" draws "ab" at column 0
        // and "c" at column 5, and trailing blanks end the loop because find_first_not_of returns
        // npos.
        std::size_t end = text.find("  ", begin);
        if (end == std::string_view::npos) end = text.size();
        if (end > begin)
            painter_.drawText(QPointF(left + static_cast<double>(begin) * blankWidth_, baseline),
                              FromUtf8(text.substr(begin, end - begin)));
        begin = text.find_first_not_of(' ', end);
    }
}

bool DeviceCanvas::NewPage() {
    if (!painter_.isActive()) return false;
    if (progress_) {
        progress_->setValue(static_cast<int>(page_));  // processes events once the dialog shows
        // A cancel seen here returns false so that the drawer stops the job.
        if (progress_->wasCanceled()) return false;
        progress_->setLabelText(ProgressText(page_ + 1));
    }
    // A device that cannot add a page marks the job failed, and PrintOnPrinter and ExportPdf then
    // report it.
    if (!device_.newPage()) {
        failed_ = true;
        return false;
    }
    ++page_;
    return true;
}

void DeviceCanvas::EndJob() {
    if (painter_.isActive()) painter_.end();
    progress_.reset();
}

void DeviceCanvas::AbortJob() {
    // Only a printer with an active painter is told to abort; any other device just has its
    // painter ended.
    if (auto* printer = dynamic_cast<QPrinter*>(&device_); printer && painter_.isActive()) printer->abort();
    if (painter_.isActive()) painter_.end();
    progress_.reset();
}

QString DeviceCanvas::ProgressText(std::int64_t page) const {
    const QString text = dynamic_cast<QPdfWriter*>(&device_) ? QStringLiteral("Writing page %1 of %2")
                                                             : QStringLiteral("Printing page %1 of %2");
    // Example: page 3 of a 12-page PDF reads "Writing page 3 of 12".
    return text.arg(page).arg(pageCount_);
}

// Line spacing in device units divided by the y-scale gives layout dots, the units the drawers
// place lines in.
double DeviceCanvas::LineHeight() const { return QFontMetricsF(font_, &device_).lineSpacing() / ScaleY(); }

QString DateTimeText(const QDateTime& now) {
    const QLocale locale = QLocale::system();
    QString text = locale.toString(now.date(), QLocale::ShortFormat);
    const QTime time = now.time();
    // A time of exactly midnight is left out, so a date-only value prints as a date.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += u' ' + locale.toString(time, QLocale::LongFormat);
    return text;
}

bool HasPrinter(const QPrinter& printer) {
    // A PDF-format printer needs an output file; any other printer needs a name.
    return printer.outputFormat() == QPrinter::PdfFormat ? !printer.outputFileName().isEmpty()
                                                          : !printer.printerName().isEmpty();
}

void OutputReport(QWidget* parent, QPrinter& printer, ReportOutput output, const QString& documentName,
                  const ReportDrawing& draw) {
    switch (output) {
    case ReportOutput::Printer:
        PrintOnPrinter(parent, printer, documentName, draw);
        break;
    case ReportOutput::Pdf:
        ExportPdf(parent, documentName, draw);
        break;
    case ReportOutput::Preview:
        Preview(parent, printer, documentName, draw);
        break;
    }
}

void PrintSequenceReport(QWidget* window, QPrinter& printer, ReportOutput output, basepad::SequenceKind kind,
                         std::string_view sequence) {
    // The window title is both the header's caption and the job's document name.
    const QString caption = window->windowTitle();
    const std::string header = basepad::SequenceReportHeader(
        kind, DateTimeText(QDateTime::currentDateTime()).toStdString(), caption.toStdString());
    OutputReport(window, printer, output, caption, [&](basepad::ReportCanvas& canvas) {
        return basepad::DrawSequenceReport(canvas, header, sequence);
    });
}

void PrintPrimerListReport(QWidget* window, QPrinter& printer, ReportOutput output, const basepad::ListRows& forward,
                           const basepad::ListRows& reverse) {
    const std::string dateTime = DateTimeText(QDateTime::currentDateTime()).toStdString();
    OutputReport(window, printer, output, window->windowTitle(), [&](basepad::ReportCanvas& canvas) {
        return basepad::DrawPrimerListReport(canvas, dateTime, forward, reverse);
    });
}

void PrintRestrictionMap(QWidget* window, QPrinter& printer, ReportOutput output, const basepad::TextLines& lines,
                         std::string_view name, int blockLines) {
    // Only the printer route asks for printer settings first; cancelling that dialog prints
    // nothing.
    if (output == ReportOutput::Printer) {
        QPrintDialog dialog(&printer, window);
        if (AppPrompts().execDialog(&dialog) != QDialog::Accepted) return;
    }
    OutputReport(window, printer, output, QString::fromLatin1(basepad::report::kMapJobTitle),
                 [&](basepad::ReportCanvas& canvas) {
                     // Without a name the shorter overload is used, and blockLines is not passed.
                     if (name.empty()) return basepad::DrawRestrictionMap(canvas, lines);
                     return basepad::DrawRestrictionMap(canvas, lines, name, blockLines);
                 });
}
