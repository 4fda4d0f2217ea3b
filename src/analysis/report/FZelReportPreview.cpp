/*
 * Shows a report in a dialog with its own high-resolution printer, set up as a report page and fed
 * to a QPrintPreviewWidget. Whenever the widget rebuilds its pages it emits paintRequested, and
 * PaintRequested draws the stored copy m_data with CZelReportPainter. The tool bar's paging and
 * zoom actions act on the widget and then refresh the two status labels through UpdatePanels.
 * Print and PDF hand m_data to CZelReports; printing gets the program's printer, not the
 * preview's. m_fitted makes the page fit into view only the first time pages appear, so later
 * zooming by the user is kept.
 */
#include "analysis/report/FZelReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/report/CZelReportPainter.h"
#include "analysis/report/CZelReports.h"
#include "platform/CaUserDialogs.h"

TFZelReportPreviewForm::TFZelReportPreviewForm(const CZelReportData& data, QWidget* parent, QPrinter* printer)
    : QDialog(parent),
      m_data(data),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_programPrinter(printer) {
    setObjectName(QStringLiteral("FZelReportPreviewForm"));
    setWindowTitle(QStringLiteral("%1 (Vorschau)").arg(data.Title));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The page is set up before the preview widget is created on this printer, so its first pages
    // already have the report's size.
    CZelReportPainter::SetUpPage(*m_printer);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Creates each action in tool bar order and gives it the object name and tooltip.
    const auto add = [this](const QString& name, const QString& text, const QString& hint) {
        QAction* action = ToolBar->addAction(text);
        action->setObjectName(name);
        action->setToolTip(hint);
        return action;
    };
    PrintButton =
        add(QStringLiteral("PrintButton"), QStringLiteral("Drucken"), QStringLiteral("Bericht drucken"));
    PdfButton = add(QStringLiteral("PdfButton"), QStringLiteral("Als PDF speichern"),
                    QStringLiteral("Bericht als PDF-Datei speichern"));
    ToolBar->addSeparator();
    FirstPageButton =
        add(QStringLiteral("FirstPageButton"), QStringLiteral("|<"), QStringLiteral("Erste Seite"));
    PriorPageButton =
        add(QStringLiteral("PriorPageButton"), QStringLiteral("<"), QStringLiteral("Vorherige Seite"));
    NextPageButton =
        add(QStringLiteral("NextPageButton"), QStringLiteral(">"), QStringLiteral("Nächste Seite"));
    LastPageButton =
        add(QStringLiteral("LastPageButton"), QStringLiteral(">|"), QStringLiteral("Letzte Seite"));
    ToolBar->addSeparator();
    ZoomInButton = add(QStringLiteral("ZoomInButton"), QStringLiteral("+"), QStringLiteral("Vergrößern"));
    ZoomOutButton = add(QStringLiteral("ZoomOutButton"), QStringLiteral("-"), QStringLiteral("Verkleinern"));
    ToolBar->addSeparator();
    CloseButton =
        add(QStringLiteral("CloseButton"), QStringLiteral("&Schließen    "), QStringLiteral("Schließen"));
    layout->addWidget(ToolBar);

    Preview = new QPrintPreviewWidget(m_printer.get(), this);
    Preview->setObjectName(QStringLiteral("Preview"));
    layout->addWidget(Preview, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    PagePanel = new QLabel(StatusBar);
    PagePanel->setObjectName(QStringLiteral("PagePanel"));
    PagePanel->setMinimumWidth(140);
    ZoomPanel = new QLabel(StatusBar);
    ZoomPanel->setObjectName(QStringLiteral("ZoomPanel"));
    ZoomPanel->setMinimumWidth(120);
    StatusBar->addWidget(PagePanel);
    StatusBar->addWidget(ZoomPanel);
    layout->addWidget(StatusBar);

    // Each rebuild of the preview paints the report anew from m_data.
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, &TFZelReportPreviewForm::PaintRequested);
    connect(Preview, &QPrintPreviewWidget::previewChanged, this, [this] {
        // The first time the pages are there, the whole page is shown.
        if (!m_fitted && Preview->pageCount() > 0) {
            m_fitted = true;
            Preview->fitInView();
        }
        UpdatePanels();
    });
    connect(PrintButton, &QAction::triggered, this, &TFZelReportPreviewForm::PrintButtonClick);
    connect(PdfButton, &QAction::triggered, this, &TFZelReportPreviewForm::PdfButtonClick);
    connect(FirstPageButton, &QAction::triggered, this, [this] {
        Preview->setCurrentPage(1);
        UpdatePanels();
    });
    connect(PriorPageButton, &QAction::triggered, this, [this] {
        // Preview pages count from 1; going back from the first page stays on page 1.
        Preview->setCurrentPage(std::max(1, Preview->currentPage() - 1));
        UpdatePanels();
    });
    connect(NextPageButton, &QAction::triggered, this, [this] {
        // Going forward from the last page stays on it.
        Preview->setCurrentPage(std::min(Preview->pageCount(), Preview->currentPage() + 1));
        UpdatePanels();
    });
    connect(LastPageButton, &QAction::triggered, this, [this] {
        Preview->setCurrentPage(Preview->pageCount());
        UpdatePanels();
    });
    connect(ZoomInButton, &QAction::triggered, this, &TFZelReportPreviewForm::ZoomInButtonClick);
    connect(ZoomOutButton, &QAction::triggered, this, &TFZelReportPreviewForm::ZoomOutButtonClick);
    connect(CloseButton, &QAction::triggered, this, &QDialog::accept);

    resize(900, 1000);
    // Opens maximized; the size set above is the one the window gets when restored.
    setWindowState(windowState() | Qt::WindowMaximized);
    // Builds the pages now, so the panels show a real page count, and previewChanged can fit the
    // first page.
    Preview->updatePreview();
    UpdatePanels();
}

