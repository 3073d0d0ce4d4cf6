// The script object of every scripted thing: a command table with the
// fields bound for the next run and the binders that fill the table before
// each run. A run leaves nothing behind, so one instance serves any number
// of runs.
#pragma once

#include "script/command_registry.h"
#include "script/property_binder.h"
#include "script/qel_command_table.h"

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CScriptInstance : public CommandTable {
public:
    CScriptInstance();
    ~CScriptInstance() override;

    // Binds (binders from the last to the first, so the registry binder
    // binds last; a binder enters its commands or binds its family's bound
    // table), runs the text, empties the property list and unbinds.
    // The run reads a table of its own, so a run started from one of its
    // commands on this same instance leaves the outer run's table intact.
    // LastRunFailed() afterwards tells whether the text stopped unread.
    bool Run(std::istream& in);
    // The same with a caller's string or double bound under a name; the
    // script sets it through "*name" and the caller has it afterwards.
    bool RunBindingString(std::istream& in, std::string* value, const std::string& name);
    bool RunBindingValue(std::istream& in, double* value, const std::string& name);

    void BindIntProperty(kest_long* field, const std::string& name) { m_properties.BindInt(name, field); }
    void BindFloatProperty(float* field, const std::string& name) { m_properties.BindFloat(name, field); }
    void BindStringProperty(std::string* field, const std::string& name) { m_properties.BindString(name, field); }
    void BindStringListProperty(std::vector<std::string>* field, const std::string& name) {
        m_properties.BindStringList(name, field);
    }

    PropertyBinder& Properties() { return m_properties; }
    // Element 0 is the instance's own registry binder; owners append theirs
    // and hand over ownership.
    std::vector<std::unique_ptr<CScriptBinder>>& Binders() { return m_binders; }
    bool Running() const { return m_running > 0; }

private:
    template <typename BindCaller>
    bool RunWith(std::istream& in, BindCaller&& bindCaller);

    PropertyBinder m_properties;
    std::vector<std::unique_ptr<CScriptBinder>> m_binders;
    int m_running = 0;
};
