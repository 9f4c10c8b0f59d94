// The names under which the desktop knows the program: its application signature and
// the name of its tray item (also the title of its alert windows).
#pragma once

constexpr char APP_SIGNATURE[] = "application/x-vnd.Quillfen-Tocsinet";
constexpr char APP_NAME[] = "Tocsinet";
