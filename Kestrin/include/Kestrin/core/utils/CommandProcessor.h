#pragma once

#include <Kestrin/core/Script.h>
#include <LuaBinding/Namespace.h>
#include <Vek/Command.h>
#include <Vek/SequenceCommand.h>

#include <map>
#include <vector>

namespace Kestrin
{

/// Turns the platform's commands into calls on the tables that scripts have registered. GL thread only.
///
/// A function is looked up in its table at each call, and may register and unregister freely. A command that cannot be
/// read, or whose function fails, is dropped from that point on without a word; a pass command, with one.
class CommandReceivers
{
public:
    using LuaRef = luabridge::LuaRef;

    /// What becomes of the text that precedes an observer's items.
    enum class ObserverHeader
    {
        MUST_BE_JSON,
        SKIPPED,
    };

    explicit CommandReceivers(ObserverHeader header) : m_observerHeader(header) {}

    /// `table:OnCommand(type, body)` gets the commands that no observer or sequence takes.
    void RegisterCallback(const LuaRef& table) { m_handler = table; }
    /// Forgets every table, of all four kinds.
    void ClearCallback();

    /// `table:OnPassCommand(kind, json)` gets every pass command. The first table of a key stays.
    void RegisterOnPassCommandCallback(std::uint8_t key, const LuaRef& table);
    void UnregisterOnPassCommandCallback(std::uint8_t key);

    /// `table:OnCommand(innerType, item)` gets each item of the command that is nested in one of this type.
    void AddCallbackForLuaObserver(int type, const LuaRef& table) { m_observers[type] = table; }
    void RemoveCallbackForLuaObserver(int type) { m_observers.erase(type); }

    /// `table:HandleHeader(id)` hears of each part of a text, and `table:HandleItem(text)` gets the whole after the
    /// last: every piece of that id, in order (`Vek::SequenceText`). A "HandleEnd" is never called.
    void AddCallbackForLuaSequenceJsonCommand(int type, const LuaRef& table) { m_sequences[type] = {table, {}}; }
    void RemoveCallbackForLuaSequenceJsonCommand(int type) { m_sequences.erase(type); }
    /// A new sender numbers its texts afresh: the pieces and ids of the last one are forgotten, the tables kept.
    void ForgetTexts();

    /// To the observer of its type, or else to the sequence of its type, or else to the plain table.
    void Deliver(const Vek::Command& command);
    /// A pass command is empty, or its kind and then a text. Another is dropped with one warning for its type.
    void HandlePassCommand(const Vek::Command& command);

private:
    struct SequenceJsonCommandCallback
    {
        LuaRef table;
        Vek::SequenceText text; ///< The pieces so far.
    };

    struct PassHandler
    {
        std::uint8_t key;
        LuaRef table;
    };

    void HandleObserverCommand(const Vek::Command& command);
    void HandleSequenceJsonCommand(const Vek::Command& command);
    void HandleCommand(const Vek::Command& command);
    void CallPassHandlers(int kind, const std::string& json);

    ObserverHeader m_observerHeader;
    LuaRef m_handler;
    std::vector<PassHandler> m_passHandlers;
    std::map<int, LuaRef> m_observers;
    std::map<int, SequenceJsonCommandCallback> m_sequences;
};

/// Builds a command from `{m_type = number, m_content = string, command table or nil}`. Throws for any other table, and
/// for a content that does not fit.
Vek::Command GetCommandFromLuaTable(const luabridge::LuaRef& table);

/// Carries commands both ways between scripts and an owner that has `SendCommand(const Vek::Command&, bool pass)`.
template <class Owner>
class CommandProcessor : public CommandReceivers
{
public:
    explicit CommandProcessor(Owner* owner, ObserverHeader header = ObserverHeader::MUST_BE_JSON)
        : CommandReceivers(header), m_owner(owner)
    {}

    void SendCommand(const LuaRef& table) { Send(table, false); }
    void PassCommand(const LuaRef& table) { Send(table, true); }

    /// Gives the owner's script class the methods for observers and sequences.
    static void AddMethods(luabridge::ClassTable<Owner> table, CommandProcessor Owner::*processor)
    {
        const auto adding = [processor](auto add) {
            return [=](Owner& owner, int type, const LuaRef& receiver) { (owner.*processor.*add)(type, receiver); };
        };
        const auto removing = [processor](auto remove) {
            return [=](Owner& owner, int type) { (owner.*processor.*remove)(type); };
        };

        using Base = CommandReceivers;
        table.Method("AddCallbackForLuaObserver", adding(&Base::AddCallbackForLuaObserver))
            .Method("RemoveCallbackForLuaObserver", removing(&Base::RemoveCallbackForLuaObserver))
            .Method("AddCallbackForLuaSequenceJsonCommand", adding(&Base::AddCallbackForLuaSequenceJsonCommand))
            .Method("RemoveCallbackForLuaSequenceJsonCommand",
                    removing(&Base::RemoveCallbackForLuaSequenceJsonCommand));
    }

private:
    void Send(const LuaRef& table, bool pass)
    {
        RequireTable(table, 1, pass ? "PassCommand" : "SendCommand");
        if (m_owner)
            m_owner->SendCommand(GetCommandFromLuaTable(table), pass);
    }

    Owner* m_owner;
};

} // namespace Kestrin
