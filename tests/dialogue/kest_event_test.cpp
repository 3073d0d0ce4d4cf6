// Events: reading ".ded" text into prompts and responses, and stepping
// through them with every text, guard and action run as QEL.
#include "dialogue/internal/event_file_parser.h"
#include "dialogue/kest_event.h"

#include "platform/msgbox.h"
#include "script/command_registry.h"
#include "script/qel_value.h"
#include "tests/common/temp_dir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// evtest_note(x): logs its argument, so tests see which scripts ran.
std::vector<std::string> g_notes;

// A call without arguments still leaves an entry, an empty string, so the log shows one note for
// each run of the command and never reads a missing argument.
int Note(ScriptCallContext* c) {
    g_notes.push_back(c->args.empty() ? std::string() : c->args[0].AsString());
    return 1;
}

// The constructor runs during static initialisation, before the first test starts, so evtest_note
// is known by the time a script calls it. The object holds no data; it exists for that one
// registration.
const struct EventTestCommands {
    EventTestCommands() { RegisterScriptCommand(Note, "evtest_note"); }
} s_eventTestCommands;

bool LoadInline(CKestEvent& event, const std::string& text) {
    std::istringstream in(text);
    return event.LoadFromStream(in);
}

// Keeps the order in which the responses are offered, so a position in this list is the number
// ChooseResponse takes. It is not the position in the event file once a guard has closed an
// earlier response.
std::vector<std::string> Texts(const CKestEvent& event) {
    std::vector<std::string> out;
    for (const ShownResponse& r : event.Shown().responses) out.push_back(r.text);
    return out;
}

// Joins caption and text with "|" so that one string comparison checks both. The journal gathers
// boxes until it is cleared, so a test clears it just before the step whose boxes it wants to see.
std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& box : MessageBoxJournal()) out.push_back(box.caption + "|" + box.text);
    return out;
}

// Two prompts: the first offers a way on, a hidden answer and a way out; the
// second ends the event. Entry names in any letter case.
const char* const kTwoPrompts =
    "An event file may begin with notes.\n"
    "#prompt \"start\";\n"
    "#text \"draft\";\n"
    "#TEXT \"Hello, traveller.\";\n"
    "#action evtest_note(\"enter start\");\n"
    "#Action evtest_note(\"and again\");\n"
    "#response \"next\";\n"
    "#text \"Tell me more.\";\n"
    "#action evtest_note(\"chose more\");\n"
    "#response\n"
    "#text \"Hidden.\";\n"
    "#guard 0;\n"
    "#response\n"
    "#text \"Leave.\";\n"
    "#action evtest_note(\"left\");\n"
    "#PROMPT \"next\";\n"
    "#text \"There is more.\";\n"
    "#response\n"
    "#text \"Thanks.\";\n"
    "#action evtest_note(\"thanks\");\n";

} // namespace

