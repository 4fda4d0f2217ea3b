/*
 * Builds a fixed-size modal help dialog with a picture on the left, one word-wrapped label per
 * paragraph on the right, and an OK button that accepts; NewHelpLink makes a separate clickable
 * link label for placing in other widgets.
 */
#include "catalogue/ui/CCatalogueHelpForm.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CCatalogueHelpForm::CCatalogueHelpForm(QWidget* parent, const QString& objectName, const QString& caption,
                                       CHelpPicture::EKind picture, const QStringList& paragraphs)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    // SetFixedSize sizes the dialog to its contents and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    layout->addLayout(columns);

    Picture = new CHelpPicture(picture, this);
    Picture->setObjectName(QStringLiteral("HelpPicture"));
    columns->addWidget(Picture, 0, Qt::AlignTop);

    m_textColumn = new QVBoxLayout;
    m_textColumn->setSpacing(10);
    columns->addLayout(m_textColumn);
    for (const QString& text : paragraphs) {
        auto* label = new QLabel(text, this);
        // Labels are numbered from 1 in paragraph order, e.g. HelpText1, HelpText2, counted from
        // what Paragraphs already holds.
        label->setObjectName(QStringLiteral("HelpText%1").arg(Paragraphs.size() + 1));
        label->setWordWrap(true);
        // A fixed text width keeps the height that word wrap needs known to the layout.
        label->setFixedWidth(360);
        m_textColumn->addWidget(label);
        Paragraphs << label;
    }
    // The stretch takes any extra height, so short text stays at the top beside a taller picture.
    m_textColumn->addStretch(1);

    auto* box = new QDialogButtonBox(this);
    OKButton = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(box);
}

CCatalogueHelpForm::~CCatalogueHelpForm() = default;

QLabel* CCatalogueHelpForm::NewHelpLink(const char* objectName, const QString& text, QWidget* parent) {
    // The text is escaped so characters such as < or & show as written inside the link; the href
    // is a fixed marker.
    auto* label = new QLabel(QStringLiteral("<a href=\"help\">%1</a>").arg(text.toHtmlEscaped()), parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setTextFormat(Qt::RichText);
    // Only link interaction is enabled, so the link works by mouse and keyboard.
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    return label;
}
