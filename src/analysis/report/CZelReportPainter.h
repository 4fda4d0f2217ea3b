#pragma once

#include <QString>

#include "analysis/report/CZelReportData.h"

class QPainter;
class QPrinter;

// Lays a report out on A4 portrait pages with 10 mm margins and paints it on a printer (a real one
// or a PDF file): the header band, the information blocks, the ratio section, the chart copies,
// the rows with alternating colours and their frame lines, and the footer with the page number.
class CZelReportPainter {
public:
    // Sets the printer to A4 portrait with 10 mm margins.
    static void SetUpPage(QPrinter& printer);
    // Paints every page. False with error set when the printer cannot be painted on (no printer,
    // a PDF file that cannot be written).
    static bool Print(QPrinter& printer, const CZelReportData& data, QString* error = nullptr);
    // The number of pages the report takes.
    static int PageCount(const CZelReportData& data);

private:
    class CLayout;
};