TEST(EventFile, EntriesBuildPromptsAndResponses) {
    TempDir dir;
    const std::string path = dir.Write("events/walk.ded", kTwoPrompts);
    CKestEvent event;
    EXPECT_TRUE(event.Finished());
    ClearMessageBoxJournal();
    ASSERT_TRUE(event.LoadFile(path));
    EXPECT_TRUE(MessageBoxJournal().empty());
    EXPECT_EQ(event.FileName(), path);

    ASSERT_EQ(event.Prompts().size(), 2u);
    const EventPrompt& start = event.Prompts()[0];
    // An entry is kept as a QEL assignment, not as its value. The first space after "=" belongs to
    // the prefix, the second is the one that followed the keyword in the file, and the closing ";"
    // is kept. Evaluation comes later, in Start and ChooseResponse.
    EXPECT_EQ(start.name, "*str =  \"start\";");
    EXPECT_EQ(start.text, "*str =  \"Hello, traveller.\";"); // the last text entry
    // Actions add up where texts replace each other: both entries stand in file order, each with
    // its leading space and ";". They get no "*str =" in front, as an action is run for its
    // effects and not for a value.
    EXPECT_EQ(start.action, " evtest_note(\"enter start\"); evtest_note(\"and again\");");
    ASSERT_EQ(start.responses.size(), 3u);
    EXPECT_EQ(start.responses[0].nextPrompt, "*str =  \"next\";");
    EXPECT_EQ(start.responses[0].text, "*str =  \"Tell me more.\";");
    EXPECT_EQ(start.responses[0].action, " evtest_note(\"chose more\");");
    EXPECT_EQ(start.responses[1].nextPrompt, "");           // no ";": leads nowhere
    // A guard is assigned to a number, unlike names and texts, which go to a string. A response
    // without a guard keeps an empty one, as the check on the next response shows, and is offered.
    EXPECT_EQ(start.responses[1].guard, "*num =  0;");
    EXPECT_EQ(start.responses[2].guard, "");
    EXPECT_EQ(event.Prompts()[1].responses.size(), 1u);
    EXPECT_EQ(event.Prompts()[1].action, "");

    // Loading again appends; inline text is named "from_stream".
    ASSERT_TRUE(LoadInline(event, "#prompt \"third\";"));
    EXPECT_EQ(event.Prompts().size(), 3u);
    EXPECT_EQ(event.FileName(), "from_stream");
}

