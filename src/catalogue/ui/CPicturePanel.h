#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

// A panel that shows one picture stretched over its whole area, cleared first; no picture when the file
// is missing or unreadable. An optional caption is drawn in large type on top.
class CPicturePanel : public QWidget {
public:
    explicit CPicturePanel(QWidget* parent = nullptr);
    // Loads the file at path (an empty path clears the panel). True when a picture is shown.
    bool ShowFile(const QString& path);
    void SetCaption(const QString& caption);
    bool HasPicture() const { return !m_picture.isNull(); }
    QString Caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    QString m_caption;
};
