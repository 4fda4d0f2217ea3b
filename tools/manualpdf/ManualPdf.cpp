// myodex-manualpdf: makes the user manual that "Hilfe Inhalt" opens from its Markdown source.
//
//   myodex-manualpdf [--version TEXT] [--icon PNG] MANUAL.md OUTPUT.pdf
//
// The Markdown is read into a QTextDocument and printed onto A4 pages with QPdfWriter: a cover
// page (icon, title, version), a table of contents with page numbers, then the chapters, each on
// a new page, with a footer on every page but the cover. Pictures are taken relative to the
// Markdown file and scaled down to the width of the text; a picture that is missing or unreadable
// fails the run, so that a build never ships a manual with holes in it.
//
// It needs a GUI application object for fonts, but no display: without QT_QPA_PLATFORM set it
// runs on the offscreen platform.

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtMath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString ManualTitle = QStringLiteral("Myodex 3");
const QString ManualSubtitle = QStringLiteral("Benutzerhandbuch");
const QString BodyFontFamily = QStringLiteral("DejaVu Sans");
const QColor HeadingColour(0x0b, 0x4f, 0x8a);
const QColor RuleColour(0x9d, 0xb8, 0xd3);
constexpr qreal MarginMm = 20.0;
constexpr qreal FooterMm = 10.0;
// A screenshot pixel is shown at 1/110 inch: sharp, and a dialog keeps a readable size.
constexpr qreal PictureDpi = 110.0;
// Qt measures picture sizes in pixels of a 96 dpi screen and scales them to the device.
constexpr qreal QtDefaultDpi = 96.0;

void Fail(const QString& message) {
    std::fprintf(stderr, "myodex-manualpdf: %s\n", qPrintable(message));
}

struct Heading {
    int level = 0;
    QString text;
    int page = 0;  // 0-based page of the chapters
};

// Points to device pixels of the writer.
qreal Points(const QPdfWriter& writer, qreal points) {
    return points * writer.resolution() / 72.0;
}

qreal Millimetres(const QPdfWriter& writer, qreal mm) {
    return mm * writer.resolution() / 25.4;
}

void ForEachBlock(QTextDocument& doc, const std::function<void(QTextBlock)>& visit) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        visit(block);
    }
}

// Loads every picture the text names and gives it a size that fits between the margins.
bool PlacePictures(QTextDocument& doc, const QDir& base, qreal maxWidthMm) {
    struct Placement {
        int position;
        QTextImageFormat format;
    };
    std::vector<Placement> placements;
    bool ok = true;
    ForEachBlock(doc, [&](QTextBlock block) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) {
                continue;
            }
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString path = base.filePath(format.name());
            const QImage image(path);
            if (image.isNull()) {
                Fail(QStringLiteral("the picture %1 cannot be read").arg(QDir::toNativeSeparators(path)));
                ok = false;
                continue;
            }
            doc.addResource(QTextDocument::ImageResource, QUrl(format.name()), image);
            const qreal naturalMm = image.width() / PictureDpi * 25.4;
            const qreal widthMm = qMin(naturalMm, maxWidthMm);
            const qreal width = widthMm / 25.4 * QtDefaultDpi;
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            placements.push_back({fragment.position(), format});
        }
    });
    for (const Placement& placement : placements) {
        QTextCursor cursor(&doc);
        cursor.setPosition(placement.position);
        cursor.setPosition(placement.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(placement.format);
    }
    return ok;
}

void StyleHeadings(QTextDocument& doc) {
    bool first = true;
    ForEachBlock(doc, [&](QTextBlock block) {
        const int level = block.blockFormat().headingLevel();
        if (level <= 0) {
            return;
        }
        QTextCursor cursor(block);
        QTextBlockFormat blockFormat = block.blockFormat();
        blockFormat.setTopMargin(level == 1 ? 0 : (level == 2 ? 14 : 8));
        blockFormat.setBottomMargin(level == 1 ? 12 : 4);
        // Every chapter starts on a page of its own.
        if (level == 1 && !first) {
            blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        }
        first = false;
        cursor.setBlockFormat(blockFormat);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat charFormat;
        // The importer sizes headings by an adjustment of the body size, which outranks a point
        // size; 3 is twice the body size, 2 one and a half, 1 a fifth more.
        charFormat.setProperty(QTextFormat::FontSizeAdjustment, level == 1 ? 3 : (level == 2 ? 2 : 1));
        charFormat.setFontWeight(QFont::Bold);
        charFormat.setForeground(HeadingColour);
        cursor.mergeCharFormat(charFormat);
    });
}

