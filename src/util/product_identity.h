// Who the program is: the name under which the desktop knows it (its tray item, the title
// of its alert windows, the product the About box and the printed list name), its
// application signature, its version and its maker's lines.
#pragma once

constexpr char PRODUCT_NAME[] = "Tocsinet";
constexpr char PRODUCT_SIGNATURE[] = "application/x-vnd.Quillfen-Tocsinet";
constexpr char PRODUCT_VERSION[] = "1.1b";
// The desktop's id of the program (reverse DNS of the maker's web address): the name of
// its desktop entry, autostart entry, icon and metainfo.
constexpr char PRODUCT_ID[] = "example.quillfen.Tocsinet";

constexpr char MAKER_COMPANY[] = "Quillfen Software";
constexpr char MAKER_COPYRIGHT[] = "Copyright \u00A9 2000 Quillfen";
constexpr char MAKER_WEB_ADDRESS[] = "www.quillfen.example";
