/*
 * Builds the about dialog entirely in code: a header with the logo from the program data folder,
 * the product names and a standard computer icon; a grid with the file version and the
 * executable's last-write time; a rights line and a clickable web link; and a close button. All
 * widgets are made in the constructor. The dialog is then fixed to the size its layout needs and
 * centred on the primary screen.
 */
#include "app/FAboutForm.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/CDayNumber.h"
#include "platform/CFolders.h"
#include "platform/CVersionInfo.h"

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("Info"));
    // Leaves only a title and a close button in the frame; the size hint keeps the window from
    // being resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Without automatic background filling the white Window colour of the palette would not be
    // painted.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 12);

    auto* head = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("LogoImage"));
    const QPixmap logoPixmap(CFolders::ProgramDataFolder() + QStringLiteral("/Images/Logos/ZEL_logo.png"));
    // A missing or unreadable logo leaves the label empty; a found one is scaled to 64 pixels high
    // with its aspect ratio kept.
    if (!logoPixmap.isNull()) {
        logo->setPixmap(logoPixmap.scaledToHeight(64, Qt::SmoothTransformation));
    }
    head->addWidget(logo);
    auto* names = new QVBoxLayout;
    auto* product = new QLabel(QStringLiteral("Myodex"), this);
    product->setObjectName(QStringLiteral("ProductLabel"));
    QFont productFont = product->font();
    // Twice the default size, e.g. 9 pt becomes 18 pt.
    productFont.setPointSize(productFont.pointSize() * 2);
    productFont.setBold(true);
    product->setFont(productFont);
    auto* productLine = new QLabel(QStringLiteral("Software 3"), this);
    productLine->setObjectName(QStringLiteral("ProductLineLabel"));
    QFont lineFont = productLine->font();
    // The product becomes 1.4 times the default size, truncated to whole points, e.g. 9 pt gives
    // 12 pt.
    lineFont.setPointSize(int(lineFont.pointSize() * 1.4));
    productLine->setFont(lineFont);
    names->addWidget(product);
    names->addWidget(productLine);
    head->addLayout(names);
    head->addStretch();
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ProgramImage"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    head->addWidget(picture);
    layout->addLayout(head);
    layout->addSpacing(12);

    auto* facts = new QGridLayout;
    facts->addWidget(new QLabel(QStringLiteral("Software Version:"), this), 0, 0);
    VersionLabel = new QLabel(CVersionInfo::FileVersion(), this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    facts->addWidget(VersionLabel, 0, 1);
    facts->addWidget(new QLabel(QStringLiteral("Erstellt:"), this), 1, 0);
    CreatedLabel = new QLabel(BuildTimeText(), this);
    CreatedLabel->setObjectName(QStringLiteral("CreatedLabel"));
    facts->addWidget(CreatedLabel, 1, 1);
    facts->setColumnStretch(1, 1);
    layout->addLayout(facts);
    layout->addSpacing(12);

    auto* rights = new QLabel(QStringLiteral("© ZEL Labs. Alle Rechte vorbehalten."), this);
    rights->setObjectName(QStringLiteral("RightsLabel"));
    layout->addWidget(rights);
    // %1 fills both the link target and the visible text, so they always show the same address.
    LinkLabel = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(WebAddress()), this);
    LinkLabel->setObjectName(QStringLiteral("LinkLabel"));
    LinkLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With external opening switched off the label only emits linkActivated, and the lambda below
    // opens the address through the desktop services.
    LinkLabel->setOpenExternalLinks(false);
    connect(LinkLabel, &QLabel::linkActivated, this,
            [](const QString& link) { QDesktopServices::openUrl(QUrl(link)); });
    layout->addWidget(LinkLabel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // The fixed size constraint makes the dialog exactly as large as its layout; adjustSize runs
    // before the move so rect() already has the final size for centring.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // Subtracting the dialog's own centre from the screen centre gives the top-left point,
        // which places the dialog in the middle of the available area.
        move(screen->availableGeometry().center() - rect().center());
    }
}

QString TAboutForm::BuildTimeText() {
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    // No executable file found means no build time, shown as an empty label.
    if (!executable.exists()) {
        return {};
    }
    return CDayNumber::FormatC(CDayNumber::FromDateTime(executable.lastModified().toLocalTime()));
}