void StyleTables(QTextDocument& doc, qreal cellPadding) {
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    for (QTextFrame* frame : frames) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table) {
            continue;
        }
        QTextTableFormat format = table->format();
        format.setBorder(1);
        format.setBorderBrush(RuleColour);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(true);
        format.setCellSpacing(0);
        format.setCellPadding(cellPadding);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setTopMargin(4);
        format.setBottomMargin(8);
        table->setFormat(format);
        for (int column = 0; column < table->columns(); ++column) {
            QTextTableCell cell = table->cellAt(0, column);
            QTextCharFormat cellFormat = cell.format();
            cellFormat.setBackground(QColor(0xdd, 0xee, 0xff));
            cell.setFormat(cellFormat);
        }
    }
}

int PageOf(const QTextDocument& doc, qreal y) {
    return qMax(0, qFloor(y / doc.pageSize().height()));
}

QRectF BlockRect(QTextDocument& doc, const QTextBlock& block) {
    return doc.documentLayout()->blockBoundingRect(block);
}

// The page of a block's first and last line. A line counts where its middle is: the layout may
// start a line a fraction of a pixel above the page end and draw it on the next page.
std::pair<int, int> LinePages(QTextDocument& doc, const QTextBlock& block) {
    const QRectF rect = BlockRect(doc, block);
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0) {
        return {PageOf(doc, rect.top()), PageOf(doc, rect.top())};
    }
    const auto middle = [&](const QTextLine& line) { return rect.top() + line.y() + line.height() / 2; };
    return {PageOf(doc, middle(layout->lineAt(0))),
            PageOf(doc, middle(layout->lineAt(layout->lineCount() - 1)))};
}

bool IsHeading(const QTextBlock& block) {
    return block.isValid() && block.blockFormat().headingLevel() > 0;
}

bool BreaksBefore(const QTextBlock& block) {
    return block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
}

// Moves blocks to the next page: a heading whose text begins on the next page, and a short
// paragraph that the page end would cut in two. The headings right above a moved block go with it.
void KeepTogether(QTextDocument& doc) {
    constexpr int ShortParagraphLines = 8;
    for (int round = 0; round < 200; ++round) {
        QTextBlock move;
        for (QTextBlock block = doc.begin(); block.isValid() && !move.isValid(); block = block.next()) {
            const auto [first, last] = LinePages(doc, block);
            bool cut = false;
            if (IsHeading(block)) {
                cut = block.next().isValid() && LinePages(doc, block.next()).first > last;
            } else {
                cut = !block.textList() && first != last && block.layout() &&
                      block.layout()->lineCount() <= ShortParagraphLines;
            }
            if (!cut) {
                continue;
            }
            QTextBlock target = block;
            while (IsHeading(target.previous()) && !BreaksBefore(target)) {
                target = target.previous();
            }
            // A block that already starts a page cannot be helped by another break.
            if (!BreaksBefore(target)) {
                move = target;
            }
        }
        if (!move.isValid()) {
            return;
        }
        QTextCursor cursor(move);
        QTextBlockFormat format = move.blockFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.setBlockFormat(format);
        // The layout below the block has moved; lay the whole document out again and measure anew.
        doc.markContentsDirty(0, doc.characterCount());
    }
}

