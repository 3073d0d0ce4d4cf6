/*
 * Covers a message box that answers itself: each box shown is recorded in a journal, written to
 * standard error as one line, and answered from a queue or by a default. The journal lives outside
 * any object, so the fixture clears it around every test that shows boxes. The last test nests two
 * gatherings, which hold boxes back until their text is taken or they end.
 */
#include "platform/msgbox.h"

#include <gtest/gtest.h>

class MessageBoxTest : public ::testing::Test {
protected:
    // The tests index the journal from 0 and compare its whole size, which holds only if no
    // earlier test's boxes are left in it.
    void SetUp() override { ClearMessageBoxJournal(); }
    void TearDown() override { ClearMessageBoxJournal(); }
};

TEST_F(MessageBoxTest, LoggedBoxIsJournalledAndWrittenToStandardError) {
    ::testing::internal::CaptureStderr();
    int answer = ShowMessageBox("Line one\nline two", "ERROR", MB_OK | MB_ICONWARNING);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDOK);
    // The line break in the text is written as a backslash and an n, so one box stays one line of
    // output; the journal keeps the real line break.
    EXPECT_EQ(err, "MessageBox [ERROR] Line one\\nline two\n");
    ASSERT_EQ(MessageBoxJournal().size(), 1u);
    EXPECT_EQ(MessageBoxJournal()[0].caption, "ERROR");
    EXPECT_EQ(MessageBoxJournal()[0].text, "Line one\nline two");
    EXPECT_EQ(MessageBoxJournal()[0].flags, MB_OK | MB_ICONWARNING);
}

TEST_F(MessageBoxTest, AnswersComeInOrderThenDefaults) {
    // The blank before Cancel is dropped, so the queue becomes IDNO, IDCANCEL, IDOK, and each box
    // below takes one.
    QueueMessageBoxAnswers(ParseMessageBoxAnswers("No, Cancel,OK"));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("q1", "c", MB_YESNO), IDNO);
    EXPECT_EQ(ShowMessageBox("q2", "c", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(ShowMessageBox("q3", "c", MB_OK), IDOK);
    // Queue empty: OK for an OK box, Yes for a Yes/No box.
    EXPECT_EQ(ShowMessageBox("q4", "c", MB_YESNO), IDYES);
    EXPECT_EQ(ShowMessageBox("q5", "c", MB_OKCANCEL), IDOK);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(MessageBoxJournal().size(), 5u);
}

TEST_F(MessageBoxTest, AnswerTheBoxDoesNotOfferGivesItsDefault) {
    // An OK box has no No button, so its caller gets IDOK and not the queued IDNO.
    QueueMessageBoxAnswers({IDNO});
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("just OK", "c", MB_OK), IDOK);
    ::testing::internal::GetCapturedStderr();
}

TEST(MessageBoxAnswers, ParsesTheListAndSkipsUnknownWords) {
    EXPECT_EQ(ParseMessageBoxAnswers("OK,Cancel,Yes,No"), (std::vector<int>{IDOK, IDCANCEL, IDYES, IDNO}));
    // Neither the unknown word nor the empty one after the last comma leaves an entry.
    EXPECT_EQ(ParseMessageBoxAnswers("maybe,Yes,"), (std::vector<int>{IDYES}));
    EXPECT_TRUE(ParseMessageBoxAnswers("").empty());
}

// A gathering keeps the boxes that only inform, answered OK, for one
// message of its caller, and lets a question through; the innermost of two
// keeps. What is not taken is shown as the gathering ends, in order.
TEST_F(MessageBoxTest, AGatheringHoldsTheBoxesThatInformAndShowsWhatIsLeft) {
    ::testing::internal::CaptureStderr();
    {
        MessageGathering outer;
        EXPECT_EQ(ShowMessageBox("Could Not Open File.", "DED Parsing Error In a.npc", MB_OK | MB_ICONWARNING), IDOK);
        EXPECT_EQ(ShowMessageBox("Sure?", "Kest", MB_YESNO), IDYES);
        {
            MessageGathering inner;
            // Without flags a box counts as one that only informs, so the gathering keeps it.
            ShowMessageBox("Error In b.npc", "QEL Parsing Error");
            ShowMessageBox("second line", "Two");
            EXPECT_FALSE(inner.Empty());
            EXPECT_EQ(inner.TakeText(), "QEL Parsing Error: Error In b.npc\nTwo: second line");
            EXPECT_TRUE(inner.Empty());
            // This comes after TakeText, so it is still held when inner ends. It then passes to
            // outer instead of being shown, which is why the journal below holds one box.
            ShowMessageBox("left over", "Three");
        }
        ASSERT_EQ(MessageBoxJournal().size(), 1u); // only the question was shown
        EXPECT_EQ(MessageBoxJournal()[0].text, "Sure?");
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The question comes first because it was never held; the two taken from inner appear nowhere.
    EXPECT_EQ(err, "MessageBox [Kest] Sure?\n"
                   "MessageBox [DED Parsing Error In a.npc] Could Not Open File.\n"
                   "MessageBox [Three] left over\n");
    ASSERT_EQ(MessageBoxJournal().size(), 3u);
    EXPECT_EQ(MessageBoxJournal()[1].flags, MB_OK | MB_ICONWARNING);
}
