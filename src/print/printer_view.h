// PrinterView: the reminder list as one printed page. A black title band with the
// product name and "Page 1", a ruled table of the reminders ("Reminder", "What day?",
// "Time") and a black footer band with the maker's web address, the product and version
// and today's date. The rows are the records of the store's current result set, in its
// order; drawing runs no query and changes nothing in the store. A print job draws the
// view (platform::PrintJob::DrawView); rows past the bottom of the page are lost.
#pragma once

#include "platform/print_job.h"

#include <QRect>

class DATABASE;

class PrinterView : public platform::Printable {
public:
    // frame: the printable rectangle; the store is borrowed.
    PrinterView(const QRect& frame, DATABASE* database);

    QRect Bounds() const { return QRect(0, 0, Frame.width(), Frame.height()); }

    // The page, laid out relative to update, dated today.
    void Draw(QPainter& view, const QRect& update) override;
    // The page dated year-month-day (month 1..12).
    void DrawPage(QPainter& view, const QRect& update, int year, int month, int day);

private:
    QRect Frame;
    DATABASE* Database;
};
