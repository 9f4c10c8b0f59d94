/*
 * Builds one sample message with strings, integers and a reference, then checks it through
 * lookups, through a trip to bytes and back, and against damaged bytes. The sample and its checker
 * work as a pair: the same checks run on the built message and on its unflattened copy. The last
 * two tests attack Unflatten, first with chosen faults and then with random ones.
 */
#include "platform/message.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::Message;

// The checks in ExpectSampleFields repeat these values, so change both together. Two names carry
// two values each, which gives the index argument something to tell apart.
Message Sample() {
    Message m(0x12345678);
    m.AddString("class", "BView");
    m.AddString("class", "Tocsinet");
    m.AddString("HomeDir", QString::fromUtf8("/home/j\xc3\xb6rg/Tocsinet"));
    m.AddString("", "");
    // The lowest int32_t. It is written as a subtraction because 2147483648 does not fit an int,
    // so its negation would not be an int expression.
    m.AddInt32("count", -2147483647 - 1);
    m.AddInt32("count", 7);
    m.AddRef("refs", "/tmp/a sound.wav");
    return m;
}

void ExpectSampleFields(const Message& m) {
    QString text;
    int32_t number = 0;
    EXPECT_TRUE(m.FindString("class", &text, 0));
    EXPECT_EQ(text, "BView");
    EXPECT_TRUE(m.FindString("class", &text, 1));
    EXPECT_EQ(text, "Tocsinet");
    EXPECT_TRUE(m.FindString("HomeDir", &text));
    EXPECT_EQ(text, QString::fromUtf8("/home/j\xc3\xb6rg/Tocsinet"));
    EXPECT_TRUE(m.FindString("", &text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(m.FindInt32("count", &number, 0));
    EXPECT_EQ(number, -2147483647 - 1);
    EXPECT_TRUE(m.FindInt32("count", &number, 1));
    EXPECT_EQ(number, 7);
    EXPECT_TRUE(m.FindRef("refs", &text));
    EXPECT_EQ(text, "/tmp/a sound.wav");
}

TEST(Message, FieldsAreFoundByKindNameAndIndex) {
    Message m = Sample();
    ExpectSampleFields(m);

    // These marks must still be there at the end: a lookup that fails may not write to its output.
    QString text = "untouched";
    int32_t number = 99;
    // Two "class" strings hold indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(m.FindString("class", &text, 2));
    EXPECT_FALSE(m.FindString("Class", &text));
    EXPECT_FALSE(m.FindString("count", &text));  // an int, not a string
    EXPECT_FALSE(m.FindString("refs", &text));   // a reference, not a string
    EXPECT_FALSE(m.FindRef("HomeDir", &text));
    EXPECT_FALSE(m.FindInt32("class", &number));
    EXPECT_FALSE(m.FindInt32("count", &number, -1));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(number, 99);
}

TEST(Message, FlattensAndUnflattens) {
    Message back;
    ASSERT_TRUE(back.Unflatten(Sample().Flatten()));
    EXPECT_EQ(back.what, 0x12345678u);
    ExpectSampleFields(back);
    EXPECT_EQ(back.Flatten(), Sample().Flatten());

    Message empty;
    // Here back still holds the sample's fields. Unflatten must replace them, not add to them, so
    // "class" is gone afterwards.
    ASSERT_TRUE(back.Unflatten(Message(platform::B_QUIT_REQUESTED).Flatten()));
    EXPECT_EQ(back.what, platform::B_QUIT_REQUESTED);
    QString text;
    EXPECT_FALSE(back.FindString("class", &text));
}

TEST(Message, UnflattenRefusesMalformedBytesAndKeepsTheMessage) {
    const QByteArray good = Sample().Flatten();
    QByteArray huge = Message(1).Flatten();
    huge[8] = '\xff';  // field count 0xff... with no fields behind it
    huge[9] = huge[10] = huge[11] = '\xff';
    // QByteArray copies share their data until one is written to, so these edits leave good as it
    // was.
    QByteArray longName = good;
    longName[13] = '\x7f';  // first name length far beyond the end
    QByteArray badType = good;
    badType[12] = 'X';

    std::vector<QByteArray> bad = {QByteArray(), "TMSG", "XMSG" + good.mid(4), good + '\0', huge,
                                   longName,     badType};
    // Each proper prefix, from 0 bytes to one byte short, must be refused too.
    for (int length = 0; length < good.size(); ++length) bad.push_back(good.left(length));

    for (const QByteArray& bytes : bad) {
        Message m(42);
        m.AddString("kept", "yes");
        EXPECT_FALSE(m.Unflatten(bytes)) << bytes.toHex().toStdString();
        EXPECT_EQ(m.what, 42u);
        QString text;
        EXPECT_TRUE(m.FindString("kept", &text));
    }
}

TEST(Message, UnflattenSurvivesAnyBytes) {
    // Random and mutated flattened messages: whatever is accepted flattens again to bytes
    // that are accepted and give the same message.
    std::mt19937 random(7);
    const QByteArray good = Sample().Flatten();
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        if (round % 3 == 0) {
            bytes = QByteArray(static_cast<int>(random() % 64), '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            // Odd multiples of 3, such as rounds 3 and 9, get the right first four bytes, so they
            // get past that check and reach the parsing behind it.
            if (round % 2) bytes.replace(0, 4, "TMSG");
        } else {
            for (int flips = 1 + random() % 4; flips > 0; --flips)
                bytes[static_cast<int>(random() % bytes.size())] = static_cast<char>(random());
            // Rounds 5 and 10 are also cut short, by at least one byte; round 15 is not, as it
            // took the random branch.
            if (round % 5 == 0) bytes.truncate(static_cast<int>(random() % bytes.size()));
        }
        Message m;
        if (!m.Unflatten(bytes)) continue;
        Message again;
        ASSERT_TRUE(again.Unflatten(m.Flatten()));
        EXPECT_EQ(again.Flatten(), m.Flatten());
    }
}

}  // namespace
