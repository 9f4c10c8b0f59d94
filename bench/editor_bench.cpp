// tocsinet_editor_bench: the editor's actions on 10,000 and 100,000 reminders, each timed
// on the real window (offscreen Qt), with SQLite doing the nearest work on the same rows
// beside it: open (the list filled from the file; SQLite: every row read), sort by message
// (SQLite: ORDER BY Message), rebuild (the list emptied and filled again), delete-all
// (every row selected, Delete answered "Yes"; SQLite: DELETE of every row in one
// transaction) and close. Then the memory kept after 20 open/close cycles against after
// the first, and the Print command on 10,000 reminders into a PDF file (time from the
// print panel's Ok to the finished file, its size and pages). Prints milliseconds,
// ratios to SQLite and the growth from 10k to 100k.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "db/database.h"
#include "editor/reminder_list_window.h"
#include "platform/column_list_view.h"
#include "platform/print_job.h"
#include "reminder_rows.h"

namespace {

double Ms(QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// Resident memory in kilobytes.
long ResidentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

struct EditorTimes {
    double open = 0, sort = 0, rebuild = 0, deleteAll = 0, close = 0;
};

ReminderListWindow* Open(DATABASE* database) {
    auto* editor = new ReminderListWindow("Tocsinet editor", database, "/nonexistent/Tocsinet.ini",
                                          "/nonexistent/help.html");
    Settle();
    return editor;
}

void Close(ReminderListWindow* editor) {
    QPointer<ReminderListWindow> alive(editor);
    editor->Quit();
    while (alive) QApplication::processEvents();
}

EditorTimes TimeEditor(const std::string& path) {
    EditorTimes t;
    DATABASE database(path.c_str());
    QElapsedTimer timer;

    timer.start();
    ReminderListWindow* editor = Open(&database);
    t.open = Ms(timer);
    auto* list = editor->findChild<platform::ColumnListView*>();

    timer.restart();
    list->SortByColumn(1, false);
    Settle();
    t.sort = Ms(timer);

    timer.restart();
    editor->ClearList();
    editor->FillList();
    Settle();
    t.rebuild = Ms(timer);

    timer.restart();
    Close(editor);
    t.close = Ms(timer);

    // Delete-all on a fresh window: select every row, press Delete, answer "Yes".
    editor = Open(&database);
    list = editor->findChild<platform::ColumnListView*>();
    list->selectAll();
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == "Yes") button->click();
    });
    answer.start(0);
    timer.restart();
    editor->OnReminderDelete();
    t.deleteAll = Ms(timer);
    answer.stop();
    if (list->CountItems() != 0)
        std::fprintf(stderr, "delete-all left %d rows\n", list->CountItems());
    Close(editor);
    return t;
}

// SQLite on the same rows: read all, ORDER BY message, delete all.
struct SqliteTimes {
    double open = 0, sort = 0, deleteAll = 0;
};

SqliteTimes TimeSqlite(const std::vector<REMINDER_DATA>& rows, const std::string& path) {
    SqliteTimes t;
    sqlite3* db = nullptr;
    unlink(path.c_str());
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE reminders(Frequency INT, Message TEXT, Date INT, Time INT, "
                 "RepeatDay INT, LastDayDone INT)",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO reminders VALUES(?,?,?,?,?,?)", -1, &insert, nullptr);
    for (const REMINDER_DATA& r : rows) {
        sqlite3_bind_int(insert, 1, r.Frequency);
        sqlite3_bind_text(insert, 2, r.Message, -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 3, r.Year * 10000 + r.Month * 100 + r.Day);
        sqlite3_bind_int(insert, 4, r.Hour * 3600 + r.Minute * 60 + r.Second);
        sqlite3_bind_int(insert, 5, r.RepeatDay);
        sqlite3_bind_int(insert, 6, r.LastDayDone);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

    const auto readAll = [db](const char* sql) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
        std::vector<std::string> messages;
        while (sqlite3_step(select) == SQLITE_ROW)
            messages.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
        sqlite3_finalize(select);
        return messages.size();
    };
    QElapsedTimer timer;
    timer.start();
    readAll("SELECT * FROM reminders");
    t.open = Ms(timer);
    timer.restart();
    readAll("SELECT * FROM reminders ORDER BY upper(Message)");
    t.sort = Ms(timer);
    timer.restart();
    sqlite3_exec(db, "BEGIN; DELETE FROM reminders; COMMIT", nullptr, nullptr, nullptr);
    t.deleteAll = Ms(timer);
    sqlite3_close(db);
    unlink(path.c_str());
    return t;
}

// Kilobytes resident after the first open/close and after 20.
std::pair<long, long> Memory(const std::string& path) {
    DATABASE database(path.c_str());
    long first = 0;
    for (int cycle = 1; cycle <= 20; ++cycle) {
        Close(Open(&database));
        if (cycle == 1) first = ResidentKb();
    }
    return {first, ResidentKb()};
}

struct PrintFigures {
    double ms = 0;
    long long bytes = 0;
    int pages = 0;
};

// The editor's Print command into the PDF file pdf, the page set-up and print panels
// accepted as they come; timed from the print panel's Ok until the command returns.
PrintFigures TimePrint(DATABASE* database, const std::string& pdf) {
    const QString file = QString::fromStdString(pdf);
    platform::SetPrinterFactory([file] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        return printer;
    });
    ReminderListWindow* editor = Open(database);
    QElapsedTimer timer;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&timer] {
        auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!panel || !panel->isVisible()) return;
        panel->accept();
        if (qobject_cast<QPrintDialog*>(panel)) timer.start();
    });
    answer.start(0);
    editor->OnReminderPrint();
    PrintFigures figures;
    figures.ms = Ms(timer);
    answer.stop();
    Close(editor);
    platform::SetPrinterFactory(nullptr);
    figures.bytes = QFileInfo(file).size();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished(30000);
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(info.readAllStandardOutput()));
    figures.pages = pages.hasMatch() ? pages.captured(1).toInt() : -1;
    return figures;
}

