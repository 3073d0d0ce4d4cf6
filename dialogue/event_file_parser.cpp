/*
 * Routes each entry by its lower-cased name into the event's prompt list, where position gives an
 * entry its meaning: it belongs to the last prompt, or to that prompt's last response once there
 * is one. Nothing is evaluated here; texts are stored as script, with an assignment put in front
 * where a value is wanted, for CKestEvent to run later. An entry without its parent, or with an
 * unknown name, is reported and answered with false.
 */
#include "dialogue/internal/event_file_parser.h"

#include "dialogue/kest_event.h"

bool CEventFileParser::ParseTerm(const std::string& entryName, const std::string& text) {
    const std::string name = LowerEntryName(entryName);
    std::vector<EventPrompt>& prompts = m_event.m_prompts;

    if (name == "prompt") {
        prompts.push_back(EventPrompt{});
        prompts.back().name = "*str = " + text;
        return true;
    }
    if (name == "response") {
        if (prompts.empty()) {
            ReportError("Response Term\n" + text + "\nGiven Outside Of Prompt.");
            return false;
        }
        EventResponse response;
        // Without a ";" the text holds no statement, so nextPrompt stays empty and the response
        // leads nowhere.
        if (text.find(';') != std::string::npos) response.nextPrompt = "*str = " + text;
        prompts.back().responses.push_back(std::move(response));
        return true;
    }
    if (name == "text") {
        if (prompts.empty()) {
            ReportError("Text Term:\n" + text + "\nGiven Outside Of Prompt.");
            return false;
        }
        // Assignment, not appending: a second text entry for the same prompt or response replaces
        // the first.
        EventPrompt& prompt = prompts.back();
        (prompt.responses.empty() ? prompt.text : prompt.responses.back().text) = "*str = " + text;
        return true;
    }
    if (name == "action") {
        if (prompts.empty()) {
            ReportError("Action Term:\n" + text + "\nGiven Outside Of Prompt.");
            return false;
        }
        // Appended with nothing between, so each entry must end its own last statement: "a();"
        // then "b();" is stored as "a();b();".
        EventPrompt& prompt = prompts.back();
        (prompt.responses.empty() ? prompt.action : prompt.responses.back().action) += text;
        return true;
    }
    if (name == "guard") {
        if (prompts.empty() || prompts.back().responses.empty()) {
            ReportError("Guard Term:\n" + text + "\nGiven Outside Of Response.");
            return false;
        }
        // Entries "a;" and "b;" are stored as "*num = a;*num = b;", two assignments run in that
        // order.
        prompts.back().responses.back().guard += "*num = " + text;
        return true;
    }
    ReportError("Could Not Interpret Term: " + name + ".");
    return false;
}