std::vector<Heading> CollectHeadings(QTextDocument& doc) {
    std::vector<Heading> headings;
    ForEachBlock(doc, [&](QTextBlock block) {
        const int level = block.blockFormat().headingLevel();
        if (level == 1 || level == 2) {
            headings.push_back({level, block.text(), LinePages(doc, block).first});
        }
    });
    return headings;
}

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// The table of contents; pageOffset turns a chapter page into the printed page number.
QString ContentsHtml(const std::vector<Heading>& headings, int pageOffset) {
    QString html = QStringLiteral("<h1 style='color:%1'>Inhalt</h1><table width='100%' cellspacing='0'>")
                       .arg(HeadingColour.name());
    for (const Heading& heading : headings) {
        const bool chapter = heading.level == 1;
        html += QStringLiteral(
                    "<tr><td style='padding-left:%1px; padding-top:%2px;%3'>%4</td>"
                    "<td align='right' style='padding-top:%2px;%3'>%5</td></tr>")
                    .arg(chapter ? 0 : 18)
                    .arg(chapter ? 8 : 1)
                    .arg(chapter ? QStringLiteral(" font-weight:bold;") : QString())
                    .arg(Escaped(heading.text))
                    .arg(heading.page + pageOffset + 1);
    }
    return html + QStringLiteral("</table>");
}

void PrepareLayout(QTextDocument& doc, QPdfWriter& writer, const QSizeF& body) {
    doc.documentLayout()->setPaintDevice(&writer);
    doc.setDocumentMargin(0);
    doc.setPageSize(body);
}

void DrawFooter(QPainter& painter, const QPdfWriter& writer, const QRectF& area, int page, int pages) {
    painter.save();
    QFont font(BodyFontFamily);
    font.setPointSizeF(8);
    painter.setFont(font);
    painter.setPen(QPen(RuleColour, Points(writer, 0.5)));
    painter.drawLine(area.topLeft(), area.topRight());
    painter.setPen(Qt::darkGray);
    const QRectF text = area.adjusted(0, Millimetres(writer, 2), 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                     ManualTitle + QStringLiteral(" · ") + ManualSubtitle);
    painter.drawText(text, Qt::AlignRight | Qt::AlignTop,
                     QStringLiteral("Seite %1 von %2").arg(page).arg(pages));
    painter.restore();
}

void DrawPages(QPainter& painter, QPdfWriter& writer, QTextDocument& doc, int firstPage, int pages,
               bool& newPage) {
    const QSizeF body = doc.pageSize();
    const int count = doc.pageCount();
    const QRectF footer(0, body.height() + Millimetres(writer, 3), body.width(),
                        Millimetres(writer, FooterMm - 3));
    for (int page = 0; page < count; ++page) {
        if (newPage) {
            writer.newPage();
        }
        newPage = true;
        painter.save();
        painter.translate(0, -page * body.height());
        // The layout may start a picture or line a fraction of a pixel above the page end and draw
        // it on the next page; the clip leaves that sliver out of this one.
        const QRectF visible(0, page * body.height(), body.width(), body.height() - Millimetres(writer, 0.3));
        painter.setClipRect(visible);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = visible;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
        DrawFooter(painter, writer, footer, firstPage + page, pages);
    }
}

