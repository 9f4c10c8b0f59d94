#include "platform/print_job.h"

#include "platform/window.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QtMath>

namespace platform {
namespace {

// Points: the page is laid out in the units views draw in.
constexpr int kPageResolution = 72;

PrinterFactory& Factory() {
    static PrinterFactory factory;
    return factory;
}

// Runs a panel modal to its parent window only (the rest of the program carries on); the
// window whose handler is running takes no messages meanwhile.
bool RunPanel(QDialog& panel) {
    if (panel.parentWidget()) panel.setWindowModality(Qt::WindowModal);
    const CurrentWindowHold hold;
    return panel.exec() == QDialog::Accepted;
}

}  // namespace

void SetPrinterFactory(PrinterFactory factory) { Factory() = std::move(factory); }

PrintJob::PrintJob(const QString& name)
    : printer_(Factory() ? Factory()() : std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    printer_->setDocName(name);
}

// An uncommitted job's painter ends here, before its printer goes.
PrintJob::~PrintJob() = default;

bool PrintJob::ConfigPage(QWidget* parent) {
    QPageSetupDialog panel(printer_.get(), parent);
    return RunPanel(panel);
}

bool PrintJob::ConfigJob(QWidget* parent) {
    QPrintDialog panel(printer_.get(), parent);
    panel.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    return RunPanel(panel);
}

bool PrintJob::BeginJob() {
    printer_->setResolution(kPageResolution);
    pageSpooled_ = false;
    return painter_.begin(printer_.get());
}

QRect PrintJob::PrintableRect() const {
    const QRectF page = printer_->pageRect(QPrinter::DevicePixel);
    return QRect(qCeil(page.left()), qCeil(page.top()), qFloor(page.width()),
                 qFloor(page.height()));
}

void PrintJob::DrawView(Printable& view, const QRect& rect, const QPoint& where) {
    if (!painter_.isActive()) return;
    if (pageSpooled_) {
        printer_->newPage();
        pageSpooled_ = false;
    }
    painter_.save();
    painter_.translate(where - rect.topLeft());
    painter_.setClipRect(rect);
    view.Draw(painter_, rect);
    painter_.restore();
}

void PrintJob::SpoolPage() { pageSpooled_ = true; }

bool PrintJob::CommitJob() { return painter_.isActive() && painter_.end(); }

}  // namespace platform
