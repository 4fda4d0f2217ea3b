/*
 * Builds the main window's status bar from two fixed-width owner-drawn panels and paints their
 * contents. Each panel hands its painter, index and rectangle to the window's DrawStatusPanel.
 * Paint takes a controller, reads the selected group, person, sex and test time from it, and
 * passes them to one of the two layout functions. Each layout function returns image and text
 * items with rectangles and already-cut texts, which Paint then draws in list order. Because
 * layout needs only font metrics and a rectangle, it runs without any painter.
 */
#include "app/CMainStatusBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStatusBar>

#include "app/CMainIcons.h"
#include "app/CZelBMainCtrl.h"
#include "app/FMainForm.h"
#include "records/CZelPerson.h"

TStatusPanel::TStatusPanel(TMainForm& form, int index, int width, QWidget* parent)
    : QWidget(parent), m_form(form), m_index(index) {
    // The index goes into the name, so the panels are called StatusPanel0 and StatusPanel1.
    setObjectName(QStringLiteral("StatusPanel%1").arg(index));
    // The status bar does not stretch the panel, so the selection layout must fit the 400 pixels
    // of panel 1 minus its one-pixel border.
    setFixedWidth(width);
    setMinimumHeight(20);
}

void TStatusPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The panel keeps no content of its own, only its index; the window decides what is drawn.
    m_form.DrawStatusPanel(painter, m_index, rect());
}

namespace {

constexpr int kImageSize = 16;

// x counts from the inner left edge, and the 16-pixel square is centred vertically; for example,
// inner top 1 and height 18 give y = 1 + (18 - 16) / 2 = 2.
QRect ImageRect(const QRect& inner, int x) {
    return QRect(inner.left() + x, inner.top() + (inner.height() - kImageSize) / 2, kImageSize, kImageSize);
}

}  // namespace

void CMainStatusBar::Build(TMainForm& form) {
    form.MainStatusBar = new QStatusBar(&form);
    form.MainStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    form.MainStatusBar->setSizeGripEnabled(true);
    form.StatusPanel0 = new TStatusPanel(form, 0, 105, form.MainStatusBar);
    form.StatusPanel1 = new TStatusPanel(form, 1, 400, form.MainStatusBar);
    form.MainStatusBar->addWidget(form.StatusPanel0);
    form.MainStatusBar->addWidget(form.StatusPanel1);
    form.setStatusBar(form.MainStatusBar);
}

// The index matches CItem::image; any value outside 0 to 5 gives a null pixmap.
QPixmap CMainStatusBar::SelectionImage(int index) {
    constexpr int size = 16;
    switch (index) {
        case 0:
            return CMainIcons::Arrow(size);
        case 1:
            return CMainIcons::Database(size);
        case 2:
            return CMainIcons::Group(size);
        case 3:
            return CMainIcons::Person(size, true);
        case 4:
            return CMainIcons::Person(size, false);
        case 5:
            return CMainIcons::Test(size);
        default:
            return {};
    }
}

QList<CMainStatusBar::CItem> CMainStatusBar::LayoutCaptionPanel(const QFontMetrics& metrics,
                                                                const QRect& panel) {
    const QRect inner = panel.adjusted(1, 1, -1, -1);
    const QString caption = QStringLiteral("DB Auswahl");
    const int textWidth = metrics.horizontalAdvance(caption);
    QList<CItem> items;
    // The caption box is exactly as wide as the measured text, and the two pictures follow it with
    // 2-pixel gaps. For a caption 60 pixels wide, the text spans 0 to 59, picture 1 starts at 62
    // and picture 0 at 80 (62 + 16 + 2), all from the inner left.
    items.append({-1, QRect(inner.left(), inner.top(), textWidth, inner.height()), caption});
    items.append({1, ImageRect(inner, textWidth + 2), {}});
    items.append({0, ImageRect(inner, textWidth + 20), {}});
    return items;
}