const char* Verdict(double ms, long count) {
    return ms < (count <= 10000 ? 100.0 : 1000.0) ? "ok" : "OVER";
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string dir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    const long counts[] = {10000, 100000};
    EditorTimes editor[2];
    SqliteTimes sqlite[2];
    for (int k = 0; k < 2; ++k) {
        const std::vector<REMINDER_DATA> rows = MakeReminders(counts[k]);
        const std::string path = dir + "/editor_bench_" + std::to_string(getpid()) + ".db";
        unlink(path.c_str());
        if (CreateReminderFile(path.c_str(), rows.data(), counts[k]) != 0) {
            std::fprintf(stderr, "cannot make %s\n", path.c_str());
            return 1;
        }
        editor[k] = TimeEditor(path);
        // The delete marked every record: a fresh file for the memory cycles.
        unlink(path.c_str());
        CreateReminderFile(path.c_str(), rows.data(), counts[k]);
        if (k == 0) {
            const auto [first, last] = Memory(path);
            std::printf(
                "memory, 10,000 reminders: %ld KB after 1 open/close, %ld KB after 20 (%+ld KB, "
                "%s)\n",
                first, last, last - first, last - first <= 1024 ? "ok" : "OVER");
            DATABASE database(path.c_str());
            const std::string pdf = path + ".pdf";
            const PrintFigures print = TimePrint(&database, pdf);
            unlink(pdf.c_str());
            std::printf(
                "print, 10,000 reminders: %.1f ms, %d pages, %lld bytes of PDF (%.0f bytes a "
                "page)\n",
                print.ms, print.pages, print.bytes,
                print.pages > 0 ? double(print.bytes) / print.pages : 0.0);
        }
        unlink(path.c_str());
        sqlite[k] = TimeSqlite(rows, path + ".sqlite");
    }
    std::printf(
        "\nEditor actions, milliseconds (target: < 100 ms at 10,000, < 1 s at 100,000)\n\n");
    std::printf("%-11s %10s %10s %8s %10s %10s %8s %8s\n", "action", "10k", "SQLite", "ratio",
                "100k", "SQLite", "ratio", "growth");
    const struct {
        const char* name;
        double EditorTimes::*mine;
        double SqliteTimes::*theirs;
    } rows[] = {{"open", &EditorTimes::open, &SqliteTimes::open},
                {"sort", &EditorTimes::sort, &SqliteTimes::sort},
                {"rebuild", &EditorTimes::rebuild, nullptr},
                {"delete-all", &EditorTimes::deleteAll, &SqliteTimes::deleteAll},
                {"close", &EditorTimes::close, nullptr}};
    for (const auto& row : rows) {
        std::printf("%-11s", row.name);
        for (int k = 0; k < 2; ++k) {
            const double mine = editor[k].*row.mine;
            if (row.theirs)
                std::printf(" %7.1f %-2s %10.1f %8.2f", mine, Verdict(mine, counts[k]),
                            sqlite[k].*row.theirs, mine / (sqlite[k].*row.theirs));
            else
                std::printf(" %7.1f %-2s %10s %8s", mine, Verdict(mine, counts[k]), "-", "-");
        }
        std::printf(" %7.1fx\n", (editor[1].*row.mine) / (editor[0].*row.mine));
    }
    return 0;
}
