#pragma once

#include <Engine/Events.h>
#include <Engine/Node.h>

namespace Kestrin
{

/// The engine's scene. The app makes one and keeps it; a scene change only gives it another id. GL thread only.
class BaseScene : public Engine::Scene
{
public:
    static constexpr char BASE_SCENE_ON_ENTER_EVENT[] = "BaseSceneOnEnterEvent";

    /// The scene lives to the end of the frame, and longer if it is run or retained.
    static BaseScene* createWithPhysics() { return Engine::Create<BaseScene>(); }

    void SetSceneID(int id) { m_sceneId = id; }
    int GetSceneID() const { return m_sceneId; }

    void onEnter() override;
    void onExit() override;

private:
    static void onKeyReleased(Engine::KeyCode key);

    int m_sceneId = 0;
    Engine::Listener m_keyListener;
};

class SceneFactory
{
public:
    virtual ~SceneFactory() = default;

    /// A scene of a class of its own for the id, or null.
    virtual BaseScene* CreateSceneById(int /*id*/) { return nullptr; }

    /// That scene, or else a plain one.
    BaseScene* GetSceneById(int id);
};

} // namespace Kestrin