TEST(EventFile, ParseErrorsStopTheLoadWithTheirMessage) {
    // The messages fix the details of reporting: an unknown keyword is named in lower case
    // ("Farewell" gives "farewell"), and a misplaced entry is quoted with the space after its
    // keyword and its ";". The last row shows that an open prompt is not enough for a guard; it
    // needs a response.
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"#prompt \"a\";\n#Farewell x", "Could Not Interpret Term: farewell."},
        {"#response \"a\";", "Response Term\n \"a\";\nGiven Outside Of Prompt."},
        {"#text \"a\";", "Text Term:\n \"a\";\nGiven Outside Of Prompt."},
        {"#action x();", "Action Term:\n x();\nGiven Outside Of Prompt."},
        {"#guard 1;", "Guard Term:\n 1;\nGiven Outside Of Response."},
        {"#prompt \"a\";\n#guard 1;", "Guard Term:\n 1;\nGiven Outside Of Response."},
    };
    TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row is loaded into a fresh event, once from a stream and once from a file. A prompt
        // left by an earlier row would give the misplaced entries a place and hide their errors.
        CKestEvent inline_;
        ClearMessageBoxJournal();
        EXPECT_FALSE(LoadInline(inline_, row.text));
        EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("DED Parsing Error In from_stream|") + row.message});

        const std::string path = dir.Write("bad.ded", row.text);
        CKestEvent fromFile;
        ClearMessageBoxJournal();
        EXPECT_FALSE(fromFile.LoadFile(path));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"DED Parsing Error In " + path + "|" + row.message});
    }

    CKestEvent missing;
    ClearMessageBoxJournal();
    EXPECT_FALSE(missing.LoadFile(dir.File("none.ded")));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"DED Parsing Error In " + dir.File("none.ded") + "|Could Not Open File."});

    // The parser itself answers the same for a single entry.
    CKestEvent event;
    // The parser writes straight into the event it is given. The same action is refused while
    // there is no prompt and accepted once one was parsed, which is why the order of these calls
    // matters and why one box is expected in the end.
    CEventFileParser parser(event);
    ClearMessageBoxJournal();
    EXPECT_FALSE(parser.ParseTerm("Action", " x();"));
    EXPECT_TRUE(parser.ParseTerm("pRoMpT", " \"p\";"));
    EXPECT_TRUE(parser.ParseTerm("action", " x();"));
    EXPECT_EQ(event.Prompts().size(), 1u);
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST(EventRuntime, TwoPromptWalkToTheEnd) {
    TempDir dir;
    CKestEvent event;
    ASSERT_TRUE(event.LoadFile(dir.Write("walk.ded", kTwoPrompts)));
    // The notes are shared by the whole test program, so those of earlier tests have to go before
    // the exact list is compared.
    g_notes.clear();
    ClearMessageBoxJournal();

    ASSERT_TRUE(event.Start());
    EXPECT_FALSE(event.Finished());
    EXPECT_EQ(event.Shown().text, "Hello, traveller.");
    // "Hidden." has the guard 0 and is left out, so the third response of the file moves up to the
    // second place shown.
    EXPECT_EQ(Texts(event), (std::vector<std::string>{"Tell me more.", "Leave."}));
    EXPECT_EQ(event.Shown().responses[0].nextPrompt, "next");
    EXPECT_EQ(event.Shown().responses[1].nextPrompt, "");
    EXPECT_EQ(event.Shown().responses[1].promptIndex, 0);
    // The index points into the prompt's own list, where "Leave." is number 2, although it is
    // offered at place 1. This is how a shown response leads back to its action.
    EXPECT_EQ(event.Shown().responses[1].responseIndex, 2);
    // Entering a prompt runs that prompt's action only; the actions of its responses wait until
    // one is chosen.
    EXPECT_EQ(g_notes, (std::vector<std::string>{"enter start", "and again"}));

    // Outside the offered responses nothing happens.
    EXPECT_FALSE(event.ChooseResponse(2));
    EXPECT_FALSE(event.ChooseResponse(-1));
    EXPECT_FALSE(event.EnterPrompt(2));
    EXPECT_EQ(Texts(event).size(), 2u);

    // Runs the response's own action, then finds the prompt called "next" and enters it, which
    // replaces the shown text and responses.
    ASSERT_TRUE(event.ChooseResponse(0));
    EXPECT_FALSE(event.Finished());
    EXPECT_EQ(event.Shown().text, "There is more.");
    EXPECT_EQ(Texts(event), std::vector<std::string>{"Thanks."});

    const CKestEvent copy = event; // what the dialogue window keeps
    ASSERT_TRUE(event.ChooseResponse(0));
    EXPECT_TRUE(event.Finished());
    EXPECT_EQ(event.Shown().text, "There is more."); // left as it was
    EXPECT_EQ(g_notes, (std::vector<std::string>{"enter start", "and again", "chose more", "thanks"}));
    EXPECT_FALSE(copy.Finished());
    EXPECT_EQ(Texts(copy), std::vector<std::string>{"Thanks."});

    // A response that leads nowhere runs its action and ends the event.
    ASSERT_TRUE(event.Start());
    ASSERT_TRUE(event.ChooseResponse(1));
    EXPECT_TRUE(event.Finished());
    EXPECT_EQ(event.Shown().text, "Hello, traveller.");
    EXPECT_EQ(g_notes.back(), "left");
    EXPECT_TRUE(MessageBoxJournal().empty());
}

