#pragma once

#include <Engine/Immortal.h>
#include <Engine/Node.h>
#include <Engine/View.h>

#include <optional>

namespace Engine
{

/// Holds the view and the scene on it. GL thread only.
class Stage : public Immortal<Stage>
{
public:
    void SetContextAttributes(const ContextAttributes& attributes) { m_contextAttributes = attributes; }
    const ContextAttributes& GetContextAttributes() const { return m_contextAttributes; }

    View& SetView(View view) { return m_view.emplace(std::move(view)); }
    /// Null until a view is set.
    View* GetView() { return m_view ? &*m_view : nullptr; }

    /// Makes the scene the running one, the first or in place of another. The switch, with `onExit` and `onEnter`,
    /// is made after the frame's scheduler pass; of several requests before it, the last one counts.
    void RunScene(Scene& scene) { m_waiting = &scene; }
    /// Null until the first switch.
    Scene* GetRunningScene() const { return m_running.get(); }

    void SwitchToWaitingScene();
    /// Ends the running scene and forgets the view.
    void Reset();

private:
    void EndRunningScene();

    ContextAttributes m_contextAttributes;
    std::optional<View> m_view;
    Retained<Scene> m_running;
    Retained<Scene> m_waiting;
};

} // namespace Engine
