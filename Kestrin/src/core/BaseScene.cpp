#include <Kestrin/core/BaseScene.h>

#include <Kestrin/core/CoreStrategy.h>
#include <Kestrin/core/Dari.h>
#include <Tezzo/Trace.h>

namespace Kestrin
{

void BaseScene::onEnter()
{
    Scene::onEnter();
    Engine::Events::Instance().Dispatch(BASE_SCENE_ON_ENTER_EVENT);
    m_keyListener = Engine::Events::Instance().ListenForKeyRelease(onKeyReleased);
}

void BaseScene::onExit()
{
    Scene::onExit();
    m_keyListener.reset();
}

void BaseScene::onKeyReleased(Engine::KeyCode key)
{
    if (const auto strategy = Dari::Instance()->GetCoreStrategy(); strategy && key == Engine::KeyCode::BACK)
        strategy->NotifyOnBackClick();
}

BaseScene* SceneFactory::GetSceneById(int id)
{
    if (BaseScene* own = CreateSceneById(id))
        return own;

    Tezzo::Trace::WriteInfo("Can't find id:%d , so create default scene.", id);
    BaseScene* scene = BaseScene::createWithPhysics();
    scene->SetSceneID(id);
    return scene;
}

} // namespace Kestrin
