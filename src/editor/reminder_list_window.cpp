#include "editor/reminder_list_window.h"

#include "db/database.h"
#include "db/error_codes.h"
#include "db/error_messages.h"
#include "editor/editor_layout.h"
#include "editor/list_icons.h"
#include "editor/reminder_dialog.h"
#include "editor/reminder_item.h"
#include "editor/store_failure.h"
#include "platform/bitmap.h"
#include "platform/column_list_view.h"
#include "platform/fonts.h"
#include "reminders/reminder_data.h"
#include "reminders/reminder_message.h"
#include "reminders/reminder_text.h"
#include "reminders/reminders_layout.h"
#include "reminders/time_format.h"
#include "util/colors.h"
#include "util/drawing_helpers.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr struct {
    const char* label;
    uint32_t what;
} kButtons[] = {
    {"Add", ReminderListWindow::MSG_REMINDER_ADD},
    {"Edit", ReminderListWindow::MSG_REMINDER_EDIT},
    {"Delete", ReminderListWindow::MSG_REMINDER_DELETE},
    {"Print", ReminderListWindow::MSG_REMINDER_PRINT},
    {"Options", ReminderListWindow::MSG_REMINDER_OPTIONS},
    {"Help", ReminderListWindow::MSG_HELP},
};

// Room kept below the list for the buttons, and the buttons' place in it.
constexpr int kButtonStrip = 50;
constexpr int kShownRows = 12;         // rows the window opens tall enough for
constexpr int kMinimumRowHeight = 20;  // a row's least height (ReminderItem)
constexpr int kButtonLeft = 10;
constexpr int kButtonAbove = 41;  // from the window's bottom to a button's top
constexpr int kButtonStep = 65;
constexpr QSize kButtonSize(61, 31);

// The read cache of the editor's database, emptied whenever other programs' changes are
// to be seen.
constexpr int kReadCacheKilobytes = 256;

void CopyPath(char* out, const char* path) {
    std::snprintf(out, EDITOR_PATH_SIZE, "%s", path ? path : "");
}

struct tm LocalNow() {
    const time_t clock = time(nullptr);
    struct tm now = {};
    localtime_r(&clock, &now);
    return now;
}

}  // namespace

ReminderListWindow::ReminderListWindow(const char* title, DATABASE* database, const char* iniPath,
                                       const char* helpPath)
    : platform::Window(QRect(QPoint(0, 0), QPoint(420, 200)), QString::fromUtf8(title)),
      Database(database) {
    // Resizable and closable, but without a zoom (maximise) button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    CopyPath(IniPath, iniPath);
    CopyPath(HelpPath, helpPath);
    TimeFormat = ReadTimeFormat(IniPath);

    const QPointF center = GetScreenCenter();
    setGeometry(QRect(
        QPoint(static_cast<int>(center.x()) - 210, static_cast<int>(center.y()) - 100), size()));
    setMinimumSize(400, 175);
    setMaximumSize(800, 600);
    UseOwnColors(this, gray);
    setAutoFillBackground(true);

    List = new platform::ColumnListView(this);
    UseOwnColors(List, gray);
    QPalette listColors = List->palette();
    listColors.setColor(QPalette::Base, ToQColor(light_gray));
    List->setPalette(listColors);
    List->SetInvocationMessage(platform::Message(MSG_LIST_INVOKED));
    // The icon column stays first, keeps its width and has no header of its own.
    List->AddColumn({"", 16,
                     platform::kColumnNotMovable | platform::kColumnNotResizable |
                         platform::kColumnLockAtBeginning | platform::kColumnMergeWithRight,
                     20});
    List->AddColumn({"Reminder", 190, platform::kColumnSortable, 50});
    List->AddColumn({"What day?", 120, platform::kColumnSortable, 20});
    List->AddColumn({"Time", 70, platform::kColumnSortable, 20});
    List->SetSortFunction(&ReminderItem::MyCompare);
    List->setFont(platform::FixedFont());
    List->header()->setFont(platform::PlainFont());

    Icons[0] = new platform::Bitmap(GreenIconBits, 16, 16);
    Icons[1] = new platform::Bitmap(RedIconBits, 16, 16);
    Icons[2] = new platform::Bitmap(BlueIconBits, 16, 16);
    Icons[IMAGE_MISSED] = new platform::Bitmap(MissedIconBits, 16, 16);

    FillList();

    static_assert(sizeof kButtons / sizeof kButtons[0] == kButtonCount, "one label a button");
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new QPushButton(kButtons[i].label, this);
        button->setAutoDefault(false);
        PostOnClick(button, platform::Message(kButtons[i].what));
        Buttons[i] = button;
    }
    // The Delete key does what the button does, asking first.
    auto* deleteKey = new QShortcut(QKeySequence::Delete, List);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, this,
            [this] { PostMessage(platform::Message(MSG_REMINDER_DELETE)); });
    // Tall enough for at least twelve rows, still centred on the screen.
    const int rowHeight = std::max(kMinimumRowHeight, QFontMetrics(List->font()).height() + 2);
    const int wanted = kButtonStrip + List->header()->sizeHint().height() + kShownRows * rowHeight +
                       List->horizontalScrollBar()->sizeHint().height() + 2 * List->frameWidth();
    if (height() < wanted) {
        const int tall = std::min(wanted, maximumHeight());
        setGeometry(
            QRect(QPoint(x(), static_cast<int>(center.y()) - tall / 2), QSize(width(), tall)));
    }
    RestoreEditorLayout(IniPath, this, List);
    LayOut();
    show();
}

