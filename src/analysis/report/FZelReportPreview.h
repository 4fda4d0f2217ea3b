#pragma once

#include <QDialog>
#include <memory>

#include "analysis/report/CZelReportData.h"

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QStatusBar;
class QToolBar;

// The preview of a printed report: the pages, a tool bar to print, page through, zoom, save as PDF
// and close, and a status bar with the page ("Seite 1 von 2") and the zoom ("Zoom 100%"). It keeps
// its own copy of the report, so the window that asked may change meanwhile.
class TFZelReportPreviewForm : public QDialog {
    Q_OBJECT
public:
    // printer: the program's printer, whose name the print button offers first; none for a new one.
    explicit TFZelReportPreviewForm(const CZelReportData& data, QWidget* parent = nullptr,
                                    QPrinter* printer = nullptr);
    ~TFZelReportPreviewForm() override;

    QToolBar* ToolBar = nullptr;
    QAction* PrintButton = nullptr;
    QAction* FirstPageButton = nullptr;
    QAction* PriorPageButton = nullptr;
    QAction* NextPageButton = nullptr;
    QAction* LastPageButton = nullptr;
    QAction* ZoomInButton = nullptr;
    QAction* ZoomOutButton = nullptr;
    QAction* PdfButton = nullptr;
    QAction* CloseButton = nullptr;
    QPrintPreviewWidget* Preview = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* PagePanel = nullptr;
    QLabel* ZoomPanel = nullptr;

    void PrintButtonClick();
    void PdfButtonClick();
    void ZoomInButtonClick();
    void ZoomOutButtonClick();
    // The two status panels from the preview's page and zoom.
    void UpdatePanels();

private:
    void PaintRequested(QPrinter* printer);

    CZelReportData m_data;
    std::unique_ptr<QPrinter> m_printer;
    QPrinter* m_programPrinter = nullptr;
    bool m_fitted = false;
};
