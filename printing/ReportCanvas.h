// What a printed report asks of a printer. The reports draw through this and
// never see the device, so the same report goes to a printer, a PDF file, the
// preview or a recording in the tests.
//
// Positions are in units of 1/300 inch, x to the right and y downward from the
// top left corner of the printable area. The layouts were made for a 300-dpi
// printer; the device scales them to its own resolution so that a page looks
// the same at any resolution.
#pragma once

#include <cstdint>
#include <string_view>

namespace basepad {

class ReportCanvas {
public:
    virtual ~ReportCanvas() = default;

    // The font of the text drawn from now on, by family and point size.
    virtual void SetFont(std::string_view family, int points) = 0;
    // Starts the job on its first page. The title names the job (empty: no
    // title); pageCount is what the report is going to print, for progress.
    virtual void BeginJob(std::string_view title, std::int64_t pageCount) = 0;
    // Draws one line of text (UTF-8) with the top left corner of its first
    // character cell at (x, y).
    virtual void TextOut(int x, int y, std::string_view text) = 0;
    // Starts a new page. False when the user cancelled the job: the report
    // then stops and calls AbortJob.
    [[nodiscard]] virtual bool NewPage() = 0;
    virtual void EndJob() = 0;
    virtual void AbortJob() = 0;
    // The line pitch of the current font, in 1/300 inch.
    [[nodiscard]] virtual double LineHeight() const = 0;
};

}  // namespace basepad
