/*
 * Shows the stored background colour, sound file and autostart state, and writes them back when Ok
 * is pressed. Buttons and the colour control post messages that HandleMessage passes to the
 * matching method; the file panel's answer arrives the same way. Until OnOK runs, the choices live
 * only in the controls. "Incr years" is different: it changes records in the database at once, and
 * Cancel does not take that back.
 */
#include "editor/options_dialog.h"

#include "db/database.h"
#include "db/error_messages.h"
#include "editor/color_control.h"
#include "editor/color_view.h"
#include "editor/store_failure.h"
#include "platform/file_panel.h"
#include "platform/text_control.h"
#include "reminders/home_files.h"
#include "reminders/reminder_data.h"
#include "reminders/reminders_layout.h"
#include "util/autostart.h"
#include "util/colors.h"
#include "util/drawing_helpers.h"
#include "util/home_dir.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char* const kSection = "GENERAL";
const char* const kColorKey = "BackgroundColor";
const char* const kSoundKey = "SoundFile";
constexpr int kCellSize = 5;

int Px(float value) { return static_cast<int>(std::lround(value)); }

// A button with its top-left corner at (left, top), at least height high (taller when
// its font needs it).
QPushButton* AddButton(QWidget* parent, const char* label, int left, int top, int width,
                       int height) {
    auto* button = new QPushButton(QString::fromUtf8(label), parent);
    // The real height may exceed the one asked for, so code placing something next to a button
    // reads its geometry back.
    button->setGeometry(left, top, width, std::max(height, button->sizeHint().height()));
    return button;
}

}  // namespace

OptionsDialog::OptionsDialog(float x, float y, const char* iniPath, DATABASE* database)
    : BDialog(QRect(QPoint(Px(x), Px(y)), QPoint(Px(x + 350), Px(y + 80))), "Options",
              DIALOG_OK_BUTTON | DIALOG_CANCEL_BUTTON),
      IniPath(iniPath ? iniPath : ""),
      Database(database) {
    INI_FILE ini(IniPath.c_str());
    const rgb_color color = ini.ReadColor(kSection, kColorKey, yellow);
    const std::string soundFile = ini.ReadString(kSection, kSoundKey, "");  // any length

    // The size given to the base class is provisional; the height is set here from the font and
    // may grow again at the end.
    resize(351, Px(15 * FontHeight) + 1);

    const int fh = Px(GetFontHeight(*TopView));
    const QFontMetrics metrics = TopView->fontMetrics();

    auto* title = new QLabel(QStringLiteral("Background color"), TopView);
    title->setGeometry(QRect(QPoint(5, 5), QPoint(345, 5 + fh)));

    // The member ColorControl hides the class of the same name, hence the :: before the type.
    ColorControl = new ::ColorControl(TopView, QPoint(5, fh + 15), kCellSize,
                                      platform::Message(MSG_OPTIONS_COLOR));
    // Setting the value posts no message, so the swatch below is given the same colour directly.
    ColorControl->SetValue(color);
    // The control works out its own size, so its geometry is read only now; the controls that
    // follow are placed relative to it.
    const QRect C = ColorControl->geometry();

    Swatch = new ColorView(
        TopView, QRect(QPoint(C.right() + 10, C.top() + 10), QPoint(C.right() + 40, C.top() + 40)),
        color);

    SoundFileText = new platform::TextControl(
        QRect(QPoint(C.left(), C.bottom() + 30), QPoint(C.right(), C.bottom() + 30 + fh)),
        QStringLiteral("Sound file"), QString::fromStdString(soundFile), TopView);
    SoundFileText->SetDivider(metrics.horizontalAdvance(QStringLiteral("Sound file___")));

    QPushButton* browse =
        AddButton(TopView, "Browse", C.right() + 2, C.bottom() + 28,
                  metrics.horizontalAdvance(QStringLiteral("__Browse__")), fh + 1);
    PostOnClick(browse, platform::Message(MSG_OPTIONS_BROWSE));

    const QRect T = SoundFileText->geometry();
    QPushButton* incrYears =
        AddButton(TopView, "Incr years", T.left(), T.bottom() + 15,
                  metrics.horizontalAdvance(QStringLiteral("__Incr years__")), T.height());
    PostOnClick(incrYears, platform::Message(MSG_OPTIONS_INCR_YEARS));

    // Beside "Incr years": the warning that the sound file named is not there.
    const QRect I = incrYears->geometry();
    MissingSound = new QLabel(QStringLiteral("No such file: alerts beep instead."), TopView);
    MissingSound->setGeometry(QRect(QPoint(I.right() + 10, I.top()), QPoint(345, I.bottom())));
    QPalette warning = MissingSound->palette();
    warning.setColor(QPalette::WindowText, ToQColor(red));
    MissingSound->setPalette(warning);
    // The signal reports later edits only; the explicit call below checks the name loaded from the
    // settings.
    connect(SoundFileText->TextView(), &QLineEdit::textChanged, this,
            &OptionsDialog::CheckSoundFile);
    CheckSoundFile();

    // Below the rest; the dialog grows to hold it, Ok and Cancel staying at its foot.
    StartAtLogin = new QCheckBox(QStringLiteral("Start Tocsinet when I log in"), TopView);
    StartAtLogin->setChecked(IsAutostartOn());
    StartAtLogin->adjustSize();
    StartAtLogin->move(T.left(), incrYears->geometry().bottom() + 11);
    // The max only lets the dialog grow; it never gets lower than the height set from the font.
    resize(width(), std::max(height(), StartAtLogin->geometry().bottom() + 11));
    // The focus starts at the first control, the colour's red box; Tab goes on from there.
    ColorControl->setFocus();
}

