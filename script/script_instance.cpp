#include "script/script_instance.h"

CScriptInstance::CScriptInstance() {
    m_binders.push_back(std::make_unique<CRegistryBinder>());
}

CScriptInstance::~CScriptInstance() {
    for (auto& binder : m_binders) binder.reset();
}

// Each run reads a table and a property list of its own, moved out of the
// instance once binding is done (its own entries and the bound tables laid
// under them, which are shared and not copied). The instance's own table and list are
// then free for the next run: a run started from a command of this run
// (an event script triggering another script of the same object) binds and
// registers there without touching the table the outer run is reading.
template <typename BindCaller>
bool CScriptInstance::RunWith(std::istream& in, BindCaller&& bindCaller) {
    for (auto it = m_binders.rbegin(); it != m_binders.rend(); ++it) (*it)->Bind(this);
    bindCaller();

    CommandTable table;
    table.TakeEntries(*this);
    table.SetSourceName(SourceName());
    PropertyBinder properties;
    properties.Swap(m_properties);

    ++m_running;
    const bool result = table.RunScriptStream(in, properties);
    --m_running;
    SetLastRunFailed(table.LastRunFailed());
    properties.Clear();

    for (auto it = m_binders.rbegin(); it != m_binders.rend(); ++it) (*it)->Unbind();
    return result;
}

bool CScriptInstance::Run(std::istream& in) {
    return RunWith(in, [] {});
}

bool CScriptInstance::RunBindingString(std::istream& in, std::string* value, const std::string& name) {
    return RunWith(in, [&] { m_properties.BindString(name, value); });
}

bool CScriptInstance::RunBindingValue(std::istream& in, double* value, const std::string& name) {
    return RunWith(in, [&] { m_properties.BindDouble(name, value); });
}
