// ResumeWatch: tells when the machine has woken from suspend or hibernation, from
// logind's PrepareForSleep signal on the system bus. Where there is no system bus or no
// logind it reports nothing; the clock report of WakeTimer covers resume there.
#pragma once

#include <QObject>

namespace platform {

class ResumeWatch : public QObject {
    Q_OBJECT

public:
    ResumeWatch();

    // True when logind's signal is being listened to.
    bool Listening() const { return listening_; }

signals:
    void Resumed();

private slots:
    void OnPrepareForSleep(bool sleeping);

private:
    bool listening_ = false;
};

}  // namespace platform
