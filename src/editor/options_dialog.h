// OptionsDialog: the modal dialog in which the user sets the reminder alert's background
// colour and sound file, both kept in the section "GENERAL" of the settings file
// ("BackgroundColor", "SoundFile"). The settings are read when the dialog is built and
// written by "Ok" only. "Incr years" moves every one-time reminder that has already
// fired on to the same date of the next year and arms it again, at once and for good,
// even if the dialog is then cancelled. "Start Tocsinet when I log in" shows whether the
// autostart entry is there; Ok writes or removes it. A sound file that is not there is
// stored all the same, with a warning beside "Incr years" that alerts beep instead.
#pragma once

#include "util/b_dialog.h"
#include "util/ini_file.h"

#include <cstdint>
#include <string>

class ColorControl;
class QCheckBox;
class QLabel;
class ColorView;
class DATABASE;

namespace platform {
class FilePanel;
class TextControl;
}  // namespace platform

class OptionsDialog : public BDialog {
    Q_OBJECT

public:
    enum {
        MSG_OPTIONS_COLOR = 1030,
        MSG_OPTIONS_BROWSE = 1031,
        MSG_OPTIONS_INCR_YEARS = 1033,
    };

    // (x, y) is the dialog's top-left corner on the screen. The store is borrowed.
    OptionsDialog(float x, float y, const char* iniPath, DATABASE* database);
    ~OptionsDialog() override;

    // Writes both settings and the autostart choice; returns 1.
    int32_t OnOK() override;
    // The colour control, "Browse", "Incr years" and the file panel's choice.
    int32_t HandleMessage(platform::Message& message) override;

    void DisplayColor();
    void BrowseForSoundFile();
    void SaveSoundFile(platform::Message& message);
    void IncrementYears();
    // Shows the warning when the sound file named is not an existing file.
    void CheckSoundFile();
    bool SoundFileWarningShown() const { return !MissingSound->isHidden(); }

private:
    platform::TextControl* SoundFileText;
    ::ColorControl* ColorControl;
    ColorView* Swatch;
    platform::FilePanel* FilePanel = nullptr;
    QCheckBox* StartAtLogin;
    QLabel* MissingSound;
    std::string IniPath;
    DATABASE* Database;
};
