// Where the channel lives and who may speak on it: the runtime directory must be the
// user's alone, and each end refuses a peer that runs as another user.
#include "platform/local_channel.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>

#include "platform/deskbar_host.h"
#include "platform/deskbar_protocol.h"
#include "platform/support/gui_application.h"

namespace {

using platform::Message;

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr int kChildMs = 5000;

// A frame as the channel carries it.
QByteArray Frame(const Message& message) {
    QByteArray body = message.Flatten();
    QByteArray frame(4, '\0');
    qToLittleEndian<quint32>(quint32(body.size()), frame.data());
    return frame + body;
}

mode_t ModeOf(const QString& path) {
    struct stat info;
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class LocalChannelTest : public test_support::GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedHome_ = qgetenv("HOME");
    }
    void TearDown() override {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        qputenv("HOME", savedHome_);
    }

    QString Sub(const char* name) const { return dir_.path() + QLatin1Char('/') + name; }
    static QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

    // Starts body in a child process, run as user when that is not 0; the child's exit
    // status is body's result.
    static pid_t StartChild(uid_t user, const std::function<int()>& body) {
        pid_t child = fork();
        if (child == 0) {
            // Only system calls from here: the parent's other threads are gone.
            if (user != 0 && (setgroups(0, nullptr) != 0 || setresgid(user, user, user) != 0 ||
                              setresuid(user, user, user) != 0)) {
                _exit(100);
            }
            _exit(body());
        }
        return child;
    }

    // The child's result, the event loop turning meanwhile; -1 when it did not end in time.
    static int ResultOf(pid_t child) {
        int status = 0;
        bool ended = false;
        test_support::WaitUntil(
            [&] { return ended || (ended = waitpid(child, &status, WNOHANG) == child); }, kChildMs);
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QTemporaryDir dir_;
    QByteArray savedRuntime_;
    QByteArray savedHome_;
};

TEST_F(LocalChannelTest, WithoutARuntimeDirectoryTheChannelLivesInAPrivateFolderOfTheHome) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("HOME", Encoded(dir_.path()));
    QString folder = Sub(".cache/Tocsinet-runtime");
    EXPECT_EQ(platform::LocalChannelPath("Probe"),
              QStringLiteral("%1/Probe-%2").arg(folder).arg(geteuid()));
    EXPECT_EQ(ModeOf(folder), 0700u);

    platform::DeskbarHost host("Probe");
    EXPECT_TRUE(host.Start());
}

TEST_F(LocalChannelTest, AFolderThatIsNotTheUsersAloneIsRefusedAndLeftAsItIs) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("HOME", Encoded(dir_.path()));
    ASSERT_EQ(mkdir(Encoded(Sub(".cache")).constData(), 0700), 0);
    QString folder = Sub(".cache/Tocsinet-runtime");
    ASSERT_EQ(mkdir(Encoded(folder).constData(), 0755), 0);
    ASSERT_EQ(chmod(Encoded(folder).constData(), 0755), 0);
    EXPECT_TRUE(platform::LocalChannelPath("Probe").isEmpty());
    EXPECT_EQ(ModeOf(folder), 0755u);

    // A runtime directory from the environment must be private too.
    qputenv("XDG_RUNTIME_DIR", Encoded(folder));
    EXPECT_TRUE(platform::LocalChannelPath("Probe").isEmpty());
    qunsetenv("XDG_RUNTIME_DIR");

    if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    // Made first by another user, or a link to another user's folder.
    ASSERT_EQ(chmod(Encoded(folder).constData(), 0700), 0);
    ASSERT_EQ(chown(Encoded(folder).constData(), kOtherUser, kOtherUser), 0);
    EXPECT_TRUE(platform::LocalChannelPath("Probe").isEmpty());
    ASSERT_EQ(rename(Encoded(folder).constData(), Encoded(Sub("theirs")).constData()), 0);
    ASSERT_EQ(symlink(Encoded(Sub("theirs")).constData(), Encoded(folder).constData()), 0);
    EXPECT_TRUE(platform::LocalChannelPath("Probe").isEmpty());
}

// Each end checks the user of the process at the other end. These tests need a second
// user, so they run as root (as the CI does) and speak as "nobody" from a child process.
class PeerUserTest : public LocalChannelTest {
protected:
    void SetUp() override {
        LocalChannelTest::SetUp();
        if (geteuid() != 0) GTEST_SKIP() << "a peer of another user needs root";
        ASSERT_EQ(chmod(Encoded(dir_.path()).constData(), 0700), 0);
        qputenv("XDG_RUNTIME_DIR", Encoded(dir_.path()));
    }

    // Connects to path, sends frame and reads: 0 when the host closed the connection
    // without a byte, 1 when it answered, 2 when no connection could be made.
    static int Ask(const QByteArray& path, const QByteArray& frame) {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return 2;
        }
        if (write(fd, frame.constData(), size_t(frame.size())) != frame.size()) return 2;
        pollfd ready = {fd, POLLIN, 0};
        char byte;
        return poll(&ready, 1, kChildMs / 2) == 1 && read(fd, &byte, 1) == 1 ? 1 : 0;
    }
};

TEST_F(PeerUserTest, TheHostAnswersNoPeerOfAnotherUser) {
    platform::DeskbarHost host("Probe");
    ASSERT_TRUE(host.Start());
    // Open the way to the socket, so that only the host's own check stands between.
    QByteArray path = Encoded(platform::LocalChannelPath("Probe"));
    ASSERT_EQ(chmod(Encoded(dir_.path()).constData(), 0711), 0);
    ASSERT_EQ(chmod(path.constData(), 0777), 0);
    Message request(platform::kDeskbarHasItem);
    request.AddString(platform::kDeskbarNameField, "Probe");
    QByteArray frame = Frame(request);

    auto ask = [&] { return Ask(path, frame); };
    EXPECT_EQ(ResultOf(StartChild(0, ask)), 1);  // the same user is answered
    EXPECT_EQ(ResultOf(StartChild(kOtherUser, ask)), 0);
}

TEST_F(PeerUserTest, TheClientTakesNoReplyFromAHostOfAnotherUser) {
    QByteArray path = Encoded(Sub("other.sock"));
    ASSERT_EQ(chmod(Encoded(dir_.path()).constData(), 0777), 0);
    Message answer(platform::kDeskbarReply);
    answer.AddInt32(platform::kDeskbarResultField, 1);
    QByteArray reply = Frame(answer);
    // A host of sorts: answers the first connection, whatever it asked (a client that
    // refuses the host may have sent nothing).
    auto serve = [&] {
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        unlink(path.constData());
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            chmod(path.constData(), 0777) != 0 || listen(fd, 1) != 0) {
            return 2;
        }
        int peer = accept(fd, nullptr, nullptr);
        if (peer < 0) return 3;
        pollfd asked = {peer, POLLIN, 0};
        poll(&asked, 1, kChildMs / 2);
        send(peer, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        return 0;
    };
    Message request(platform::kDeskbarHasItem);
    request.AddString(platform::kDeskbarNameField, "Probe");

    for (uid_t user : {uid_t(0), kOtherUser}) {
        pid_t child = StartChild(user, serve);
        Message got;
        int called = 0;
        for (int tries = 0; tries < 50 && (called = platform::CallChannel(
                                               QFile::decodeName(path), request, &got, 3000)) == 0;
             ++tries) {
            usleep(20000);  // until the child listens
        }
        EXPECT_EQ(called, user == 0 ? 1 : -1) << "host of user " << user;
        EXPECT_EQ(ResultOf(child), 0) << "host of user " << user;
    }
}

}  // namespace
