// A canvas that writes down what a report draws, page by page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "printing/ReportCanvas.h"

namespace basepad {

struct DrawnText {
    int page = 0;  // from 1
    int x = 0;
    int y = 0;
    std::string text;
    friend bool operator==(const DrawnText&, const DrawnText&) = default;
};

class RecordingCanvas final : public ReportCanvas {
public:
    // lineHeight is what LineHeight() answers; NewPage refuses to start page
    // `cancelAtPage` (0: never), as a cancelled progress dialog does.
    explicit RecordingCanvas(double lineHeight = 36, int cancelAtPage = 0)
        : lineHeight_(lineHeight), cancelAtPage_(cancelAtPage) {}

    std::vector<std::string> calls;  // font, begin, end and abort, in order
    std::vector<DrawnText> texts;
    int pages = 0;

    void SetFont(std::string_view family, int points) override {
        calls.push_back("font " + std::string(family) + " " + std::to_string(points));
    }
    void BeginJob(std::string_view title, std::int64_t pageCount) override {
        calls.push_back("begin '" + std::string(title) + "' " + std::to_string(pageCount));
        pages = 1;
    }
    void TextOut(int x, int y, std::string_view text) override { texts.push_back({pages, x, y, std::string(text)}); }
    bool NewPage() override {
        if (pages + 1 == cancelAtPage_) return false;
        ++pages;
        return true;
    }
    void EndJob() override { calls.push_back("end"); }
    void AbortJob() override { calls.push_back("abort"); }
    double LineHeight() const override { return lineHeight_; }

    // The texts of one page.
    [[nodiscard]] std::vector<DrawnText> Page(int page) const {
        std::vector<DrawnText> out;
        for (const DrawnText& t : texts)
            if (t.page == page) out.push_back(t);
        return out;
    }

private:
    double lineHeight_;
    int cancelAtPage_;
};

}  // namespace basepad