TEST(EventRuntime, GuardsDecideWhichResponsesAreOffered) {
    CKestEvent event;
    // A later guard replaces an earlier one, so 0 then 1 opens and 1 then 0 closes. In the
    // computed cases add(1, 1) gives 2, which equals 2 and opens, while less(2, 1) is false and
    // closes.
    ASSERT_TRUE(LoadInline(event,
                           "#prompt \"p\";\n#text \"Choose.\";\n"
                           "#response\n#text \"last guard opens\";\n#guard 0;\n#guard 1;\n"
                           "#response\n#text \"last guard closes\";\n#guard 1;\n#guard 0;\n"
                           "#response\n#text \"computed\";\n#guard eq(2, add(1, 1));\n"
                           "#response\n#text \"computed closed\";\n#guard less(2, 1);\n"
                           "#response\n#text \"guard with more statements\";\n#guard 1; evtest_note(\"guard ran\");\n"
                           "#response\n#text \"no guard\";\n"));
    g_notes.clear();
    ASSERT_TRUE(event.Start());
    EXPECT_EQ(Texts(event), (std::vector<std::string>{"last guard opens", "computed", "guard with more statements",
                                                      "no guard"}));
    // Statements after the guard's value run as well, and the response stays offered.
    EXPECT_EQ(g_notes, std::vector<std::string>{"guard ran"});
    EXPECT_EQ(event.Shown().responses[1].responseIndex, 2);
    EXPECT_FALSE(event.Finished());

    // A first prompt whose guards all close is finished at once, after its
    // action ran; so is one without responses.
    for (const char* text : {"#prompt \"p\";\n#action evtest_note(\"acted\");\n#response \"q\";\n#guard 0;\n",
                             "#prompt \"p\";\n#action evtest_note(\"acted\");\n"}) {
        SCOPED_TRACE(text);
        CKestEvent closed;
        ASSERT_TRUE(LoadInline(closed, text));
        g_notes.clear();
        // Start succeeds although there is nothing to choose: reaching an end is no failure, so
        // callers have to ask Finished as well as look at the result.
        EXPECT_TRUE(closed.Start());
        EXPECT_TRUE(closed.Finished());
        EXPECT_TRUE(closed.Shown().responses.empty());
        EXPECT_EQ(g_notes, std::vector<std::string>{"acted"});
    }
}

TEST(EventRuntime, NextPromptsAreFoundByTheirEvaluatedNames) {
    CKestEvent event;
    ASSERT_TRUE(LoadInline(event,
                           "#prompt \"start\"; evtest_note(\"named start\");\n"
                           "#response add(\"du\", \"p\");\n#text \"on\";\n"
                           "#response \"nowhere\";\n#text \"lost\";\n"
                           "#prompt \"dup\"; evtest_note(\"named first dup\");\n#text \"first\";\n"
                           "#prompt \"dup\"; evtest_note(\"named second dup\");\n#text \"second\";\n"));
    ASSERT_TRUE(event.Start());
    // The shown response already holds the evaluated name: add joined "du" and "p" when the prompt
    // was entered.
    EXPECT_EQ(event.Shown().responses[0].nextPrompt, "dup");

    // Every name up to the first match is evaluated, side effects included.
    g_notes.clear();
    ASSERT_TRUE(event.ChooseResponse(0));
    // The search starts at the first prompt, even though that is the current one, and stops at the
    // first "dup". The second prompt of that name can't be reached by name.
    EXPECT_EQ(g_notes, (std::vector<std::string>{"named start", "named first dup"}));
    EXPECT_EQ(event.Shown().text, "first");
    EXPECT_TRUE(event.Finished());

    // An unknown name: the box, false, and the event stays where it was.
    ASSERT_TRUE(event.Start());
    ClearMessageBoxJournal();
    EXPECT_FALSE(event.ChooseResponse(1));
    EXPECT_EQ(Boxes(), std::vector<std::string>{"CKestEvent Error|Could Not Find Prompt:\nnowhere"});
    EXPECT_FALSE(event.Finished());
    EXPECT_EQ(event.Shown().text, "");
    EXPECT_EQ(Texts(event), (std::vector<std::string>{"on", "lost"}));
}

