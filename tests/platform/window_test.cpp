#include "platform/window.h"

#include "platform/support/gui_application.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <thread>
#include <vector>

namespace {

using platform::Message;
using platform::Window;
using test_support::ProcessPending;
using test_support::WaitUntil;

// Records what it receives, where and while whose message was being handled.
class RecordingWindow : public Window {
public:
    explicit RecordingWindow(const QString& title = "recorder")
        : Window(QRect(QPoint(10, 20), QPoint(209, 119)), title) {}

    void MessageReceived(Message& message) override {
        whats.push_back(message.what);
        onGuiThread = onGuiThread && QThread::currentThread() == qApp->thread();
        currentWasThis = currentWasThis && Window::Current() == this;
        if (onReceive) onReceive(message);
    }

    std::vector<uint32_t> whats;
    bool onGuiThread = true;
    bool currentWasThis = true;
    std::function<void(Message&)> onReceive;
};

class WindowTest : public test_support::GuiTest {};

TEST_F(WindowTest, IsAHiddenTopLevelWindowWithFrameAndTitle) {
    auto* window = new RecordingWindow("A title");
    EXPECT_TRUE(window->isWindow());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "A title");
    EXPECT_EQ(window->geometry(), QRect(10, 20, 200, 100));
    window->Quit();
}

TEST_F(WindowTest, PostedMessagesArriveLaterInOrderOnTheGuiThread) {
    QPointer<RecordingWindow> window = new RecordingWindow;
    window->PostMessage(Message(1));
    window->PostMessage(Message(2));
    std::thread([&] { window->PostMessage(Message(3)); }).join();
    EXPECT_TRUE(window->whats.empty()) << "delivered inside PostMessage";
    ASSERT_TRUE(WaitUntil([&] { return window->whats.size() == 3; }));
    EXPECT_EQ(window->whats, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(window->onGuiThread);
    EXPECT_TRUE(window->currentWasThis);
    EXPECT_EQ(Window::Current(), nullptr);
    window->Quit();
}

TEST_F(WindowTest, MessageFieldsTravelWithThePost) {
    auto* window = new RecordingWindow;
    QString seen;
    window->onReceive = [&](Message& m) { m.FindRef("refs", &seen); };
    Message message(platform::B_REFS_RECEIVED);
    message.AddRef("refs", "/tmp/x.wav");
    window->PostMessage(message);
    ASSERT_TRUE(WaitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen, "/tmp/x.wav");
    window->Quit();
}

TEST_F(WindowTest, QuitRequestedClosesAndDestroysTheWindow) {
    QPointer<RecordingWindow> window = new RecordingWindow("Closing");
    auto* child = new QPushButton("child", window);
    QPointer<QPushButton> childAlive(child);
    window->show();
    window->PostMessage(Message(platform::B_QUIT_REQUESTED));
    ASSERT_TRUE(WaitUntil([&] { return window.isNull(); }));
    EXPECT_TRUE(childAlive.isNull());
    EXPECT_EQ(Window::FindByTitle("Closing"), nullptr);
}

TEST_F(WindowTest, FindByTitleFindsTheFirstOpenWindowWithExactlyThatTitle) {
    auto* first = new RecordingWindow("Tocsinet editor");
    auto* second = new RecordingWindow("Tocsinet editor");
    auto* other = new RecordingWindow("About...");
    EXPECT_EQ(Window::FindByTitle("Tocsinet editor"), first);
    EXPECT_EQ(Window::FindByTitle("About..."), other);
    EXPECT_EQ(Window::FindByTitle("tocsinet editor"), nullptr);
    EXPECT_EQ(Window::FindByTitle("Tocsinet editor "), nullptr);
    EXPECT_EQ(Window::FindByTitle("Tocsinet"), nullptr);

    first->Quit();  // closed at once, even before it is destroyed
    EXPECT_EQ(Window::FindByTitle("Tocsinet editor"), second);
    second->Quit();
    other->Quit();
    EXPECT_EQ(Window::FindByTitle("Tocsinet editor"), nullptr);
    ProcessPending();
}

TEST_F(WindowTest, ButtonsPostTheirMessageToTheWindow) {
    auto* window = new RecordingWindow;
    auto* add = new QPushButton("Add", window);
    auto* edit = new QPushButton("Edit", window);
    window->PostOnClick(add, Message(1001));
    window->PostOnClick(edit, Message(1000));
    add->click();
    edit->click();
    add->click();
    EXPECT_TRUE(window->whats.empty()) << "a click must post, not call";
    ASSERT_TRUE(WaitUntil([&] { return window->whats.size() == 3; }));
    EXPECT_EQ(window->whats, (std::vector<uint32_t>{1001, 1000, 1001}));
    window->Quit();
}

TEST_F(WindowTest, HeldMessagesWaitAndKeepTheirOrder) {
    auto* window = new RecordingWindow;
    window->HoldMessages();
    window->HoldMessages();
    window->PostMessage(Message(1));
    window->PostMessage(Message(2));
    ProcessPending();
    window->ReleaseMessages();
    ProcessPending();
    EXPECT_TRUE(window->whats.empty()) << "holds nest";
    window->ReleaseMessages();
    window->PostMessage(Message(3));  // posted after the release, delivered after the held
    ASSERT_TRUE(WaitUntil([&] { return window->whats.size() == 3; }));
    EXPECT_EQ(window->whats, (std::vector<uint32_t>{1, 2, 3}));
    window->Quit();
}

TEST_F(WindowTest, CurrentIsTheInnermostHandlingWindow) {
    auto* outer = new RecordingWindow;
    auto* inner = new RecordingWindow;
    Window* seenInInner = nullptr;
    Window* seenAfterInner = nullptr;
    inner->onReceive = [&](Message&) { seenInInner = Window::Current(); };
    outer->onReceive = [&](Message&) {
        inner->PostMessage(Message(2));
        WaitUntil([&] { return seenInInner != nullptr; });  // a nested loop, as a dialog runs
        seenAfterInner = Window::Current();
    };
    outer->PostMessage(Message(1));
    ASSERT_TRUE(WaitUntil([&] { return seenAfterInner != nullptr; }));
    EXPECT_EQ(seenInInner, inner);
    EXPECT_EQ(seenAfterInner, outer);
    EXPECT_EQ(Window::Current(), nullptr);
    outer->Quit();
    inner->Quit();
}

}  // namespace
