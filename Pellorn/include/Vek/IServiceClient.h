#pragma once

#include <Vek/Command.h>
#include <Vek/Types/SessionRecords.h>

#include <functional>
#include <memory>

namespace Vek
{

class IUserClient;

using CommandHandler = std::function<void(const Command&)>;

/// The app's channel to one service. Any thread. A handler that was just removed may still get one last call.
class IServiceClientForUser
{
public:
    using ChangeStateHandler = std::function<void(ServiceUserState)>;

    virtual ~IServiceClientForUser() = default;

    virtual ServiceType GetType() const = 0;
    virtual std::shared_ptr<IUserClient> GetUserClient() const = 0;
    virtual ServiceUserState GetState() const = 0;

    /// Dropped, with a warning, while the service is not available.
    virtual void SendCommand(const Command& command) = 0;

    /// Handlers run on the worker thread in the order of their keys, each on a copy. A key that is taken throws.
    virtual void AddCommandHandler(const std::string& key, CommandHandler handler) = 0;
    virtual bool RemoveCommandHandler(const std::string& key) = 0;

    /// It runs on the socket thread.
    virtual void SetChangeStateHandler(ChangeStateHandler handler) = 0;
};

/// Sees every command of every service first, on the worker thread.
class ServiceCommandHook
{
public:
    virtual ~ServiceCommandHook() = default;

    /// True keeps the command from everyone else.
    virtual bool OnServiceCommand(ServiceType type, const Command& command) = 0;
};

} // namespace Vek
