/*
 * Draws one page from top to bottom: title band, table and footer band. Draw supplies today's date
 * and DrawPage does the work. The page number and the row capacity together give the first record
 * to fetch, so all pages of one job need the same height and fonts, or rows would repeat or be
 * skipped. After each page, More tells the caller whether another is needed.
 */
#include "print/printer_view.h"

#include "db/database.h"
#include "print/banner.h"
#include "print/print_table.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_message.h"
#include "reminders/reminder_text.h"
#include "reminders/reminders_layout.h"
#include "util/colors.h"
#include "util/date_helpers.h"
#include "util/drawing_helpers.h"
#include "util/product_identity.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kBandHeight = 18;
constexpr int kTitleFontSize = 16;
constexpr int kTextFontSize = 12;
// 0x02 for a black band plus 0x10 for centred text.
constexpr int16_t kDarkCentredBand = 0x12;
constexpr int kCellSize = 128;
constexpr int kColumnCount = 3;

const TABLE_COLUMN_ENTRY kColumns[kColumnCount] = {
    {20, "Reminder", TEXT_LEFT, 0, 0},
    {12, "What day?", TEXT_LEFT, 0, 0},
    {8, "Time", TEXT_LEFT, 0, 0},
};

void SetFontSize(QPainter& view, int points) {
    QFont font = view.font();
    font.setPointSize(points);
    view.setFont(font);
}

}  // namespace

PrinterView::PrinterView(const QRect& frame, DATABASE* database, int timeFormat)
    : Frame(frame), Database(database), TimeFormat(timeFormat) {}

void PrinterView::Draw(QPainter& view, const QRect& update) {
    int year = 0, month = 0, day = 0;
    GetDate(&year, &month, &day);
    DrawPage(view, update, year, month, day);
}

void PrinterView::DrawPage(QPainter& view, const QRect& update, int year, int month, int day) {
    char text[128];

    SetFontSize(view, kTitleFontSize);
    // Both corners are included, so the band covers kBandHeight + 1 pixel rows.
    QRect band(QPoint(update.left(), update.top()),
               QPoint(update.right(), update.top() + kBandHeight));
    Banner(view, PRODUCT_NAME, &band, kDarkCentredBand);

    view.setPen(ToQColor(white));
    // Set before the table is built, because its constructor measures the current font.
    SetFontSize(view, kTextFontSize);
    snprintf(text, sizeof text, "Page %d  ", Page);
    DrawText(view, band, text, TEXT_RIGHT | TEXT_VCENTER);

    band.translate(0, 2 * kBandHeight);
    TABLE_COLUMN_ENTRY columns[kColumnCount];
    // The table writes XPos and Width into its columns, so it gets a copy of the constant ones.
    memcpy(columns, kColumns, sizeof columns);
    PRINT_TABLE table(&view, band.left(), band.top(), kColumnCount, columns, 0);
    table.DrawHeader();

    const QRect footer(QPoint(update.left(), update.bottom() - kBandHeight),
                       QPoint(update.right(), update.bottom()));
    // Rows fit while the line closing the table stays above the footer band.
    const float rowsTop = table.GetCurYPos();
    // Must equal the distance PRINT_TABLE::DrawText moves down for each row.
    const float step = table.GetFontHeight() + 5;
    // With the footer at 700, rows from 60 and a step of 20, 32 rows fit, and page 3 starts at
    // record 64. The minimum of 1 keeps pages advancing; with 0, each page would start at the
    // first record and More would stay true.
    const long perPage = std::max(1L, static_cast<long>((footer.top() - rowsTop) / step));

    char cells[kColumnCount][kCellSize];
    // Records of another size are no reminders: the page then shows no rows.
    const bool reminders = Database && HoldsReminderRecords(Database);
    const long first = (Page - 1) * perPage;
    void* data = reminders ? Database->QueryGetXXX(first, 1, nullptr) : nullptr;
    // After the last row that fits, the loop step has already fetched the following record. It is
    // not drawn, but it tells More that rows remain.
    for (long row = 0; data && row < perPage; ++row, data = Database->QueryGetNext(nullptr)) {
        REMINDER_DATA record;
        // Terminating the message then changes only this copy, not the store's data.
        memcpy(&record, data, sizeof record);
        TerminateReminderMessage(&record);
        memset(cells, 0, sizeof cells);
        snprintf(cells[0], kCellSize, "%s", record.Message);
        FormatFrequencyString(&record, cells[1]);
        FormatTimeString(&record, cells[2], TimeFormat);
        // The cells lie end to end in one array, so the stride is the size of one cell.
        table.DrawText(&cells[0][0], kCellSize);
    }
    More = data != nullptr;
    table.DrawGridLines();

    Banner(view, MAKER_WEB_ADDRESS, &footer, kDarkCentredBand);

    snprintf(text, sizeof text, "  %s, version %s", PRODUCT_NAME, PRODUCT_VERSION);
    DrawText(view, footer, text, TEXT_LEFT | TEXT_VCENTER);

    char digits[16];
    // The 5th of March 2024 gives "20240305".
    snprintf(digits, sizeof digits, "%04d%02d%02d", year, month, day);
    char date[64];
    FormatDate(digits, date, sizeof date, 2);
    snprintf(text, sizeof text, "%s  ", date);
    DrawText(view, footer, text, TEXT_RIGHT | TEXT_VCENTER);
}
