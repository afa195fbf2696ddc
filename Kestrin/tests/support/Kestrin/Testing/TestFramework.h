#pragma once

#include <Engine/Testing/TestEngine.h>
#include <Engine/ZipWriter.h>
#include <Kestrin/core/CompFactory.h>
#include <Kestrin/core/CoreStrategy.h>
#include <Kestrin/core/Dari.h>
#include <Kestrin/core/Script.h>
#include <Kestrin/files/ScriptCipher.h>

#include <iostream>

namespace Kestrin::Testing
{

using Lines = std::vector<std::string>;

/// The framework in folders of its own. Write what it should find, `Boot` it, and drive it with scripts and frames:
///
///     WriteSettings({{"loginPort", "4000"}});
///     Boot();
///     RunScript("Kestrin.GetFileMgr():GetFileDataToString('missing', Record)");
///     ASSERT_TRUE(RunUntilScript("#records > 0"));
///
/// Scripts have `Record(...)`, which adds its arguments to the list `records` as one line, and `Recorder()`, which
/// makes a callback table whose every method records its name and arguments. One at a time, usually a fixture's base.
class TestFramework : public Engine::Testing::TestEngine
{
public:
    /// Registers `modules`, a module table that does nothing and lets every module stop.
    static constexpr char QUIET_MAIN[] = R"(
        modules = setmetatable({}, {__index = function() return function() return {true} end end})
        Kestrin.GetModuleMgr():RegisterCallback(modules)
        return true)";

    TestFramework() { PrepareScripts(); }

    ~TestFramework()
    {
        Dari::Instance()->Finalize();
        Engine::LuaStack::Instance()->SetErrorLog(nullptr);
        for (const auto& error : m_scriptErrors)
            std::cerr << "Script error: " << error << '\n';
    }

    // Each returns the file's full path.
    std::string WriteAsset(const std::string& path, std::string_view content) const
    {
        return resources.Write("Assets/" + path, content);
    }

    std::string WriteUpdate(const std::string& path, std::string_view content) const
    {
        return writable.Write("HotUpdateAssets/" + path, content);
    }

    /// Selects the environment and gives it these settings, by element name.
    void WriteSettings(const std::map<std::string, std::string>& settings, const std::string& name = "production") const
    {
        const auto element = [](const std::string& tag, const std::string& content) {
            return '<' + tag + '>' + content + "</" + tag + '>';
        };
        std::string elements;
        for (const auto& [tag, value] : settings)
            elements += element(tag, value.empty() ? value : "<![CDATA[" + value + "]]>");
        WriteAsset("KestrinAssets/Resource/Settings/AppEnvironment.xml", element("App", element("Environment", name)));
        WriteAsset("KestrinAssets/Resource/Settings/AppSetting.xml", element("Settings", element(name, elements)));
    }

    /// With the build's key.
    static std::string Encipher(std::string_view plain)
    {
        Engine::Bytes bytes;
        MakeScriptCipher().Encrypt(Engine::AsBytes(plain), bytes);
        return {bytes.begin(), bytes.end()};
    }

    /// The content of an enciphered pack file.
    static std::string MakePack(const Engine::ZipEntries& entries)
    {
        return Encipher(Engine::AsText(Engine::Zip(entries).value()));
    }

    /// Installs a main pack with this script, boots, and changes to an empty scene, so that the components have
    /// entered.
    void Boot(const std::string& main = QUIET_MAIN, std::shared_ptr<CompFactory> factory = nullptr)
    {
        WriteAsset("KestrinAssets/Lua.fpa", MakePack({{"Lua/main.lua", main}}));
        BootInstalled(std::move(factory));
        if (Strategy()->GetCurrentSceneId() == SceneInfo::NO_SCENE)
            EnterScene(FIRST_SCENE);
    }

    /// Boots from whatever the folders hold, until the main script has run and any change that it asked for is over.
    static void BootInstalled(std::shared_ptr<CompFactory> factory = nullptr)
    {
        Dari::Instance()->Initailize(factory ? std::move(factory) : std::make_shared<CompFactory>());
        AwaitIdle();
    }

    /// Ends the app as its process would. The folders stay, for the next `Boot`.
    void Shutdown()
    {
        Dari::Instance()->Finalize();
        Engine::Shutdown();
        Engine::KeyValueStore::Instance().Unload();
        PrepareScripts();
    }

    /// Declares a scene with these components, and changes to it.
    static void EnterScene(int scene, std::vector<CompId> comps = {})
    {
        Strategy()->AddSceneModulesFromLua(scene, std::move(comps), {});
        Strategy()->ChangeScene(scene);
        AwaitIdle();
    }

    static void AwaitIdle()
    {
        // Most changes need only frames, and no time.
        for (int frame = 0; frame < UNPACED_FRAMES && !Strategy()->IsIdle(); ++frame)
            RunFrames();
        if (!RunUntil([] { return Strategy()->IsIdle(); }))
            throw std::runtime_error("The boot or the scene change does not end");
    }

    static std::shared_ptr<CoreStrategy> Strategy() { return Dari::Instance()->GetCoreStrategy(); }

    /// Runs a script and returns its first result. An error is thrown as a `luabridge::LuaException`.
    static LuaRef RunScript(const std::string& script)
    {
        lua_State* const state = Engine::LuaState();
        const bool compiled = luaL_loadbuffer(state, script.data(), script.size(), "=test") == 0;
        const LuaRef chunkOrMessage = LuaRef::FromStack(state, -1);
        lua_pop(state, 1);
        return compiled ? chunkOrMessage() : throw luabridge::LuaException(chunkOrMessage.As<std::string>());
    }

    template <class T = std::string>
    static T Eval(const std::string& expression)
    {
        return RunScript("return " + expression).As<T>();
    }

    /// The message with which a script fails; empty when it does not.
    static std::string ErrorOf(const std::string& script)
    {
        return Eval("select(2, pcall(function() " + script + " end)) or ''");
    }

    [[nodiscard]] static bool RunUntilScript(const std::string& condition)
    {
        return RunUntil([&] { return Eval<bool>(condition); });
    }

    /// What scripts have recorded since the last time.
    static Lines TakeRecords() { return RunScript("local taken = records; records = {}; return taken").As<Lines>(); }

    /// The script errors since the last time, with their tracebacks. Those that nobody takes are printed at the end.
    Lines TakeScriptErrors() { return std::exchange(m_scriptErrors, {}); }

private:
    static constexpr int FIRST_SCENE = 1000;
    static constexpr int UNPACED_FRAMES = 100;

    void PrepareScripts()
    {
        Engine::LuaStack::Instance()->SetErrorLog(
            [this](const std::string& error) { m_scriptErrors.push_back(error); });
        RunScript(R"(
            records = {}
            function Record(...)
                local words = {...}
                for i = 1, select('#', ...) do words[i] = tostring(words[i]) end
                records[#records + 1] = table.concat(words, ' ')
            end
            function Recorder()
                return setmetatable({}, {__index = function(_, name) return function(_, ...) Record(name, ...) end end})
            end)");
    }

    Lines m_scriptErrors;
};

} // namespace Kestrin::Testing
