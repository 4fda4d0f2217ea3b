#include "analysis/report/CZelReportPainter.h"

#include <QFontMetrics>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <functional>

namespace {

// Page coordinates are tenths of a millimetre inside the 10 mm margins of an A4 page.
constexpr int kWidth = 1900;
constexpr int kHeight = 2770;
constexpr int kFooterTop = kHeight - 70;
constexpr int kHeaderHeight = 250;
constexpr int kCaptionHeight = 44;
constexpr int kLineHeight = 36;
constexpr int kRowHeight = 40;
constexpr int kHeadingLine = 30;
constexpr int kGap = 20;
// The performance charts of the test report before they shrink for rows beyond the fifth.
constexpr int kChartHeight = 700;
constexpr int kRatioChartHeight = 300;
constexpr int kShrinkFromRow = 5;
// Charts that would be smaller than this move to the next page instead.
constexpr int kMinChartHeight = 300;
// The lowest line a band may reach above the footer.
constexpr int kBottom = kFooterTop - 10;

const QColor kRowColour(0xDD, 0xEE, 0xFF);

QFont Font(int pixels, bool bold = false) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

// Walks the report from top to bottom. With a painter it paints; without one it only counts pages,
// so that the footer can say "Seite 1 von 2" before the first page is painted.
class CZelReportPainter::CLayout {
public:
    CLayout(const CZelReportData& data, QPainter* painter, QPrinter* printer, int pages)
        : d(data), p(painter), m_printer(printer), m_pages(pages) {}

