#include <Kestrin/core/Counter.h>

#include <Kestrin/core/Environment.h>
#include <Kestrin/core/Script.h>

namespace Kestrin
{

void Counter::SendCounter(const std::string& name)
{
    if (Environment::IsProductionSelected() && std::ranges::find(m_names, name) == m_names.end())
        m_names.push_back(name);
}

void Counter::RegisterLua()
{
    ScriptNamespace()
        .Class<Counter>("Counter")
        .Constructor()
        .Method("SendCounter", &Counter::SendCounter)
        .Method("SendEvent", &Counter::SendEvent);
}

} // namespace Kestrin