QList<CMainStatusBar::CItem> CMainStatusBar::LayoutSelectionPanel(const QFontMetrics& metrics,
                                                                  const QRect& panel,
                                                                  const QString* groupName,
                                                                  const QString* personName, bool male,
                                                                  const QString* testTime) {
    // Positions count from one pixel inside the panel; each part only follows the one before.
    const QRect inner = panel.adjusted(1, 1, -1, -1);
    // The box width is the text width clamped to between 0 and maxWidth; a 230-pixel group name
    // with a maximum of 200 gives a 200-pixel box and an elided text.
    const auto textBox = [&](int x, int maxWidth, const QString& text) {
        const int textWidth = metrics.horizontalAdvance(text);
        const int width = qMax(0, qMin(textWidth, maxWidth));
        const QRect box(inner.left() + x, inner.top(), width, inner.height());
        // A text that fits stays whole: eliding at its own rounded width may cut its last letters.
        return CItem{-1, box, textWidth <= width ? text : metrics.elidedText(text, Qt::ElideRight, width)};
    };
    QList<CItem> items;
    // Without a group, nothing is shown; a person and a test appear only after a group, and a test
    // only after a person.
    if (!groupName) {
        return items;
    }
    // The group picture sits at x 2, and its text starts right after the 16-pixel picture at 18,
    // capped at 200 pixels.
    items.append({2, ImageRect(inner, 2), {}});
    const CItem group = textBox(18, 200, *groupName);
    items.append(group);
    if (!personName) {
        return items;
    }
    // right() + 1 is the first pixel after the group box, and subtracting inner.left() makes it
    // relative again. With inner left 1 and a 120-pixel box starting at 19, right() is 138, so
    // imageX = 139 - 1 = 138, which is 18 + 120.
    int imageX = group.rect.right() + 1 - inner.left();
    items.append({male ? 3 : 4, ImageRect(inner, imageX), {}});
    // The picture is already in the list and is kept; only the text after it is dropped when fewer
    // than 16 pixels remain from imageX.
    if (inner.width() - imageX < 16) {
        return items;
    }
    const CItem person = textBox(imageX + 16, 250, *personName);
    items.append(person);
    if (!testTime) {
        return items;
    }
    imageX = person.rect.right() + 1 - inner.left();
    items.append({5, ImageRect(inner, imageX), {}});
    if (inner.width() - imageX < 16) {
        return items;
    }
    // The test time gets whatever room is left after its picture; with none left, the box is 0
    // wide and the text is elided to fit it.
    items.append(textBox(imageX + 16, inner.width() - imageX - 16, *testTime));
    return items;
}

void CMainStatusBar::Paint(QPainter& painter, int index, const QRect& rect, CZelBMainCtrl& controller) {
    const QFontMetrics metrics = painter.fontMetrics();
    QList<CItem> items;
    if (index == 0) {
        items = LayoutCaptionPanel(metrics, rect);
    } else {
        QString group, person, time;
        const bool hasGroup = controller.GetSelectedGroupName(group);
        const bool hasPerson = controller.GetSelectedPersonName(person);
        const bool hasTest = controller.GetSelectedTestTime(time);
        const CZelPerson* selected = controller.GetSelectedPerson();
        // Only a selected person whose sex is exactly "M" counts as male; no selection or any
        // other value gives picture 4.
        const bool male = selected && selected->GetSex() == QStringLiteral("M");
        // The pointers to the local strings live through the call; a false answer from the
        // controller passes null, and the layout ends there.
        items = LayoutSelectionPanel(metrics, rect, hasGroup ? &group : nullptr,
                                     hasPerson ? &person : nullptr, male, hasTest ? &time : nullptr);
    }
    painter.setPen(Qt::black);
    for (const CItem& item : items) {
        if (item.image >= 0) {
            // Each picture is drawn at its natural size from its rectangle's top-left corner.
            painter.drawPixmap(item.rect.topLeft(), SelectionImage(item.image));
        } else {
            painter.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item.text);
        }
    }
}
