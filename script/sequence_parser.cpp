/*
 * Turns a description text into a runner's sequence table and base stack frame. LoadSequences
 * resets the runner and starts the parse. HandleEntry gathers the sequence in progress in
 * m_sequence, and FilePending moves it into the table once the next header or the end of a
 * successful parse completes it.
 */
#include "script/sequence_parser.h"

#include "script/script_instance.h"

#include <sstream>

bool CSequenceRunner::LoadSequences(const std::string& text, const std::string& name) {
    // An empty operation makes this runner the context of the sequence
    // commands (header texts may use them) and clears its wait.
    ExecuteOperation(std::string());
    ForgetLoopWarning();
    m_sourceName = name;
    m_stepsUnheld = 0;
    CSequenceParser parser(this);
    parser.SetFileName(name);
    std::istringstream in(text);
    return parser.Parse(in);
}

bool CSequenceParser::Parse(std::istream& in) {
    // FilePending knows the first sequence by the empty table, so old entries would cost the new
    // text its base frame.
    m_runner->Stack().clear();
    m_runner->ClearSequences();
    const bool ok = CDedParser::Parse(in);
    if (ok && m_pending) FilePending();
    return ok;
}

void CSequenceParser::FilePending() {
    // The base frame is a copy, taken before the table gains an entry and before the operations
    // are moved out.
    if (m_runner->Sequences().empty()) m_runner->Stack().push_back(m_sequence);
    CSequence& filed = m_runner->Sequences()[m_sequence.name];
    filed.operations = std::move(m_sequence.operations);
    filed.step = m_sequence.step;
    filed.name = m_sequence.name;
    // The name stays: a header that sets none reuses it (and conflicts).
    m_sequence.operations.clear();
}

bool CSequenceParser::HandleEntry(const std::string& entryName, const std::string& text) {
    const std::string name = LowerEntryName(entryName);

    if (name == "sequence") {
        // The binding below overwrites m_sequence.name, so the finished sequence is filed under
        // its own name first.
        if (m_pending) FilePending();
        CScriptInstance instance;
        instance.SetSourceName(FileName());
        // The name is run as a script assignment: an entry text of "patrol"; becomes *s="patrol";
        // and s is bound to m_sequence.name.
        std::istringstream in("*s=" + text);
        instance.RunBindingString(in, &m_sequence.name, "s");
        if (m_runner->Sequences().count(m_sequence.name)) {
            ReportError("Sequence Name Conflict.\nTwo Or More Sequences Have The Name\n" + m_sequence.name);
            return false;
        }
        m_pending = true;
        m_sequence.step = 0;
        return true;
    }
    if (name.empty()) {
        if (!m_pending) {
            ReportError("Sequence Operation\n" + text + "\nGiven Outside Of Sequence.");
            return false;
        }
        m_sequence.operations.push_back(text);
        return true;
    }
    ReportError("Could Not Interpret Term: " + name + ".");
    return false;
}
