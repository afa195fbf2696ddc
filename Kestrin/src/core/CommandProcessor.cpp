#include <Kestrin/core/utils/CommandProcessor.h>

#include <Kestrin/core/utils/JsonText.h>
#include <Tezzo/Report.h>
#include <Vek/SequenceCommand.h>

#include <algorithm>

namespace Kestrin
{
namespace
{

using luabridge::LuaRef;
using Tezzo::Exception;

constexpr char ON_COMMAND[] = "OnCommand";
constexpr char NO_BODY[] = "{}";

/// Each level takes a header, so no deeper nesting fits a command. This is what ends a table that contains itself.
constexpr std::size_t MAX_NESTING = Vek::Command::CAPACITY / VekLegacy::PacketHeader::SIZE;

Vek::Command BuildCommand(const LuaRef& table, std::size_t nesting)
{
    if (nesting > MAX_NESTING)
        throw Exception("GetCommandFromLuaTable", "The commands are nested too deeply");

    // The type is the low 8 bits of a 32-bit number: 300 sends 44.
    Vek::Command command(static_cast<std::uint8_t>(table.Get<std::int32_t>("m_type")));
    if (const LuaRef content = table["m_content"]; content.IsString())
        command.WriteContent(content.As<std::string>());
    else if (content.IsTable())
        command.WriteContent(BuildCommand(content, nesting + 1));
    else if (!content.IsNil())
        throw Exception("GetCommandFromLuaTable", Exception::NOT_IMPLEMENTED);
    return command;
}

bool IsUnread(const Vek::Command& command)
{
    return command.GetReadPosition() < command.GetContentLength();
}

template <class Delivery>
void Silently(const Delivery& delivery)
{
    try
    {
        delivery();
    }
    catch (const std::exception&)
    {
        // The rest of this command is dropped, and its owner goes on with the next.
    }
}

} // namespace

Vek::Command GetCommandFromLuaTable(const LuaRef& table)
{
    return BuildCommand(table, 0);
}

void CommandReceivers::ClearCallback()
{
    *this = CommandReceivers(m_observerHeader);
}

void CommandReceivers::ForgetTexts()
{
    for (auto& [type, sequence] : m_sequences)
        sequence.text = {};
}

void CommandReceivers::RegisterOnPassCommandCallback(std::uint8_t key, const LuaRef& table)
{
    if (std::ranges::count(m_passHandlers, key, &PassHandler::key) == 0)
        m_passHandlers.push_back({key, table});
}

void CommandReceivers::UnregisterOnPassCommandCallback(std::uint8_t key)
{
    std::erase_if(m_passHandlers, [key](const PassHandler& handler) { return handler.key == key; });
}

void CommandReceivers::Deliver(const Vek::Command& command)
{
    Silently([&] {
        if (m_observers.contains(command.GetType()))
            HandleObserverCommand(command);
        else if (m_sequences.contains(command.GetType()))
            HandleSequenceJsonCommand(command);
        else
            HandleCommand(command);
    });
}

void CommandReceivers::HandleObserverCommand(const Vek::Command& command)
{
    const auto inner = command.ReadContent<Vek::Command>();
    const auto notify = [&](const std::string& item) {
        if (const auto observer = m_observers.find(command.GetType()); observer != m_observers.end())
            observer->second.CallMethod(ON_COMMAND, int{inner.GetType()}, item);
    };

    if (!IsUnread(inner))
        return notify({});

    const auto header = inner.ReadContent<std::string>();
    if (m_observerHeader == ObserverHeader::MUST_BE_JSON && !ParseJson(header))
        return;

    while (IsUnread(inner))
        notify(inner.ReadContent<std::string>());
}

void CommandReceivers::HandleSequenceJsonCommand(const Vek::Command& command)
{
    const auto part = command.ReadContent<Vek::SequenceJsonCommandHeader>();
    m_sequences.at(command.GetType()).table.CallMethod("HandleHeader", static_cast<std::int32_t>(part.sequenceId));

    // The script may have removed or replaced it.
    const auto found = m_sequences.find(command.GetType());
    if (found == m_sequences.end())
        return;

    auto& [table, text] = found->second;
    if (!text.Append(part) || !part.isLast)
        return;

    const std::string whole = text.Take();
    text.Close(true);
    table.CallMethod("HandleItem", whole);
}

void CommandReceivers::HandleCommand(const Vek::Command& command)
{
    if (m_handler.IsNil())
        return;

    const std::string body = command.GetContentLength() == 0 ? NO_BODY : command.ReadContent<std::string>();
    m_handler.CallMethod(ON_COMMAND, int{command.GetType()}, body);
}

void CommandReceivers::HandlePassCommand(const Vek::Command& command)
{
    if (m_passHandlers.empty())
    {
        Tezzo::Report::Warning("HandlePassCommand", "callback must contain OnPassCommand Function")
            .Detail("cmd type=%d, %s:%d", command.GetType(), __FILE__, __LINE__);
        return;
    }

    if (command.GetContentLength() == 0)
        return Silently([&] { CallPassHandlers(command.GetType(), NO_BODY); });

    Vek::JCommand pass;
    try
    {
        pass = command.ReadContent<Vek::JCommand>();
    }
    catch (const std::exception&)
    {
        if (Tezzo::Report::IsFirstTime("HandlePassCommand " + std::to_string(command.GetType())))
            Tezzo::Report::Warning("HandlePassCommand",
                                   "A pass command is dropped: its content is not a kind and a text")
                .Detail("  type: %d, length: %u", command.GetType(), command.GetContentLength());
        return;
    }
    Silently([&] { CallPassHandlers(pass.kind, pass.content); });
}

void CommandReceivers::CallPassHandlers(int kind, const std::string& json)
{
    // One that an earlier call has unregistered is skipped, and a new one waits for the next command.
    for (const PassHandler& handler : std::vector(m_passHandlers))
        if (const auto live = std::ranges::find(m_passHandlers, handler.key, &PassHandler::key);
            live != m_passHandlers.end())
            live->table.CallMethod("OnPassCommand", kind, json);
}

} // namespace Kestrin
