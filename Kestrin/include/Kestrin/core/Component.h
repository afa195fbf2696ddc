#pragma once

#include <Kestrin/core/CompId.h>
#include <Kestrin/core/IProcess.h>

namespace Kestrin
{

/// A service whose life the `CompMgr` drives, on the GL thread. A component may also be an `IProcess` and any of the
/// interfaces below; the manager finds that out by itself.
class IComp
{
public:
    virtual ~IComp() = default;

    /// Asked once per frame until it is true. This is where a component waits for those it needs.
    virtual bool IsReadyToStart() { return true; }
    virtual void OnStart() = 0;
    /// Called when every component of the scene has started.
    virtual void OnEntry() = 0;
    /// Asked once per frame until it is true.
    virtual bool IsReadyToStop() { return true; }
    /// Not called at shutdown, which only destroys the component.
    virtual void OnStop() = 0;

    virtual void OnChangeSceneStart(int /*fromScene*/, int /*toScene*/) {}
    virtual void OnChangeSceneComplete(int /*scene*/) {}
};

/// The base of the built-in components. It names the id, and does nothing at the steps that are not overridden.
template <CompId Id>
class Component : public IComp
{
public:
    static constexpr CompId ID = Id;

    void OnStart() override {}
    void OnEntry() override {}
    void OnStop() override {}
};

class ILuaBridge
{
public:
    virtual ~ILuaBridge() = default;

    /// Called when the first component of an id has started, and not for its successors.
    virtual void RegisterLua() = 0;
};

/// Hears of the connection to the base server.
class INetObserver
{
public:
    virtual ~INetObserver() = default;

    virtual void OnBaseConnected() = 0;
    virtual void OnBaseDisconnected(int reason) = 0;
};

/// Hears what the device does with the app.
class IPlatFormNotify
{
public:
    virtual ~IPlatFormNotify() = default;

    virtual void OnBackClick() = 0;
    virtual void OnAppDidEnterBackgroud() = 0;
    virtual void OnAppWillEnterForeground() = 0;
    virtual void OnWindowSizeDidChanged() = 0;
};

} // namespace Kestrin
