// What the editor remembers between openings, in the section "EDITOR" of the settings
// file: its frame ("Geometry", x y width height), the widths of its three text columns
// ("ColumnWidths") and its sort ("Sort", the column and 1 for descending order).
#pragma once

class QWidget;

namespace platform {
class ColumnListView;
}

// Applies what the settings file remembers; missing, unreadable or off-screen values
// leave the window as it was built.
void RestoreEditorLayout(const char* iniPath, QWidget* window, platform::ColumnListView* list);
// Writes the window's frame, column widths and sort into the settings file.
void SaveEditorLayout(const char* iniPath, const QWidget* window,
                      const platform::ColumnListView* list);