ReminderListWindow::~ReminderListWindow() {
    SaveEditorLayout(IniPath, this, List);
    ClearList();
    for (platform::Bitmap*& icon : Icons) {
        delete icon;
        icon = nullptr;
    }
}

void ReminderListWindow::MessageReceived(platform::Message& message) {
    switch (message.what) {
        case MSG_LIST_INVOKED:
        case MSG_REMINDER_EDIT: OnReminderEdit(); break;
        case MSG_REMINDER_ADD: OnReminderAdd(); break;
        case MSG_REMINDER_PRINT: OnReminderPrint(); break;
        case MSG_REMINDER_DELETE: OnReminderDelete(); break;
        case MSG_REMINDER_OPTIONS: OnReminderOptions(); break;
        case MSG_HELP: OnHelp(); break;
        default: platform::Window::MessageReceived(message); break;
    }
}

void ReminderListWindow::resizeEvent(QResizeEvent* event) {
    platform::Window::resizeEvent(event);
    LayOut();
}

void ReminderListWindow::LayOut() {
    List->setGeometry(0, 0, width(), height() - kButtonStrip);
    for (int i = 0; i < kButtonCount; ++i)
        Buttons[i]->setGeometry(
            QRect(QPoint(kButtonLeft + i * kButtonStep, height() - kButtonAbove), kButtonSize));
}

bool ReminderListWindow::HoldsReminders() { return Database && HoldsReminderRecords(Database); }

bool ReminderListWindow::CanChange() {
    if (HoldsReminders() && !Database->IsReadOnly()) return true;
    ReportStoreFailure();
    return false;
}

int ReminderListWindow::FillList() {
    if (!HoldsReminders()) return 0;
    const long count = Database->Query(nullptr, 0);
    if (count <= 0) return 0;
    std::vector<platform::CLVListItem*> rows;
    rows.reserve(static_cast<size_t>(count));
    const struct tm now = LocalNow();
    long number = -1;
    for (void* data = Database->QueryGetFirst(&number); data;
         data = Database->QueryGetNext(&number)) {
        // The cursor's record is valid only until the next access: copy it at once.
        REMINDER_DATA record;
        std::memcpy(&record, data, sizeof record);
        TerminateReminderMessage(&record);
        if (ReminderItem* row = CreateReminderItem(&record, number, &now)) rows.push_back(row);
    }
    List->AddItems(rows);  // one step for the list, however many rows
    return 0;
}

void ReminderListWindow::ClearList() {
    for (platform::CLVListItem* row : List->RemoveAllItems()) delete row;
}

ReminderItem* ReminderListWindow::CreateReminderItem(REMINDER_DATA* record, long recordNumber,
                                                     const struct tm* now) {
    char frequency[REMINDER_TEXT_SIZE] = "";
    char time[REMINDER_TEXT_SIZE] = "";
    FormatFrequencyString(record, frequency);
    FormatTimeString(record, time, TimeFormat);
    const int index = GetImageIndex(record, now);
    if (index < 0 || index > IMAGE_MISSED) return nullptr;
    return new ReminderItem(Icons[index], static_cast<int32_t>(recordNumber), record->Message,
                            frequency, time);
}

