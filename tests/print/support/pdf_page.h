// Printing to a PDF file in a test, and reading it back with poppler's tools: its page
// count, its text laid out as on the page, and a page rendered at 72 dpi, so one pixel is
// one point of the page.
#pragma once

#include "platform/print_job.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

namespace pdf_page {

// Every print job made from now on prints to the PDF file pdf, until the test hands
// platform::SetPrinterFactory an empty function again.
inline void PrintJobsTo(const QString& pdf) {
    platform::SetPrinterFactory([pdf] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return printer;
    });
}

// Standard output of program run with arguments; empty when it fails.
inline QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The number of pages, or -1 when the file is no readable PDF.
inline int PageCount(const QString& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(Run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

inline QString Title(const QString& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Title:\\s+(.*)$"), QRegularExpression::MultilineOption)
            .match(Run(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// The text of one page with its layout kept (pdftotext -layout).
inline QString LayoutText(const QString& pdf, int page = 1) {
    const QString number = QString::number(page);
    return Run(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), QStringLiteral("-f"), number, QStringLiteral("-l"),
                number, pdf, QStringLiteral("-")});
}

// One page rendered at 72 dpi into pngBase + ".png"; a null image on failure.
inline QImage Render(const QString& pdf, const QString& pngBase, int page = 1) {
    const QString number = QString::number(page);
    Run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
         QStringLiteral("-singlefile"), QStringLiteral("-f"), number, QStringLiteral("-l"), number,
         pdf, pngBase});
    return QImage(pngBase + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

}  // namespace pdf_page