TFZelReportPreviewForm::~TFZelReportPreviewForm() = default;

void TFZelReportPreviewForm::PaintRequested(QPrinter* printer) {
    // Runs on each repaint of the preview, so the warning appears each time painting fails.
    if (!CZelReportPainter::Print(*printer, m_data)) {
        UserDialogs().Warning(CZelReports::FailureText());
    }
}

void TFZelReportPreviewForm::UpdatePanels() {
    PagePanel->setText(
        QStringLiteral("Seite %1 von %2").arg(Preview->currentPage()).arg(Preview->pageCount()));
    // The factor is shown as a rounded percentage: 1.0 gives "Zoom 100%", 1.254 gives "Zoom 125%".
    ZoomPanel->setText(QStringLiteral("Zoom %1%").arg(int(std::lround(Preview->zoomFactor() * 100.0))));
}

void TFZelReportPreviewForm::ZoomInButtonClick() {
    // Steps of 0.2 without an upper bound: 1.0 becomes 1.2, shown as "Zoom 120%".
    Preview->setZoomFactor(Preview->zoomFactor() + 0.2);
    UpdatePanels();
}

void TFZelReportPreviewForm::ZoomOutButtonClick() {
    // Never below 0.2: from 0.3 the step would give 0.1, which is raised to 0.2.
    Preview->setZoomFactor(std::max(0.2, Preview->zoomFactor() - 0.2));
    UpdatePanels();
}

void TFZelReportPreviewForm::PrintButtonClick() {
    // preview is false, so this goes to the printer dialog instead of opening another preview; the
    // program's printer is offered, not the preview's own.
    CZelReports::Print(this, m_data, false, m_programPrinter);
}

void TFZelReportPreviewForm::PdfButtonClick() {
    // AskAndSavePdf shows the saved path or the failure text itself, so nothing more is done here.
    CZelReports::AskAndSavePdf(m_data);
}
