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

#include "analysis/CMovementLabels.h"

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
// The ratio bars and the ratio pie share a row under the ratio table, each half the page wide and
// in the proportions of their copies, so that their labels print at the size they were set in.
constexpr int kRatioChartHeight = 620;
// A second and third line of a wrapped table cell or caption.
constexpr int kWrappedLine = 28;
// Room either side of a cell's text.
constexpr int kCellPadding = 6;
// A second line of a wrapped row.
constexpr int kRowLine = 32;
// Between the table and the paragraph on the method.
constexpr int kMethodGap = 20;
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
        : d(data), p(painter), m_printer(printer), m_pages(pages) {
        m_widths = Columns();
        if (Sum(m_widths) > kWidth && d.Kind == CZelReportData::ComparisonReport) {
            // Long names with a dozen values: the time goes under the date rather than the table
            // off the page.
            m_datesWrap = true;
            m_widths = Columns();
        }
        if (const int sum = Sum(m_widths); sum > kWidth) {
            for (int& width : m_widths) {
                width = width * kWidth / sum;
            }
        }
        for (qsizetype r = 0; r < d.Rows.size(); ++r) {
            m_rowHeights << RowHeight(int(r));
        }
    }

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
        if (!Table() || !Method()) {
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
    // The picture inside the rectangle, its proportions kept; aligned left, right or centred, at the
    // top or in the middle.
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
        const int top = align & Qt::AlignTop ? rect.y() : rect.y() + (rect.height() - size.height()) / 2;
        p->drawImage(QRect(QPoint(x, top), size), image);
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
        // Memo: a line across the block; More: a value's next line under it.
        enum EKind { Item, More, Label, Memo };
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
        // A value longer than its room (a long name, an address) goes on under itself.
        for (const auto& [name, value] : block.Items) {
            const int room = name.isEmpty() ? width - 20 : width - 350;
            const QStringList parts = Lines(value, Font(28), room);
            lines << CBlockLine{name.isEmpty() ? CBlockLine::Memo : CBlockLine::Item, name, parts.front()};
            for (const QString& part : parts.mid(1)) {
                lines << CBlockLine{name.isEmpty() ? CBlockLine::Memo : CBlockLine::More, QString(), part};
            }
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
            // Values are already broken to their width: nothing of them may be elided.
            const QRect value(x + 340, top, width - 350, kLineHeight);
            if (line.Kind == CBlockLine::Memo) {
                WrappedText(across, {line.Value}, text, kLineHeight, Qt::AlignLeft);
            } else if (line.Kind == CBlockLine::Label) {
                Text(across, line.Name, label);
            } else if (line.Kind == CBlockLine::More) {
                WrappedText(value, {line.Value}, text, kLineHeight, Qt::AlignLeft);
            } else {
                Text(QRect(x + 10, top, 320, kLineHeight), line.Name, label);
                WrappedText(value, {line.Value}, text, kLineHeight, Qt::AlignLeft);
            }
            top += kLineHeight;
        }
        // The left and right frame lines of the band.
        Line(x, y, x, y + height);
        Line(x + width, y, x + width, y + height);
        Line(x, y + height, x + width, y + height);
    }
    // A block with no value and no memo says nothing and is left out.
    static bool Empty(const CZelReportData::CBlock& block) {
        for (const auto& item : block.Items) {
            if (!item.second.trimmed().isEmpty()) {
                return false;
            }
        }
        return block.Memo.trimmed().isEmpty();
    }
    // The blocks two by two, a pair as high as its higher block. A pair that does not fit above
    // the footer (a long memo) prints what fits; its blocks go on at the top of the next page
    // under their caption with "(Fortsetzung)".
    bool Blocks() {
        const int width = (kWidth - kGap) / 2;
        QList<const CZelReportData::CBlock*> blocks;
        for (const CZelReportData::CBlock& block : d.Blocks) {
            if (!Empty(block)) {
                blocks << &block;
            }
        }
        for (qsizetype i = 0; i < blocks.size(); i += 2) {
            QList<QList<CBlockLine>> rest;
            for (qsizetype b = i; b < i + 2 && b < blocks.size(); ++b) {
                rest << BlockLines(*blocks[b], width);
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
                    Block(blocks[i + b]->Caption + suffix, rest[b].mid(0, shown), int(b) * (width + kGap),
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

    // Lines of a text broken to a width; one empty line for an empty text.
    static QStringList Lines(const QString& text, const QFont& font, int width) {
        QStringList lines = Wrapped(text, font, width);
        if (lines.isEmpty()) {
            lines << QString();
        }
        return lines;
    }
    // Lines already broken to their width, one under the other from top; nothing of them is elided.
    void WrappedText(const QRect& rect, const QStringList& lines, const QFont& font, int lineHeight,
                     Qt::Alignment align) {
        if (!p) {
            return;
        }
        p->setFont(font);
        p->setPen(Qt::black);
        int top = rect.y();
        for (const QString& line : lines) {
            p->drawText(QRect(rect.x(), top, rect.width(), lineHeight),
                        int(align) | Qt::AlignVCenter | Qt::TextSingleLine, line);
            top += lineHeight;
        }
    }
    // The width a text takes in a font, with the room Wrapped keeps for the printer's glyphs.
    static int Advance(const QString& text, const QFont& font) {
        return int(QFontMetrics(font).horizontalAdvance(text) / 0.95) + 2 * kCellPadding + 2;
    }

    // The ratio table across the page: the row names as wide as the longest (wrapped beyond a third of
    // the page), the movement columns sharing the rest with their captions wrapped; below it the ratio
    // bars and the ratio pie side by side, each half the page wide.
    struct CRatioTable {
        int NameWidth = 0;
        int Cell = 0;
        int CaptionHeight = 0;
        QList<QStringList> Captions;
        QList<QStringList> Names;
        int Height = 0;
    };
    CRatioTable RatioTable() const {
        CRatioTable t;
        const QFont bold = Font(22, true);
        for (const QString& name : d.RatioRows) {
            t.NameWidth = std::max(t.NameWidth, Advance(name, bold));
        }
        t.NameWidth = std::clamp(t.NameWidth, 200, kWidth / 3);
        const int columns = std::min<int>(CZelReportData::kRatioColumns, int(d.RatioColumns.size()));
        t.Cell = (kWidth - t.NameWidth) / std::max(columns, 4);
        // The whole movement names where they stand on two lines without breaking a word, else the
        // shortened ones that keep the side word ("Ext. links").
        const auto fits = [&](const QString& label) {
            for (const QString& word : label.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (Advance(word, bold) > t.Cell) {
                    return false;
                }
            }
            return Lines(label, bold, t.Cell - 2 * kCellPadding).size() <= 2;
        };
        const QStringList labels = CMovementLabels::FittedAll(d.RatioColumns.mid(0, columns), fits);
        qsizetype most = 1;
        for (int c = 0; c < columns; ++c) {
            t.Captions << Lines(labels.value(c), bold, t.Cell - 2 * kCellPadding);
            most = std::max(most, t.Captions.last().size());
        }
        t.CaptionHeight = kLineHeight + int(most - 1) * kWrappedLine;
        t.Height = 6 + t.CaptionHeight;
        for (const QString& name : d.RatioRows) {
            t.Names << Lines(name, bold, t.NameWidth - 2 * kCellPadding);
            t.Height += kLineHeight + int(t.Names.last().size() - 1) * kWrappedLine;
        }
        return t;
    }
    bool Ratios() {
        if (d.RatioColumns.isEmpty()) {
            return true;
        }
        const CRatioTable t = RatioTable();
        const bool charts = !d.RatioCharts.isEmpty();
        // A copy taller than the usual proportions (many ratios) gets its height, up to a page.
        const int chartWidth = (kWidth - kGap) / 2;
        int rowHeight = kRatioChartHeight;
        for (const QImage& chart : d.RatioCharts) {
            if (!chart.isNull()) {
                rowHeight = std::max(rowHeight, chartWidth * chart.height() / chart.width());
            }
        }
        rowHeight = std::min(rowHeight, kBottom - 2 * kCaptionHeight - t.Height - kGap);
        const int chartsHeight = charts ? kGap + rowHeight : 0;
        // The table with the charts when they fit together, else the table alone and the charts
        // at the top of the next page.
        const bool together = y + kCaptionHeight + t.Height + chartsHeight <= kBottom;
        if (!Room(kCaptionHeight + t.Height + (together ? chartsHeight : 0))) {
            return false;
        }
        CaptionBar(QStringLiteral("Vergleich"));
        const int columns = int(t.Captions.size());
        const QFont bold = Font(22, true);
        const QFont text = Font(22);
        int line = y + 6;
        // A line of kLineHeight holds one of kWrappedLine in its middle.
        constexpr int inset = (kLineHeight - kWrappedLine) / 2;
        for (int c = 0; c < columns; ++c) {
            // Captions stand on the cells, so that one- and two-line captions end on one line.
            const int lines = int(t.Captions[c].size());
            WrappedText(
                QRect(t.NameWidth + c * t.Cell + kCellPadding,
                      line + t.CaptionHeight - inset - lines * kWrappedLine, t.Cell - 2 * kCellPadding, 0),
                t.Captions[c], bold, kWrappedLine, Qt::AlignHCenter);
        }
        line += t.CaptionHeight;
        for (qsizetype r = 0; r < d.RatioRows.size(); ++r) {
            const int height = kLineHeight + int(t.Names[r].size() - 1) * kWrappedLine;
            WrappedText(QRect(kCellPadding, line + inset, t.NameWidth - 2 * kCellPadding, 0), t.Names[r],
                        bold, kWrappedLine, Qt::AlignLeft);
            for (int c = 0; c < columns && c < d.RatioCells.size(); ++c) {
                Text(QRect(t.NameWidth + c * t.Cell, line, t.Cell, kLineHeight), d.RatioCells[c].value(r),
                     text, Qt::AlignHCenter);
            }
            line += height;
        }
        y = line;
        if (charts) {
            y += kGap;
            if (y + rowHeight > kBottom) {
                if (!NewPage()) {
                    return false;
                }
                CaptionBar(QStringLiteral("Vergleich (Fortsetzung)"));
                y += kGap;
            }
            for (int i = 0; i < 2 && i < d.RatioCharts.size(); ++i) {
                Picture(QRect(i * (chartWidth + kGap), y, chartWidth, rowHeight), d.RatioCharts[i],
                        Qt::AlignTop);
            }
            y += rowHeight;
        }
        y += kGap;
        return true;
    }

    int FirstPageRows() const { return std::min<int>(CZelReportData::kRowsBelowCharts, int(d.Rows.size())); }
    int RowsHeight(int from, int to) const {
        int height = 0;
        for (int r = from; r < to && r < m_rowHeights.size(); ++r) {
            height += m_rowHeights[r];
        }
        return height;
    }

    bool PerformanceCharts() {
        // Every row beyond the fifth takes its height from the charts, so that twelve fit.
        const int rows = FirstPageRows();
        const int rowsHeight = RowsHeight(0, rows);
        const int below = kGap + HeadingsHeight() + rowsHeight + kGap;
        int height = kChartHeight - std::max(0, rowsHeight - kShrinkFromRow * kRowHeight);
        // What the bands above left of the page (less after a long memo); too little, and the charts
        // with the rows below them start the next page.
        if (y > 0 && kFooterTop - y - kCaptionHeight - below < kMinChartHeight && !NewPage()) {
            return false;
        }
        CaptionBar(d.ChartsCaption);
        int room = kFooterTop - y - below;
        // When every row stands on this page, the method under them stays on it too if the charts
        // keep a readable height.
        if (rows == int(d.Rows.size()) && room - MethodHeight() >= kMinChartHeight) {
            room -= MethodHeight();
        }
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

    // ---- the table -----------------------------------------------------------------------------
    static QFont CellFont() { return Font(26); }
    static QFont HeadingFont() { return Font(22, true); }
    bool TextColumn(qsizetype c) const { return d.Kind == CZelReportData::TestReport ? c == 0 : c < 4; }
    // Texts that may go on over a second line: names of persons and movements. The comparison's
    // number stays on one line, and so does its date with its time while there is room.
    bool Wraps(qsizetype c) const {
        return d.Kind == CZelReportData::TestReport ? c == 0 : c == 1 || c == 2 || (c == 3 && m_datesWrap);
    }
    static int Sum(const QList<int>& widths) {
        int sum = 0;
        for (int width : widths) {
            sum += width;
        }
        return sum;
    }

    // The column widths across the page. A column is at least as wide as its longest heading word and
    // its widest value; the text columns (movement, person, date) get the width of their longest
    // text and the value columns share what is left. Only when the texts cannot all stand on one
    // line do the longest of them wrap between their words.
    QList<int> Columns() const {
        const int count = int(d.Headings.size());
        const QFont cell = CellFont();
        const QFont heading = HeadingFont();
        QList<int> least(count, 0);
        QList<int> whole(count, 0);
        for (int c = 0; c < count; ++c) {
            for (const QString& line : d.Headings[c]) {
                for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    least[c] = std::max(least[c], Advance(word, heading));
                }
            }
            for (const QStringList& row : d.Rows) {
                const QString& text = row.value(c);
                whole[c] = std::max(whole[c], Advance(text, cell));
                if (!Wraps(c)) {
                    least[c] = std::max(least[c], Advance(text, cell));
                    continue;
                }
                // A text wraps between its words, never inside one.
                for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    least[c] = std::max(least[c], Advance(word, cell));
                }
            }
            whole[c] = std::max(whole[c], least[c]);
        }
        QList<int> widths(count, 0);
        int texts = 0;
        int values = 0;
        int valueColumns = 0;
        for (int c = 0; c < count; ++c) {
            if (TextColumn(c)) {
                texts += whole[c];
            } else {
                values += least[c];
                ++valueColumns;
            }
        }
        if (texts + values <= kWidth) {
            const int spare = valueColumns > 0 ? (kWidth - texts - values) / valueColumns : 0;
            for (int c = 0; c < count; ++c) {
                widths[c] = TextColumn(c) ? whole[c] : least[c] + spare;
            }
            if (valueColumns == 0 && count > 0) {
                widths[count - 1] += kWidth - texts;
            }
        } else {
            // The widest texts give way first: every text column is cut to one width (never below its
            // longest word), the largest with which all fit; the narrow ones (number, date) stay whole.
            const int room = kWidth - values;
            const auto textWidth = [&](int c, int cap) {
                return std::max(least[c], std::min(whole[c], cap));
            };
            const auto total = [&](int cap) {
                int sum = 0;
                for (int c = 0; c < count; ++c) {
                    sum += TextColumn(c) ? textWidth(c, cap) : 0;
                }
                return sum;
            };
            int low = 0;
            int high = kWidth;
            while (low < high) {
                const int cap = (low + high + 1) / 2;
                if (total(cap) <= room) {
                    low = cap;
                } else {
                    high = cap - 1;
                }
            }
            const int spare = std::max(0, room - total(low)) / std::max(1, valueColumns);
            for (int c = 0; c < count; ++c) {
                widths[c] = TextColumn(c) ? textWidth(c, low) : least[c] + spare;
            }
        }
        return widths;
    }
    // A cell's lines: text columns wrap to their width, values stand on one line.
    QStringList CellLines(qsizetype c, const QString& text) const {
        if (!Wraps(c)) {
            return {text};
        }
        return Lines(text, CellFont(), m_widths.value(c) - 2 * kCellPadding);
    }
    int RowHeight(int index) const {
        qsizetype most = 1;
        const QStringList& cells = d.Rows[index];
        for (qsizetype c = 0; c < m_widths.size(); ++c) {
            most = std::max(most, CellLines(c, cells.value(c)).size());
        }
        return kRowHeight + int(most - 1) * kRowLine;
    }
    // Each heading line wrapped to its column.
    QStringList HeadingLines(qsizetype c) const {
        QStringList lines;
        for (const QString& line : d.Headings[c]) {
            lines << Lines(line, HeadingFont(), m_widths.value(c) - 2 * kCellPadding);
        }
        return lines;
    }
    int HeadingsHeight() const {
        qsizetype most = 3;
        for (qsizetype c = 0; c < d.Headings.size(); ++c) {
            most = std::max(most, HeadingLines(c).size());
        }
        return int(most) * kHeadingLine + 10;
    }
    void Headings() {
        const int lineCount = (HeadingsHeight() - 10) / kHeadingLine;
        int x = 0;
        for (qsizetype c = 0; c < d.Headings.size(); ++c) {
            const QStringList lines = HeadingLines(c);
            // Stacked from the bottom, so that the units stand on one line.
            WrappedText(QRect(x + kCellPadding, y + (lineCount - int(lines.size())) * kHeadingLine,
                              m_widths[c] - 2 * kCellPadding, 0),
                        lines, HeadingFont(), kHeadingLine, TextColumn(c) ? Qt::AlignLeft : Qt::AlignHCenter);
            x += m_widths[c];
        }
        y += HeadingsHeight();
    }
    void Row(int index) {
        const int height = m_rowHeights[index];
        Fill(QRect(0, y, kWidth, height), index % 2 == 0 ? kRowColour : QColor(Qt::white));
        int x = 0;
        const QStringList& cells = d.Rows[index];
        for (qsizetype c = 0; c < m_widths.size(); ++c) {
            const QRect first(x + kCellPadding, y, m_widths[c] - 2 * kCellPadding, kRowHeight);
            if (TextColumn(c)) {
                WrappedText(QRect(first.x(), y + (kRowHeight - kRowLine) / 2, first.width(), 0),
                            CellLines(c, cells.value(c)), CellFont(), kRowLine, Qt::AlignLeft);
            } else {
                Text(first, cells.value(c), CellFont(), Qt::AlignHCenter);
            }
            x += m_widths[c];
        }
        y += height;
    }
    bool Table() {
        const int rows = int(d.Rows.size());
        int index = 0;
        if (d.Kind == CZelReportData::TestReport) {
            Headings();
            for (; index < FirstPageRows() && y + m_rowHeights[index] <= kBottom; ++index) {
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
            // At least one row on each page, however high it is.
            const int first = index;
            while (index < rows && (index == first || y + m_rowHeights[index] <= kBottom)) {
                Row(index++);
            }
            Line(0, y, kWidth, y);
        }
        return true;
    }

    // The paragraph under the table, on the next page when it no longer fits above the footer.
    // Fine print under the table, as a report's notes are: it keeps a short report on one page.
    static QFont MethodFont() { return Font(20); }
    static constexpr int kMethodLine = 24;
    QStringList MethodLines() const {
        return Lines(d.MethodCaption + QStringLiteral(": ") + d.Method, MethodFont(), kWidth - 20);
    }
    // The gap above and the lines; 0 without a method.
    int MethodHeight() const {
        return d.Method.isEmpty() ? 0 : kMethodGap + int(MethodLines().size()) * kMethodLine;
    }
    bool Method() {
        if (d.Method.isEmpty()) {
            return true;
        }
        const QStringList lines = MethodLines();
        if (y + MethodHeight() > kBottom && !NewPage()) {
            return false;
        }
        y += y > 0 ? kMethodGap : 0;
        WrappedText(QRect(10, y, kWidth - 20, 0), lines, MethodFont(), kMethodLine, Qt::AlignLeft);
        y += int(lines.size()) * kMethodLine;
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
    QList<int> m_widths;
    QList<int> m_rowHeights;
    bool m_datesWrap = false;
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
