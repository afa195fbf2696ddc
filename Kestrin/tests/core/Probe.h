#pragma once

#include <Kestrin/Testing/TestFramework.h>

#include <gmock/gmock.h>

namespace Kestrin::Testing
{

/// A component with every interface, which adds what happens to it to the scripts' records: "31 start".
class Probe : public IComp, public IProcess, public ILuaBridge, public INetObserver, public IPlatFormNotify
{
public:
    explicit Probe(CompId id) : m_id(id) {}

    bool IsReadyToStart() override { return isReadyToStart(); }
    bool IsReadyToStop() override { return isReadyToStop(); }
    void OnStart() override { Record("start"); }
    void OnEntry() override { Record("enter"); }
    void OnStop() override { Record("stop"); }
    void OnChangeSceneStart(int from, int to) override { Record("leaving", from, to); }
    void OnChangeSceneComplete(int scene) override { Record("arrived", scene); }
    void Process(float) override { ++ticks; }
    void RegisterLua() override { Record("register"); }
    void OnBaseConnected() override { Record("connected"); }
    void OnBaseDisconnected(int reason) override { Record("disconnected", reason); }
    void OnBackClick() override { Record("back"); }
    void OnAppDidEnterBackgroud() override { Record("background"); }
    void OnAppWillEnterForeground() override { Record("foreground"); }
    void OnWindowSizeDidChanged() override { Record("resized"); }

    std::function<bool()> isReadyToStart = [] { return true; };
    std::function<bool()> isReadyToStop = [] { return true; };
    int ticks = 0;

private:
    template <class... Args>
    void Record(Args... args) const
    {
        TestFramework::RunScript("return Record")(m_id, args...);
    }

    CompId m_id;
};

/// Supplies the probes 31 to 39, of which the last is permanent.
class ProbeFactory : public CompFactory
{
public:
    static constexpr CompId FIRST{31};
    static constexpr CompId PERMANENT{39};

    CompResult CreateCompById(CompId id) override
    {
        if (id < FIRST || id > PERMANENT)
            return {};
        return {std::make_shared<Probe>(id), id == PERMANENT ? CompKind::PERMANENT : CompKind::SCENE};
    }
};

inline std::shared_ptr<Probe> FindProbe(CompId id)
{
    return std::dynamic_pointer_cast<Probe>(FindComp(id));
}

/// A module table that records every call, and answers "IsReadyToStop" from `answers`, by default with yes.
inline constexpr char RECORDING_MAIN[] = R"(
    core, modules, answers = Kestrin.GetCore(), Recorder(), {}
    function modules:IsReadyToStop(id) return answers[id] or {true} end
    Kestrin.GetModuleMgr():RegisterCallback(modules)
    return true)";

} // namespace Kestrin::Testing
