// PrintJob: one print job on Qt's print system, to a CUPS printer or a PDF file.
// ConfigPage and ConfigJob show the page set-up and print panels; BeginJob opens the
// document; DrawView has a view draw itself onto the current page; SpoolPage ends that
// page; CommitJob finishes the document and hands it to the printer (or writes the file).
// On the page one unit is one point (1/72 inch), the size views measure their drawing
// in, with the origin at the top-left corner of the printable area.
#pragma once

#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace platform {

// What a print job draws: a view that paints itself, as in its paintEvent.
class Printable {
public:
    virtual void Draw(QPainter& painter, const QRect& update) = 0;

protected:
    ~Printable() = default;
};

// Makes the printer of every new job; without one a job prints on the desktop's
// default printer. Tests hand jobs a PDF printer this way. An empty function restores
// the default.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void SetPrinterFactory(PrinterFactory factory);

class PrintJob {
public:
    // A job named name (the document name the print system shows).
    explicit PrintJob(const QString& name);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // The page set-up and print panels, modal to parent's window only; false when the
    // user cancels. The window whose handler is running takes no messages while a panel
    // is up.
    bool ConfigPage(QWidget* parent);
    bool ConfigJob(QWidget* parent);

    // Opens the document; false when the printer or the output file cannot be opened.
    bool BeginJob();
    // The printable area of the page, in points, in paper coordinates.
    QRect PrintableRect() const;
    // Draws the part rect of view with its top-left corner at where on the current page.
    void DrawView(Printable& view, const QRect& rect, const QPoint& where);
    // Ends the current page; the next DrawView starts a new one.
    void SpoolPage();
    // Finishes the document; false when it could not be completed.
    bool CommitJob();

private:
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    bool pageSpooled_ = false;
};

}  // namespace platform
