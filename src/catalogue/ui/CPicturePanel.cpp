/*
 * Displays one PNG, scaled to fill the panel, with an optional caption drawn over it. ShowFile and
 * SetCaption only store their value and schedule a repaint. paintEvent then draws from the stored
 * state.
 */
#include "catalogue/ui/CPicturePanel.h"

#include <QPainter>

CPicturePanel::CPicturePanel(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 120);
}

bool CPicturePanel::ShowFile(const QString& path) {
    // An empty path gives a null pixmap without reading anything. Files are read as PNG only.
    m_picture = path.isEmpty() ? QPixmap() : QPixmap(path, "PNG");
    update();
    return !m_picture.isNull();
}

void CPicturePanel::SetCaption(const QString& caption) {
    m_caption = caption;
    update();
}

void CPicturePanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    if (!m_picture.isNull()) {
        // The target is the whole rect, so the picture is stretched to the panel without keeping
        // its proportions.
        painter.drawPixmap(rect(), m_picture);
    }
    if (!m_caption.isEmpty()) {
        QFont font = painter.font();
        font.setPointSizeF(font.pointSizeF() * 1.8);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(palette().text().color());
        // The caption is inset 8 pixels on each side and wraps at word boundaries.
        painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         m_caption);
    }
}
