#pragma once

#include <QDialog>
#include <QStringList>

#include "catalogue/ui/CHelpPicture.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame shared by the catalogue's help windows: a drawing on the left, short paragraphs on the
// right, "OK" at the foot.
class CCatalogueHelpForm : public QDialog {
public:
    CCatalogueHelpForm(QWidget* parent, const QString& objectName, const QString& caption,
                       CHelpPicture::EKind picture, const QStringList& paragraphs);
    ~CCatalogueHelpForm() override;

    // A link that opens a help window when clicked (the caller connects linkActivated).
    static QLabel* NewHelpLink(const char* objectName, const QString& text, QWidget* parent);

    CHelpPicture* Picture = nullptr;
    QList<QLabel*> Paragraphs;
    QPushButton* OKButton = nullptr;

protected:
    // Below the paragraphs, for what a window shows in addition.
    QVBoxLayout* TextColumn() const { return m_textColumn; }

private:
    QVBoxLayout* m_textColumn = nullptr;
};