void DrawCover(QPainter& painter, const QPdfWriter& writer, const QSizeF& page, const QImage& icon,
               const QString& version) {
    painter.save();
    const qreal iconSize = Millimetres(writer, 45);
    qreal y = Millimetres(writer, 55);
    if (!icon.isNull()) {
        painter.drawImage(QRectF((page.width() - iconSize) / 2, y, iconSize, iconSize), icon);
    }
    y += iconSize + Millimetres(writer, 15);
    QFont title(BodyFontFamily);
    title.setPointSizeF(34);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(HeadingColour);
    painter.drawText(QRectF(0, y, page.width(), Points(writer, 48)), Qt::AlignHCenter | Qt::AlignTop,
                     ManualTitle);
    y += Points(writer, 52);
    QFont subtitle(BodyFontFamily);
    subtitle.setPointSizeF(18);
    painter.setFont(subtitle);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, y, page.width(), Points(writer, 28)), Qt::AlignHCenter | Qt::AlignTop,
                     ManualSubtitle);
    y += Points(writer, 40);
    painter.setPen(QPen(RuleColour, Points(writer, 1)));
    painter.drawLine(QPointF(page.width() * 0.25, y), QPointF(page.width() * 0.75, y));
    y += Points(writer, 14);
    QFont small(BodyFontFamily);
    small.setPointSizeF(11);
    painter.setFont(small);
    painter.setPen(Qt::darkGray);
    const QString lines = QStringLiteral("Software für Krafttests an Trainingsgeräten") +
                          (version.isEmpty() ? QString() : QStringLiteral("\nVersion ") + version);
    painter.drawText(QRectF(0, y, page.width(), Points(writer, 40)), Qt::AlignHCenter | Qt::AlignTop, lines);
    painter.restore();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Turns the Markdown user manual into an A4 PDF."));
    parser.addHelpOption();
    const QCommandLineOption versionOption(
        QStringLiteral("version"), QStringLiteral("Version shown on the cover."), QStringLiteral("text"));
    const QCommandLineOption iconOption(QStringLiteral("icon"), QStringLiteral("Picture for the cover."),
                                        QStringLiteral("png"));
    parser.addOption(versionOption);
    parser.addOption(iconOption);
    parser.addPositionalArgument(QStringLiteral("manual"), QStringLiteral("The Markdown source."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The PDF to write."));
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 2) {
        parser.showHelp(2);
    }

    QFile source(arguments.at(0));
    if (!source.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("cannot read %1: %2").arg(arguments.at(0), source.errorString()));
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());
    QImage icon;
    if (parser.isSet(iconOption) && !icon.load(parser.value(iconOption))) {
        Fail(QStringLiteral("cannot read the cover picture %1").arg(parser.value(iconOption)));
        return 1;
    }

    // Written beside the target first, so that a failed run never leaves half a manual behind.
    const QString output = arguments.at(1);
    const QString partial = output + QStringLiteral(".part");
    QFile::remove(partial);
    bool ok = true;
    {
        QPdfWriter writer(partial);
        writer.setResolution(600);
        writer.setTitle(ManualTitle + QStringLiteral(" – ") + ManualSubtitle);
        writer.setCreator(QStringLiteral("myodex-manualpdf"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm - FooterMm / 2),
                                         QPageLayout::Millimeter));
        const QRectF paint = writer.pageLayout().paintRectPixels(writer.resolution());
        const QSizeF body(paint.width(), paint.height() - Millimetres(writer, FooterMm));

        QFont bodyFont(BodyFontFamily);
        bodyFont.setPointSizeF(10);

        QTextDocument chapters;
        chapters.setDefaultFont(bodyFont);
        chapters.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
        const qreal textWidthMm = 210.0 - 2 * MarginMm;
        ok = PlacePictures(chapters, QFileInfo(arguments.at(0)).absoluteDir(), textWidthMm);
        StyleHeadings(chapters);
        StyleTables(chapters, 3);
        PrepareLayout(chapters, writer, body);
        KeepTogether(chapters);
        const std::vector<Heading> headings = CollectHeadings(chapters);

        // The contents' length does not depend on the page numbers it shows, so one pass finds it.
        QTextDocument contents;
        contents.setDefaultFont(bodyFont);
        PrepareLayout(contents, writer, body);
        contents.setHtml(ContentsHtml(headings, 0));
        const int contentsPages = contents.pageCount();
        const int firstChapterPage = 1 + contentsPages + 1;
        contents.setHtml(ContentsHtml(headings, firstChapterPage - 1));
        const int pages = 1 + contentsPages + chapters.pageCount();

        QPainter painter(&writer);
        DrawCover(painter, writer, paint.size(), icon, parser.value(versionOption));
        bool newPage = true;
        DrawPages(painter, writer, contents, 2, pages, newPage);
        DrawPages(painter, writer, chapters, firstChapterPage, pages, newPage);
        painter.end();
        std::printf("%s: %d pages, %zu headings\n", qPrintable(QDir::toNativeSeparators(output)), pages,
                    headings.size());
    }
    if (!ok) {
        QFile::remove(partial);
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        Fail(QStringLiteral("cannot write %1").arg(output));
        return 1;
    }
    return 0;
}