    // Returns false when the printer refused a new page.
    bool Run() {
        Header();
        if (d.Kind == CZelReportData::TestReport) {
            if (!Blocks() || !PrintedOn() || !Ratios() || !PerformanceCharts()) {
                return false;
            }
        } else {
            ValueCharts();
            if (!PrintedOn()) {
                return false;
            }
            if (!d.Rows.isEmpty() && !NewPage()) {
                return false;
            }
            y = 0;
        }
        if (!Table()) {
            return false;
        }
        Footer();
        return m_ok;
    }
    int Pages() const { return m_page; }

private:
    // ---- drawing helpers -----------------------------------------------------------------------
    void Text(const QRect& rect, const QString& text, const QFont& font, int flags = Qt::AlignLeft) {
        if (!p) {
            return;
        }
        p->setFont(font);
        p->setPen(Qt::black);
        const QString shown = QFontMetrics(font, p->device()).elidedText(text, Qt::ElideRight, rect.width());
        p->drawText(rect, int(flags) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    void Line(int x1, int y1, int x2, int y2) {
        if (p) {
            p->setPen(QPen(Qt::black, 3));
            p->drawLine(x1, y1, x2, y2);
        }
    }
    void Fill(const QRect& rect, const QColor& colour) {
        if (p) {
            p->fillRect(rect, colour);
        }
    }
    // The picture inside the rectangle, its proportions kept; aligned left, right or centred.
    void Picture(const QRect& rect, const QImage& image, Qt::Alignment align = Qt::AlignHCenter) {
        if (!p || image.isNull() || rect.width() <= 0 || rect.height() <= 0) {
            return;
        }
        const QSize size = image.size().scaled(rect.size(), Qt::KeepAspectRatio);
        int x = rect.x() + (rect.width() - size.width()) / 2;
        if (align & Qt::AlignLeft) {
            x = rect.x();
        } else if (align & Qt::AlignRight) {
            x = rect.right() - size.width();
        }
        p->drawImage(QRect(QPoint(x, rect.y() + (rect.height() - size.height()) / 2), size), image);
    }
    void CaptionBar(const QString& caption) {
        Fill(QRect(0, y, kWidth, kCaptionHeight), kRowColour);
        Text(QRect(10, y, kWidth - 20, kCaptionHeight), caption, Font(30, true));
        y += kCaptionHeight;
    }

    // ---- bands ---------------------------------------------------------------------------------
    void Header() {
        Picture(QRect(0, 0, 450, 220), QImage(d.LogoFile), Qt::AlignLeft);
        Picture(QRect(kWidth - 450, 0, 450, 220), QImage(d.PictureFile), Qt::AlignRight);
        const QFont title = Font(56, true);
        Text(QRect(460, 10, kWidth - 920, 65), QStringLiteral("Myodex"), title, Qt::AlignHCenter);
        Text(QRect(460, 80, kWidth - 920, 65), d.Subtitle, title, Qt::AlignHCenter);
        Text(QRect(460, 150, kWidth - 920, 65), d.Title, title, Qt::AlignHCenter);
        y = kHeaderHeight;
        if (!d.Origin.isEmpty()) {
            Text(QRect(0, y, kWidth, 40), d.Origin, Font(32), Qt::AlignHCenter);
            y += 50;
        }
    }

    // One printed line of an information block: a label with its value, a text or a label alone
    // across the block, or one line of the memo.
    struct CBlockLine {
        enum EKind { Item, Label, Memo };
        EKind Kind = Item;
        QString Name;
        QString Value;
    };
    // The memo's lines as printed: every line of the text, wrapped at word boundaries (inside a
    // word when it is longer than the line) so that none of it is cut off. The widths are those of
    // the font without a device, in the counting walk and the painting alike, so that both break
    // the same lines; a little room is kept for the printer's own glyph widths.
    static QStringList Wrapped(const QString& text, const QFont& font, int width) {
        QStringList lines;
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            if (paragraph.trimmed().isEmpty()) {
                lines << QString();
                continue;
            }
            QTextLayout layout(paragraph, font);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width * 0.95);
                lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
        return lines;
    }
    static QList<CBlockLine> BlockLines(const CZelReportData::CBlock& block, int width) {
        QList<CBlockLine> lines;
        for (const auto& [name, value] : block.Items) {
            lines << CBlockLine{CBlockLine::Item, name, value};
        }
        if (!block.MemoLabel.isEmpty()) {
            lines << CBlockLine{CBlockLine::Label, block.MemoLabel, QString()};
            for (const QString& line : Wrapped(block.Memo, Font(28), width - 20)) {
                lines << CBlockLine{CBlockLine::Memo, QString(), line};
            }
        }
        return lines;
    }
    static int BlockHeight(qsizetype lines) { return kCaptionHeight + int(lines) * kLineHeight + 10; }
    void Block(const QString& caption, const QList<CBlockLine>& lines, int x, int width, int height) {
        Fill(QRect(x, y, width, kCaptionHeight), kRowColour);
        Text(QRect(x + 10, y, width - 20, kCaptionHeight), caption, Font(30, true));
        int top = y + kCaptionHeight;
        const QFont text = Font(28);
        const QFont label = Font(28, true);
        for (const CBlockLine& line : lines) {
            const QRect across(x + 10, top, width - 20, kLineHeight);
            if (line.Kind == CBlockLine::Memo) {
                // Already broken to the width: nothing of it may be elided.
                if (p) {
                    p->setFont(text);
                    p->setPen(Qt::black);
                    p->drawText(across, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.Value);
                }
            } else if (line.Kind == CBlockLine::Label) {
                Text(across, line.Name, label);
            } else if (line.Name.isEmpty()) {
                Text(across, line.Value, text);
            } else {
                Text(QRect(x + 10, top, 320, kLineHeight), line.Name, label);
                Text(QRect(x + 340, top, width - 350, kLineHeight), line.Value, text);
            }
            top += kLineHeight;
        }
        // The left and right frame lines of the band.
        Line(x, y, x, y + height);
        Line(x + width, y, x + width, y + height);
        Line(x, y + height, x + width, y + height);
    }
    // The blocks two by two, a pair as high as its higher block. A pair that does not fit above
    // the footer (a long memo) prints what fits; its blocks go on at the top of the next page
    // under their caption with "(Fortsetzung)".
    bool Blocks() {
        const int width = (kWidth - kGap) / 2;
        for (qsizetype i = 0; i < d.Blocks.size(); i += 2) {
            QList<QList<CBlockLine>> rest;
            for (qsizetype b = i; b < i + 2 && b < d.Blocks.size(); ++b) {
                rest << BlockLines(d.Blocks[b], width);
            }
            QString suffix;
            for (;;) {
                qsizetype most = 0;
                for (const QList<CBlockLine>& lines : rest) {
                    most = std::max(most, lines.size());
                }
                // Lines that fit below the caption on this page; at least one, or the pair starts
                // on the next page.
                const qsizetype fit = (kBottom - y - BlockHeight(0)) / kLineHeight;
                if (BlockHeight(most) > kBottom - y && fit < 1 && y > 0) {
                    if (!NewPage()) {
                        return false;
                    }
                    continue;
                }
                const qsizetype shown = BlockHeight(most) <= kBottom - y ? most : std::max<qsizetype>(1, fit);
                const int height = BlockHeight(shown);
                for (qsizetype b = 0; b < rest.size(); ++b) {
                    if (rest[b].isEmpty()) {
                        continue;
                    }
                    Block(d.Blocks[i + b].Caption + suffix, rest[b].mid(0, shown), int(b) * (width + kGap),
                          width, height);
                    rest[b] = rest[b].mid(std::min(shown, rest[b].size()));
                }
                y += height + kGap;
                if (shown >= most) {
                    break;
                }
                if (!NewPage()) {
                    return false;
                }
                suffix = QStringLiteral(" (Fortsetzung)");
            }
        }
        return true;
    }
    // Starts a new page when the next band of that height would reach into the footer.
    bool Room(int height) {
        if (y > 0 && y + height > kBottom) {
            return NewPage();
        }
        return true;
    }
    bool PrintedOn() {
        if (!Room(kLineHeight)) {
            return false;
        }
        Text(QRect(0, y, kWidth, kLineHeight), d.PrintedOn, Font(28), Qt::AlignRight);
        y += kLineHeight + 10;
        return true;
    }

    bool Ratios() {
        if (d.RatioColumns.isEmpty()) {
            return true;
        }
        const int tableHeight = 6 + (1 + int(d.RatioRows.size())) * kLineHeight;
        if (!Room(kCaptionHeight + std::max(tableHeight, 6 + kRatioChartHeight))) {
            return false;
        }
        CaptionBar(QStringLiteral("Vergleich"));
        const int top = y;
        const int tableWidth = 1240;
        const int nameWidth = 220;
        const int columns = std::min<int>(CZelReportData::kRatioColumns, int(d.RatioColumns.size()));
        const int cell = (tableWidth - nameWidth) / CZelReportData::kRatioColumns;
        const QFont bold = Font(22, true);
        const QFont text = Font(22);
        int line = top + 6;
        for (int c = 0; c < columns; ++c) {
            Text(QRect(nameWidth + c * cell, line, cell - 6, kLineHeight), d.RatioColumns[c], bold,
                 Qt::AlignHCenter);
        }
        line += kLineHeight;
        for (qsizetype r = 0; r < d.RatioRows.size(); ++r) {
            Text(QRect(4, line, nameWidth - 8, kLineHeight), d.RatioRows[r], bold);
            for (int c = 0; c < columns && c < d.RatioCells.size(); ++c) {
                Text(QRect(nameWidth + c * cell, line, cell - 6, kLineHeight), d.RatioCells[c].value(r), text,
                     Qt::AlignHCenter);
            }
            line += kLineHeight;
        }
        const int chartWidth = (kWidth - tableWidth - kGap) / 2;
        for (int i = 0; i < 2 && i < d.RatioCharts.size(); ++i) {
            Picture(QRect(tableWidth + kGap + i * chartWidth, top + 6, chartWidth - 6, kRatioChartHeight),
                    d.RatioCharts[i]);
        }
        y = std::max(line, top + 6 + kRatioChartHeight) + kGap;
        return true;
    }

    int FirstPageRows() const { return std::min<int>(CZelReportData::kRowsBelowCharts, int(d.Rows.size())); }
    int HeadingsHeight() const { return 3 * kHeadingLine + 10; }

    bool PerformanceCharts() {
        // Every row beyond the fifth takes one row height from the charts, so that twelve fit.
        const int rows = FirstPageRows();
        const int below = kGap + HeadingsHeight() + rows * kRowHeight + kGap;
        int height = kChartHeight - std::max(0, rows - kShrinkFromRow) * kRowHeight;
        // What the bands above left of the page (less after a long memo); too little, and the charts
        // with the rows below them start the next page.
        if (y > 0 && kFooterTop - y - kCaptionHeight - below < kMinChartHeight && !NewPage()) {
            return false;
        }
        CaptionBar(d.ChartsCaption);
        const int room = kFooterTop - y - below;
        height = std::max(kMinChartHeight, std::min(height, room));
        const QImage bars = d.Charts.value(0);
        const QImage lines = d.Charts.value(1);
        if (lines.isNull()) {
            Picture(QRect(0, y + 6, kWidth, height), bars);
        } else {
            const int width = (kWidth - kGap) / 2;
            Picture(QRect(0, y + 6, width, height), bars);
            Picture(QRect(width + kGap, y + 6, width, height), lines);
        }
        y += height + kGap;
        return true;
    }

    void ValueCharts() {
        CaptionBar(d.ChartsCaption);
        const int height = (kFooterTop - y - kLineHeight - 20) / 4 - 10;
        const int third = (kWidth - 2 * kGap) / 3;
        for (int i = 0; i < 3; ++i) {
            Picture(QRect(i * (third + kGap), y + 6, third, height - 6), d.Charts.value(i));
        }
        y += height + 10;
        const int half = (kWidth - kGap) / 2;
        for (int i = 0; i < 3; ++i) {
            const QImage rate = d.Charts.value(3 + i);
            const QImage level = d.Charts.value(6 + i);
            if (rate.isNull()) {
                // The level chart moves to the left edge and takes the width.
                Picture(QRect(0, y + 6, kWidth, height - 6), level, Qt::AlignLeft);
            } else {
                Picture(QRect(0, y + 6, half, height - 6), rate);
                Picture(QRect(half + kGap, y + 6, half, height - 6), level);
            }
            y += height + 10;
        }
    }

    // The column widths of the table: text columns first, the values share the rest.
    QList<int> Columns() const {
        const int count = int(d.Headings.size());
        QList<int> widths;
        QList<int> text =
            d.Kind == CZelReportData::TestReport ? QList<int>{370} : QList<int>{70, 300, 300, 280};
        int used = 0;
        for (int i = 0; i < count && i < text.size(); ++i) {
            widths << text[i];
            used += text[i];
        }
        const int values = count - int(widths.size());
        for (int i = 0; i < values; ++i) {
            widths << (kWidth - used) / std::max(1, values);
        }
        return widths;
    }
    void Headings() {
        const QList<int> widths = Columns();
        const QFont bold = Font(22, true);
        int x = 0;
        for (qsizetype c = 0; c < d.Headings.size(); ++c) {
            const QStringList& lines = d.Headings[c];
            // Stacked from the bottom, so that the units stand on one line.
            for (qsizetype l = 0; l < lines.size() && l < 3; ++l) {
                const int line = y + (3 - int(lines.size()) + int(l)) * kHeadingLine;
                Text(QRect(x + 4, line, widths[c] - 8, kHeadingLine), lines[l], bold,
                     c == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
            }
            x += widths[c];
        }
        y += HeadingsHeight();
    }
    void Row(int index) {
        const QList<int> widths = Columns();
        const QRect band(0, y, kWidth, kRowHeight);
        Fill(band, index % 2 == 0 ? kRowColour : QColor(Qt::white));
        const QFont text = Font(26);
        int x = 0;
        const QStringList& cells = d.Rows[index];
        for (qsizetype c = 0; c < widths.size(); ++c) {
            const bool textColumn = d.Kind == CZelReportData::TestReport ? c == 0 : c < 4;
            Text(QRect(x + 4, y, widths[c] - 8, kRowHeight), cells.value(c), text,
                 textColumn ? Qt::AlignLeft : Qt::AlignHCenter);
            x += widths[c];
        }
        y += kRowHeight;
    }
    bool Table() {
        const int rows = int(d.Rows.size());
        int index = 0;
        if (d.Kind == CZelReportData::TestReport) {
            Headings();
            for (; index < FirstPageRows(); ++index) {
                Row(index);
            }
            if (index > 0) {
                Line(0, y, kWidth, y);
            }
        }
        while (index < rows) {
            if (d.Kind == CZelReportData::TestReport || index > 0) {
                if (!NewPage()) {
                    return false;
                }
            }
            // The column header band of the following pages.
            CaptionBar(d.TableCaption);
            Headings();
            Line(0, y, kWidth, y);
            while (index < rows && y + kRowHeight <= kFooterTop - 10) {
                Row(index++);
            }
            Line(0, y, kWidth, y);
        }
        return true;
    }

    void Footer() {
        if (!p) {
            return;
        }
        const QFont small = Font(22);
        Line(0, kFooterTop, kWidth, kFooterTop);
        Text(QRect(0, kFooterTop + 6, kWidth, 28), QStringLiteral("Myodex 3 – Kraftmessung und Auswertung"),
             small);
        Text(QRect(0, kFooterTop + 34, kWidth, 28),
             QStringLiteral("Seite %1 von %2").arg(m_page).arg(std::max(m_pages, m_page)), small);
    }
    bool NewPage() {
        Footer();
        ++m_page;
        y = 0;
        if (m_printer && !m_printer->newPage()) {
            m_ok = false;
            return false;
        }
        return true;
    }

    const CZelReportData& d;
    QPainter* p = nullptr;
    QPrinter* m_printer = nullptr;
    int m_pages = 0;
    int m_page = 1;
    int y = 0;
    bool m_ok = true;
};

void CZelReportPainter::SetUpPage(QPrinter& printer) {
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
}

int CZelReportPainter::PageCount(const CZelReportData& data) {
    CLayout layout(data, nullptr, nullptr, 0);
    layout.Run();
    return layout.Pages();
}

bool CZelReportPainter::Print(QPrinter& printer, const CZelReportData& data, QString* error) {
    const int pages = PageCount(data);
    QPainter painter;
    if (!printer.isValid() || !painter.begin(&printer)) {
        if (error) {
            *error = QStringLiteral("Der Drucker kann nicht beschrieben werden.");
        }
        return false;
    }
    // Tenths of a millimetre inside the margins.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    painter.scale(page.width() / double(kWidth), page.height() / double(kHeight));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    CLayout layout(data, &painter, &printer, pages);
    const bool ok = layout.Run();
    if (!painter.end() || !ok) {
        if (error) {
            *error = QStringLiteral("Der Ausdruck konnte nicht vollständig erstellt werden.");
        }
        return false;
    }
    return true;
}