TEST(EventRuntime, FailedEvaluations) {
    // "var = ;" cannot be read: its run reports "Error In" and fails.
    const char* const kBroken = "var = ;";
    // ASSERT_TRUE leaves the enclosing function with a plain return, so it needs one returning
    // void. A failed load therefore ends only this lambda, and the calling block goes on.
    const auto load = [](CKestEvent& event, const std::string& text) {
        ASSERT_TRUE(LoadInline(event, text));
    };

    {
        SCOPED_TRACE("no prompts: inline text without an entry");
        CKestEvent event;
        // Text before the first entry counts as notes, so the load succeeds with no prompts. It is
        // Start that fails, having no first prompt to enter.
        load(event, "just words, no entry");
        EXPECT_FALSE(event.Start());
        EXPECT_TRUE(event.Finished());
    }
    {
        SCOPED_TRACE("the first prompt's text fails");
        CKestEvent event;
        // The stored text becomes two statements. The first sets "a" before the second fails, so
        // the shown text is already "a" when Start gives up.
        load(event, std::string("#prompt \"p\";\n#text \"a\"; ") + kBroken + "\n#response\n#text \"r\";\n");
        ClearMessageBoxJournal();
        EXPECT_FALSE(event.Start());
        EXPECT_TRUE(event.Finished());
        EXPECT_EQ(event.Shown().text, "a"); // as far as it got
        EXPECT_EQ(Boxes(), std::vector<std::string>{"QEL Parsing Error|Error In from_stream"});
    }
    {
        SCOPED_TRACE("a guard fails after one response was offered");
        CKestEvent event;
        load(event, std::string("#prompt \"p\";\n#response\n#text \"one\";\n#response\n#text \"two\";\n#guard ") +
                        kBroken + "\n");
        EXPECT_FALSE(event.Start());
        EXPECT_TRUE(event.Finished());
        // Responses are tested and added one by one, so "one" is in the list before the guard of
        // "two" fails. The list is not emptied, although the event is finished.
        EXPECT_EQ(Texts(event), std::vector<std::string>{"one"});
    }
    {
        SCOPED_TRACE("the next prompt's action fails");
        CKestEvent event;
        load(event, std::string("#prompt \"p\";\n#text \"here\";\n#response \"q\";\n#text \"go\";\n"
                                "#prompt \"q\";\n#text \"there\";\n#action ") +
                        kBroken + "\n#response\n#text \"never\";\n");
        ASSERT_TRUE(event.Start());
        EXPECT_FALSE(event.ChooseResponse(0));
        EXPECT_TRUE(event.Finished());
        // The new prompt's text is set before its action runs, and its responses are gathered only
        // afterwards. So "there" is shown, the old "go" is gone and "never" was not reached.
        EXPECT_EQ(event.Shown().text, "there");
        EXPECT_TRUE(event.Shown().responses.empty());
    }
    {
        SCOPED_TRACE("a response's own action or a prompt name fails: the prompt stays");
        CKestEvent event;
        load(event, std::string("#prompt \"p\";\n#text \"here\";\n#response\n#text \"act\";\n#action ") + kBroken +
                        "\n#response \"q\";\n#text \"go\";\n#prompt " + kBroken + "\n");
        // Neither broken script matters yet: a response's action runs when it is chosen, and the
        // second prompt's name is evaluated only when a search gets to it.
        ASSERT_TRUE(event.Start());
        EXPECT_FALSE(event.ChooseResponse(0));
        EXPECT_FALSE(event.ChooseResponse(1)); // prompt 0's name does not match, prompt 1's fails
        // Both failures come before a new prompt is entered, so the event can go on from the old
        // one. A failure inside the new prompt, as in the block above, finishes it.
        EXPECT_FALSE(event.Finished());
        EXPECT_EQ(event.Shown().text, "here");
        EXPECT_EQ(Texts(event), (std::vector<std::string>{"act", "go"}));
    }
    {
        SCOPED_TRACE("an event read from a file names it");
        TempDir dir;
        const std::string path =
            dir.Write("talk.ded", std::string("#prompt \"p\";\n#response\n#text \"act\";\n#action ") + kBroken + "\n");
        CKestEvent event;
        ASSERT_TRUE(event.LoadFile(path));
        ASSERT_TRUE(event.Start());
        ClearMessageBoxJournal();
        EXPECT_FALSE(event.ChooseResponse(0));
        EXPECT_EQ(Boxes(), std::vector<std::string>{"QEL Parsing Error|Error In " + path});
    }
}
