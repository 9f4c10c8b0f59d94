// PrinterView: the reminder list as printed pages. Each page has a black title band with
// the product name and "Page N", a ruled table of its reminders ("Reminder", "What
// day?", "Time") under the table's header, and a black footer band with the maker's web
// address, the product and version and today's date. The rows are the records of the
// store's current result set, in its order, as many on a page as fit above the footer;
// each page reads only its own rows. Drawing runs no query and changes nothing in the
// store. A print job draws the view (platform::PrintJob::DrawView) once per page.
#pragma once

#include "platform/print_job.h"

#include <QRect>

class DATABASE;

class PrinterView : public platform::Printable {
public:
    // frame: the printable rectangle; the store is borrowed. Times are shown on the
    // clock timeFormat (TIME_FORMAT_12 or TIME_FORMAT_24).
    PrinterView(const QRect& frame, DATABASE* database, int timeFormat = 12);

    QRect Bounds() const { return QRect(0, 0, Frame.width(), Frame.height()); }

    // The page Draw draws next, from 1 (the first).
    void SetPage(int page) { Page = page < 1 ? 1 : page; }
    // Whether the result set holds rows after those of the page drawn last.
    bool MoreRows() const { return More; }

    // The page set by SetPage, laid out relative to update, dated today.
    void Draw(QPainter& view, const QRect& update) override;
    // The same page dated year-month-day (month 1..12).
    void DrawPage(QPainter& view, const QRect& update, int year, int month, int day);

private:
    QRect Frame;
    DATABASE* Database;
    int TimeFormat;
    int Page = 1;
    bool More = false;
};
