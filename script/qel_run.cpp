#include "script/internal/qel_run.h"

#include "platform/paths.h"
#include "platform/read_file.h"
#include "script/global_var.h"
#include "script/internal/qel_program.h"
#include "script/script_work.h"

#include <istream>
#include <iterator>
#include <new>
#include <stdexcept>

bool IsValidContainerName(const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        (c == '_' && i == 0);
        if (!ok) return false;
    }
    return true;
}

bool CommandTable::RunScriptFile(const std::string& path, PropertyBinder& properties,
                                 const std::string& containerName) {
    // Reading a file is loading, whichever frame asks for it.
    CScriptWorkExempt loading;
    m_lastRunFailed = false;
    m_sourceName = path;
    std::string text;
    if (!PlatformReadFile(path, text)) {
        ReportScriptError("Could Not Open " + path + ".");
        return false;
    }
    return RunScriptText(std::move(text), properties, containerName);
}

bool RunDataFile(const std::string& folderVar, const std::string& name, PropertyBinder& binder,
                 bool* stoppedUnread, CommandTable* ownTable) {
    if (stoppedUnread) *stoppedUnread = false;
    const std::string* folder = GetGlobalVarString(folderVar);
    if (!folder) return false; // after the table's box
    // The file is the folder text followed directly by the name: a folder
    // text that does not end in "/" ends in the start of the file's name.
    const std::size_t slash = NormalizeSlashes(*folder).rfind('/');
    const std::size_t split = slash == std::string::npos ? 0 : slash + 1;
    std::string path;
    if (!ResolvePath(folder->substr(0, split), folder->substr(split) + name + ".qel", path)) {
        // A name the resolver refuses is a file that is not there.
        ReportScriptError("Could Not Open " + *folder + name + ".qel.");
        return false;
    }
    static const BoundScriptCommands s_dataFileCommands{{ColorRGBCommand, "colorRGB"}};
    CommandTable freshTable;
    if (!ownTable) freshTable.Bind(s_dataFileCommands);
    CommandTable& table = ownTable ? *ownTable : freshTable;
    if (!table.RunScriptFile(path, binder)) return false;
    if (stoppedUnread) *stoppedUnread = table.LastRunFailed();
    return true;
}

bool CommandTable::RunScriptStream(std::istream& in, PropertyBinder& properties,
                                   const std::string& containerName) {
    m_lastRunFailed = false;
    if (!containerName.empty() && !IsValidContainerName(containerName)) {
        ReportScriptError("Invalid External Container Name.");
        return false;
    }
    return RunScriptText(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                         properties, containerName);
}

bool CommandTable::RunScriptText(std::string text, PropertyBinder& properties, const std::string& containerName) {
    m_lastRunFailed = false;
    ScriptContainer external;
    if (containerName.empty()) {
        properties.PublishAll(m_entries);
    } else if (!IsValidContainerName(containerName)) {
        ReportScriptError("Invalid External Container Name.");
        return false;
    } else {
        properties.PublishAll(external);
        ScriptEntry(m_entries, containerName).value.SetData(&external, SK_CONTAINER);   // borrowed
    }
    Bind(PerRunCommands());

    // A frame out of work reads none of the text: the run ends as one that
    // stops at its first statement. The text is counted whole, however
    // little of it reads: it has been copied whole.
    if (!ChargeScriptWork(ScriptRunWork(text.size()))) {
        m_lastRunFailed = true;
        properties.WriteBackAll();
        Empty();
        return true;
    }
    ScriptStream stream(std::move(text));
    stream.SetRootTable(this);
    ProgramReader program(&m_entries);
    // Statements before a failing one have taken effect and stay. Memory
    // running out part way ends the run as a syntax error does, never the
    // program.
    int read = -1;
    try {
        read = program.Read(stream);
    } catch (const std::bad_alloc&) {
        ReportScriptError("QEL: Out Of Memory.");
    } catch (const std::length_error&) {
        ReportScriptError("QEL: Out Of Memory.");
    }
    if (read < 0) {
        m_lastRunFailed = true;
        // A run the frame's work ended has said so already.
        if (!ScriptFrameSpent()) ReportScriptError("Error In " + m_sourceName);
    }

    properties.WriteBackAll();
    Empty();
    return true;
}
