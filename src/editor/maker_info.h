// The product and its maker, as the About box and the printed list show them.
#pragma once

constexpr const char* PRODUCT_NAME = "Tocsinet";
constexpr const char* PRODUCT_VERSION = "1.1b";

constexpr const char* MAKER_COMPANY = "Quillfen Software";
constexpr const char* MAKER_COPYRIGHT = "Copyright \u00A9 2000 Quillfen";
constexpr const char* MAKER_WEB_ADDRESS = "www.quillfen.example";
