/*
 * Loads an event's prompts and steps through them by running their stored script text. Start
 * enters prompt 0; EnterPrompt evaluates a prompt into m_shown, and each offered response there
 * records the indices of its source. ChooseResponse follows those indices back to run the action,
 * and GoToPrompt then looks up the target by name and enters it. Only Start clears m_finished, so
 * it must come before any choice.
 */
#include "dialogue/kest_event.h"

#include "dialogue/internal/event_file_parser.h"
#include "platform/msgbox.h"
#include "script/script_instance.h"

#include <sstream>

namespace {

// Each evaluation fails when its text stops at a statement that cannot be
// read (the script language has shown "Error In" and the event's file name
// by then).
bool Succeeded(const CScriptInstance& script, bool ran) { return ran && !script.LastRunFailed(); }

// "*str = ..." into out.
bool EvaluateString(CScriptInstance& script, const std::string& expression, std::string& out) {
    std::istringstream in(expression);
    return Succeeded(script, script.RunBindingString(in, &out, "str"));
}

// "*num = ..." statements into num, which starts at 1.
bool EvaluateGuard(CScriptInstance& script, const std::string& guard, double& num) {
    // Set before the run, so an empty guard leaves 1 and its response is offered.
    num = 1.0;
    std::istringstream in(guard);
    return Succeeded(script, script.RunBindingValue(in, &num, "num"));
}

bool RunAction(CScriptInstance& script, const std::string& action) {
    std::istringstream in(action);
    return Succeeded(script, script.Run(in));
}

} // namespace

bool CKestEvent::LoadFile(const std::string& path) {
    m_fileName = path;
    // The parser lives for this call only and writes straight into m_prompts, so entries read
    // before a failure stay in the event.
    CEventFileParser parser(*this);
    parser.SetFileName(path);
    return parser.Load(path);
}

bool CKestEvent::LoadFromStream(std::istream& in) {
    m_fileName = "from_stream";
    CEventFileParser parser(*this);
    parser.SetFileName("from_stream");
    return parser.Parse(in);
}

bool CKestEvent::Start() {
    // Cleared before entering, because EnterPrompt only ever sets the flag. A first prompt that
    // offers no response therefore gives true here with the event already finished.
    m_finished = false;
    if (EnterPrompt(0)) return true;
    m_finished = true;
    return false;
}

bool CKestEvent::EnterPrompt(int i) {
    // Tested before anything is cleared, so a bad index leaves the shown prompt intact; with no
    // prompts loaded, index 0 fails here too.
    if (i < 0 || static_cast<std::size_t>(i) >= m_prompts.size()) return false;
    m_shown.text.clear();
    m_shown.responses.clear();
    // From here a failure leaves a prompt with nothing to choose: the event
    // ends rather than holding the world behind an empty window.
    const auto fail = [this] {
        m_finished = true;
        return false;
    };

    const EventPrompt& prompt = m_prompts[static_cast<std::size_t>(i)];
    // One instance serves the whole prompt. The text is evaluated before the action and so shows
    // the state from before it, while guards and response texts see what the action changed.
    CScriptInstance script;
    script.SetSourceName(m_fileName);
    if (!EvaluateString(script, prompt.text, m_shown.text)) return fail();
    if (!RunAction(script, prompt.action)) return fail();
    for (std::size_t j = 0; j < prompt.responses.size(); ++j) {
        const EventResponse& response = prompt.responses[j];
        double num = 1.0;
        if (!EvaluateGuard(script, response.guard, num)) return fail();
        // A skipped response makes offered positions differ from file positions: with guards
        // giving 0, 1, 1, offered 0 is response 1. Hence the indices stored below.
        if (num == 0.0) continue;
        m_shown.responses.push_back(ShownResponse{{}, {}, i, static_cast<int>(j)});
        ShownResponse& offered = m_shown.responses.back();
        if (!EvaluateString(script, response.nextPrompt, offered.nextPrompt)) return fail();
        if (!EvaluateString(script, response.text, offered.text)) return fail();
    }
    // A prompt offering nothing is still entered and its text shown, so the answer stays true.
    if (m_shown.responses.empty()) m_finished = true;
    return true;
}

bool CKestEvent::GoToPrompt(const ShownResponse& offered) {
    // Entering a prompt replaces the offered responses: keep the name apart.
    const std::string target = offered.nextPrompt;
    // Names are computed afresh on each search and only as far as the first match, so a duplicate
    // name further down is never reached. A name that fails to run ends the search with false,
    // without the message below.
    for (std::size_t k = 0; k < m_prompts.size(); ++k) {
        CScriptInstance script;
        script.SetSourceName(m_fileName);
        std::string name;
        if (!EvaluateString(script, m_prompts[k].name, name)) return false;
        if (name == target) return EnterPrompt(static_cast<int>(k));
    }
    ShowMessageBox("Could Not Find Prompt:\n" + target, "CKestEvent Error", MB_OK | MB_ICONWARNING);
    return false;
}

bool CKestEvent::ChooseResponse(int offeredIndex) {
    if (offeredIndex < 0 || static_cast<std::size_t>(offeredIndex) >= m_shown.responses.size()) return false;
    // A copy, since entering the next prompt clears the list it comes from.
    const ShownResponse offered = m_shown.responses[static_cast<std::size_t>(offeredIndex)];
    if (offered.promptIndex < 0 || static_cast<std::size_t>(offered.promptIndex) >= m_prompts.size()) return false;
    const EventPrompt& prompt = m_prompts[static_cast<std::size_t>(offered.promptIndex)];
    if (offered.responseIndex < 0 || static_cast<std::size_t>(offered.responseIndex) >= prompt.responses.size())
        return false;

    CScriptInstance script;
    script.SetSourceName(m_fileName);
    // The target name was evaluated when the prompt was entered, so this action cannot alter it;
    // it can still affect the prompt names, which are computed afterwards. A failed action stops
    // here and no prompt is entered.
    if (!RunAction(script, prompt.responses[static_cast<std::size_t>(offered.responseIndex)].action)) return false;
    if (!offered.nextPrompt.empty()) return GoToPrompt(offered);
    m_finished = true;
    return true;
}
