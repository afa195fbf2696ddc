#include <Engine/Stage.h>

#include <Tezzo/ExceptionCatcher.h>

namespace Engine
{

void Stage::SwitchToWaitingScene()
{
    const auto next = std::exchange(m_waiting, nullptr);
    if (!next || next == m_running)
        return;

    EndRunningScene();
    m_running = next;
    Tezzo::RunGuarded([&] { next->onEnter(); });
}

void Stage::Reset()
{
    EndRunningScene();
    m_waiting.reset();
    m_view.reset();
    m_contextAttributes = {};
}

void Stage::EndRunningScene()
{
    if (m_running)
        Tezzo::RunGuarded([&] { m_running->onExit(); });
    m_running.reset();
}

} // namespace Engine
