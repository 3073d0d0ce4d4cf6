// Events: branching dialogues read from ".ded" description files under
// path_event, or given inline by a script. An event is a list of prompts,
// each with a text, an action and the responses the player may choose; a
// response may be guarded, may run an action and may lead to another prompt.
// Every name, text, guard and action is QEL text, run each time it is needed
// in a fresh script instance, so prompts and responses compute their texts
// and targets and change the game.
//
// CKestEvent owns its parsed prompts and the prompt on show; it steps
// through them without drawing anything. The world's dialogue window keeps
// its own copy, shows the shown prompt and turns a click into
// ChooseResponse; the world ends the dialogue once the event is finished.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

struct EventResponse {
    std::string guard;      // "*num = ..." statements, one per guard entry, in file order
    std::string nextPrompt; // "*str = ..." naming the next prompt; empty when it leads nowhere
    std::string text;       // "*str = ..." of its last text entry
    std::string action;     // its action entries, appended
};

struct EventPrompt {
    std::string name;   // "*str = ..." computing the prompt's name
    std::string text;   // "*str = ..." of its last text entry, empty without one
    std::string action; // its action entries, appended
    std::vector<EventResponse> responses;
};

// One response on offer, as evaluated when its prompt was entered.
struct ShownResponse {
    std::string nextPrompt;
    std::string text;
    int promptIndex = 0;
    int responseIndex = 0;
};

struct ShownPrompt {
    std::string text;
    std::vector<ShownResponse> responses;
};

class CKestEvent {
public:
    // An empty event; it counts as finished until started.
    CKestEvent() = default;

    // Parse the file at path, or inline text (file name "from_stream"),
    // appending to the prompts already held. False when the file cannot be
    // opened or an entry cannot be read; the parser has shown why.
    bool LoadFile(const std::string& path);
    bool LoadFromStream(std::istream& in);

    // Unfinished, then the first prompt entered. An event whose first prompt
    // cannot be entered (it has none, or a text of it fails to run) is
    // finished again and answers false.
    bool Start();
    // Evaluates prompt i into the shown prompt: its text, its action, then
    // each response whose guard leaves num non-zero with its next-prompt name
    // and text. Finished when none is offered. False when i is no prompt
    // (nothing changes) or a text fails to run: then the shown prompt stays
    // as far as it got and the event is finished, since nothing is left to
    // choose.
    bool EnterPrompt(int i);
    // Enters the first prompt, in file order, whose evaluated name equals the
    // response's next-prompt name; "Could Not Find Prompt:" when none does.
    bool GoToPrompt(const ShownResponse& offered);
    // Runs the offered response's action, then goes to its next prompt, or
    // finishes the event when it names none (the shown prompt stays).
    bool ChooseResponse(int offeredIndex);

    const std::string& FileName() const { return m_fileName; }
    const std::vector<EventPrompt>& Prompts() const { return m_prompts; }
    const ShownPrompt& Shown() const { return m_shown; }
    bool Finished() const { return m_finished; }

private:
    friend class CEventFileParser;

    std::string m_fileName;
    std::vector<EventPrompt> m_prompts;
    ShownPrompt m_shown;
    bool m_finished = true;
};