// Straight from the file, one row at a time: a number the file no longer holds (another
// program compacted it) is refused rather than read as another reminder.
void ReminderListWindow::RefreshStates(const struct tm* now) {
    if (!HoldsReminders()) return;
    Database->SetReadCache(kReadCacheKilobytes);  // empties it: later reads see the marks
    for (int i = 0; i < List->CountItems(); ++i) {
        auto* row = static_cast<ReminderItem*>(List->ItemAt(i));
        REMINDER_DATA record;
        if (Database->UnBufferedRead(row->RecordNumber, &record) != 1) continue;
        const int index = GetImageIndex(&record, now);
        if (index >= 0 && index <= IMAGE_MISSED) row->SetIcon(Icons[index]);
    }
    List->viewport()->update();
}

QPoint ReminderListWindow::DialogCorner() const { return geometry().topLeft() + QPoint(50, 50); }

void ReminderListWindow::OnReminderAdd() {
    if (!CanChange()) return;
    REMINDER_DATA record;
    std::memset(&record, 0, sizeof record);
    const QPoint corner = DialogCorner();
    auto* dialog = new ReminderDialog(corner.x(), corner.y(), "Add a reminder", &record,
                                      DIALOG_OK_BUTTON | DIALOG_CANCEL_BUTTON, TimeFormat);
    if (dialog->DoModal() != DIALOG_OK) return;

    const long number = HoldsReminders() ? Database->Append(&record) : -1;
    if (number < 0) {
        ReportStoreFailure();
        return;
    }
    const struct tm now = LocalNow();
    if (ReminderItem* row = CreateReminderItem(&record, number, &now)) List->AddItem(row);
}

void ReminderListWindow::OnReminderEdit() {
    const int s = List->CurrentSelection(0);
    if (s < 0) {
        MessageBox("You must select a reminder to edit!");
        return;
    }
    auto* row = static_cast<ReminderItem*>(List->ItemAt(s));
    const int32_t number = row->RecordNumber;
    REMINDER_DATA record;
    std::memset(&record, 0, sizeof record);
    // From the file as it is now, not the read cache: another program may have changed it.
    if (!HoldsReminders() || Database->UnBufferedRead(number, &record) != 1) {
        // The file changed behind the list (the record is gone): show what it holds now.
        MessageBox(
            "This reminder is no longer in the reminders file. The list now shows "
            "the reminders the file holds.");
        RebuildList();
        return;
    }
    TerminateReminderMessage(&record);
    if (!CanChange()) return;

    const QPoint corner = DialogCorner();
    auto* dialog = new ReminderDialog(corner.x(), corner.y(), "Edit this reminder", &record,
                                      DIALOG_OK_BUTTON | DIALOG_CANCEL_BUTTON, TimeFormat);
    if (dialog->DoModal() != DIALOG_OK) return;

    record.LastDayDone = 0;  // so that the edited reminder can fire again
    // Written back by its number, not over whatever record the store touched last.
    if (Database->Write(number, &record) != 0) {
        ReportStoreFailure();
        return;
    }
    const struct tm now = LocalNow();
    ReminderItem* newRow = CreateReminderItem(&record, number, &now);
    if (!newRow) return;
    const int place = List->IndexOf(row);
    List->RemoveItem(row);
    delete row;
    List->AddItem(newRow, place);
    List->Select(place, true);  // the edited row stays selected, as the others do
}

void ReminderListWindow::OnReminderDelete() {
    const int count = CountSelectedItems(List);
    if (count == 0) {
        MessageBox("You must select a reminder to delete!");
        return;
    }
    if (!CanChange()) return;
    char question[64];
    std::snprintf(question, sizeof question, "Delete %d reminder%s?", count, count == 1 ? "" : "s");
    if (!AskYesNo(question)) return;

    // The selected rows leave the list in one step, then their records are marked under
    // one lock, the header written once at the end.
    bool failed = false;
    Database->SetImmediateHeaderWrite(0);
    for (platform::CLVListItem* taken : List->RemoveItems(List->SelectedRows())) {
        auto* row = static_cast<ReminderItem*>(taken);
        if (Database->Delete(row->RecordNumber) != 0) failed = true;
        delete row;
    }
    if (Database->SetImmediateHeaderWrite(1) != 0) failed = true;
    if (failed) ReportStoreFailure();
}

void ReminderListWindow::ReportStoreFailure() {
    const char* reason = !HoldsReminders() ? "it is missing or holds no reminders"
                         : Database->IsReadOnly()
                             ? FindErrorMessage(DB_ERROR_READ_ONLY)
                             : FindErrorMessage(Database->GetLastError(nullptr));
    ShowStoreFailure(reason);
    RebuildList();
}

void ReminderListWindow::RebuildList() {
    TimeFormat = ReadTimeFormat(IniPath);
    ClearList();
    FillList();
    List->ClearSortKeys();  // the rows are in file order again, whatever the header said
}
