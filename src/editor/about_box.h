// AboutBox: the small window showing the product name and version, the maker's company,
// copyright and web address and the application icon, with one "Ok" button (also
// Enter) that closes it. Not modal: nobody waits for it; it shows itself when built and
// destroys itself when closed. Callers find an open one by its title.
#pragma once

#include "platform/window.h"

class QPushButton;

class AboutBox : public platform::Window {
    Q_OBJECT

public:
    enum { MSG_ABOUT_OK = 3000 };

    // (x, y) is the initial top-left corner; the box then centres itself on the screen.
    // icon: 32 x 32 bytes of the system colour map, or null for no icon.
    AboutBox(float x, float y, const char* title, const char* product, const char* version,
             const char* company, const char* copyright, const char* webAddress,
             const unsigned char* icon);

    void MessageReceived(platform::Message& message) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* OkButton;
};
