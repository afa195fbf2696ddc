#pragma once

#include <Engine/RefCounted.h>
#include <Kestrin/core/IProcess.h>
#include <LuaBinding/LuaRef.h>
#include <Tezzo/Mutex.h>

#include <map>
#include <memory>
#include <vector>

namespace Kestrin
{

/// The frame tick. It runs the shared processors, the unowned ones and the script modules, each in ascending id.
/// What one of them throws is traced, and the rest still run.
///
/// Any thread may add and remove, also from inside a tick. That takes effect at the next tick, but a removed processor
/// is skipped at once. An id that is taken keeps its first entry. Everything else belongs to the GL thread.
class Processor : public Engine::RefCounted
{
public:
    ~Processor() override;

    void AddProcessor(int id, std::shared_ptr<IProcess> processor);
    void RemoveProcessor(int id, const std::shared_ptr<IProcess>& processor);
    void AddSingletonProcessor(int id, IProcess* processor);
    void RemoveSingletonProcessor(int id, IProcess* processor);
    /// The table's method "Process" is called with the frame's time.
    void AddProcessorModule(int id, const luabridge::LuaRef& table);
    void RemoveProcessorModule(int id);

    void Start();
    void Stop();
    /// Forgets every registration. Callers stop the tick first.
    void Clear();
    void OnTick(float seconds);

    static void RegisterLua();

private:
    /// Processors and what was last asked for each id, to which every tick brings them.
    template <class Pointer>
    class Lane
    {
    public:
        void Add(int id, Pointer processor);
        void Remove(int id, const IProcess* processor);
        void Tick(float seconds);

    private:
        std::map<int, Pointer> m_live;
        std::map<int, Pointer> m_toAdd;
        std::map<int, const IProcess*> m_toRemove; ///< Only compared, so that a removed processor may die.
    };

    void TickModules(float seconds);

    Tezzo::Mutex m_mutex;
    Lane<std::shared_ptr<IProcess>> m_shared;
    Lane<IProcess*> m_unowned;
    std::map<int, luabridge::LuaRef> m_modules;
    std::map<int, luabridge::LuaRef> m_modulesToAdd;
    std::vector<int> m_moduleRemovals;
    bool m_isRunning = false;
};

} // namespace Kestrin