// A panel may still exist if the last browse was cancelled; deleting null does nothing.
OptionsDialog::~OptionsDialog() { delete FilePanel; }

int32_t OptionsDialog::OnOK() {
    // A missing settings file is made with the defaults first, so that no choice is lost.
    INI_FILE ini(IniPath.c_str());
    // The chain stops at the first failure, so the user sees one message however many steps would
    // have failed. The colour comes from the swatch, which DisplayColor keeps in step with the
    // control.
    if (MakeSettingsFile(IniPath.c_str()) < 0 ||
        ini.WriteColor(kSection, kColorKey, Swatch->Color) != 0 ||
        ini.WriteString(kSection, kSoundKey, SoundFileText->Text().toUtf8().constData()) != 0)
        MessageBox(("The settings file " + IniPath + " could not be written.").c_str());
    char executable[HOME_PATH_SIZE];
    // The entry is touched only if the box differs from the state found now, not the one at
    // opening. The program's path is looked up first, and SetAutostart is not called without it.
    if (StartAtLogin->isChecked() != IsAutostartOn() &&
        (FindExecutable(executable, sizeof executable) != 0 ||
         SetAutostart(StartAtLogin->isChecked(), executable) != 0)) {
        MessageBox(
            ("The autostart entry " + AutostartEntryPath() + " could not be changed.").c_str());
    }
    // Failures above have been reported by now and do not change the result.
    return 1;
}

// Returns 1 for a message handled here and 0 for others.
int32_t OptionsDialog::HandleMessage(platform::Message& message) {
    switch (message.what) {
        case MSG_OPTIONS_COLOR: DisplayColor(); return 1;
        case MSG_OPTIONS_BROWSE: BrowseForSoundFile(); return 1;
        case MSG_OPTIONS_INCR_YEARS: IncrementYears(); return 1;
        case platform::B_REFS_RECEIVED: SaveSoundFile(message); return 1;
        default: return 0;
    }
}

void OptionsDialog::CheckSoundFile() {
    const QString path = SoundFileText->Text();
    // An empty name means no sound file was chosen and gives no warning. A folder counts as
    // missing; a link counts as what it points to.
    MissingSound->setVisible(!path.isEmpty() && !QFileInfo(path).isFile());
}

void OptionsDialog::DisplayColor() { Swatch->SetColor(ColorControl->ValueAsColor()); }

void OptionsDialog::BrowseForSoundFile() {
    // A panel left over from a cancelled browse goes before the new one comes.
    delete FilePanel;
    // The panel gets this dialog as its target; SaveSoundFile deals with the answer and removes
    // the panel.
    FilePanel = new platform::FilePanel(this);
    FilePanel->Show();
}

void OptionsDialog::SaveSoundFile(platform::Message& message) {
    delete FilePanel;
    // Cleared so that neither the next browse nor the destructor deletes the panel again. This
    // happens before the answer is examined, so the early returns below leave no panel behind.
    FilePanel = nullptr;
    QString path;
    if (!message.FindRef(QStringLiteral("refs"), &path)) return;
    // The entry itself: a symbolic link stays a link, its target is not looked up.
    const QFileInfo entry(path);
    // exists() follows links and is false for one whose target is gone; the second test accepts
    // such a link too.
    if (path.isEmpty() || (!entry.exists() && !entry.isSymLink())) return;
    SoundFileText->SetText(entry.absoluteFilePath());
}

// Moves the date reminders already done on to the next year. A record with LastDayDone above 0 and
// Year 2023 becomes one with 0 and 2024. With 0 it no longer matches the selection, so a second
// press does not move it again.
void OptionsDialog::IncrementYears() {
    if (!Database || !HoldsReminderRecords(Database)) return;
    char statement[32];
    snprintf(statement, sizeof statement, "Frequency = %d", FREQ_DATE);
    if (Database->Query(statement, QUERY_NEW) <= 0) return;
    // QUERY_AND narrows the result of the query before it, so the order of the two matters. A
    // result of 0 or less, nothing found or a failure, ends the work without a message.
    if (Database->Query("LastDayDone > 0", QUERY_AND) <= 0) return;
    for (void* data = Database->QueryGetFirst(nullptr); data;
         data = Database->QueryGetNext(nullptr)) {
        REMINDER_DATA record;
        // Works on a local copy, so the record behind the store's pointer changes only through
        // Update.
        memcpy(&record, data, sizeof record);
        record.LastDayDone = 0;
        record.Year = static_cast<int16_t>(record.Year + 1);
        // A file that refuses one change (read-only, say) refuses the rest: said once.
        if (Database->Update(&record) != 0) {
            ShowStoreFailure(FindErrorMessage(Database->GetLastError(nullptr)));
            // Records updated before the failure keep their new year; nothing is rolled back.
            return;
        }
    }
}
