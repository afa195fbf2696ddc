#include <Engine/LuaStack.h>

#include <Engine/EngineLua.h>
#include <Engine/FileSystem.h>
#include <Engine/XxTea.h>
#include <Tezzo/Exception.h>
#include <Tezzo/FileStream.h>
#include <Tezzo/Sprintf.h>
#include <Tezzo/TickCountManager.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

namespace Engine
{
namespace
{

using luabridge::LuaRef;

constexpr std::string_view SOURCE_EXTENSION = ".lua";
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr char DUMPED_CHUNK_MARK = '\x1B';

/// The base library's loaders, and `require`'s search of `package.path`, take text only, as every other way in does.
/// A refused chunk is named as the compiler names it. The chunk is given the test of a dumped chunk's text, and that
/// of a dumped chunk's file.
constexpr std::string_view TEXT_ONLY_LOADERS = R"(
    local isDumped, isDumpedFile = ...
    local load, loadfile, searchpath, concat = load, loadfile, package.searchpath, table.concat
    local function refuse(name)
        return nil, tostring(name):gsub('^[@=]', '', 1) .. ': binary chunk refused, scripts load as text only'
    end
    -- A reader's pieces are gathered first, so that the whole chunk is judged.
    local function gather(reader)
        local pieces = {}
        while true do
            local piece = reader()
            if piece == nil or piece == '' then return concat(pieces) end
            if type(piece) ~= 'string' and type(piece) ~= 'number' then
                return nil, 'reader function must return a string'
            end
            pieces[#pieces + 1] = piece
        end
    end
    function _G.load(chunk, name, _, env)
        if type(chunk) == 'function' then
            local text, message = gather(chunk)
            if not text then return nil, message end
            chunk, name = text, name or '=(load)'
        end
        if type(chunk) == 'string' and isDumped(chunk) then return refuse(name or '(load)') end
        return load(chunk, name, 't', env)
    end
    _G.loadstring = _G.load
    function _G.loadfile(file, _, env)
        if type(file) == 'string' and isDumpedFile(file) then return refuse(file) end
        return loadfile(file, 't', env)
    end
    function _G.dofile(file)
        local chunk, message = _G.loadfile(file)
        if not chunk then error(message, 0) end
        return chunk()
    end
    package.loaders[2] = function(name)
        local path, missing = searchpath(name, package.path)
        if not path then return missing end
        local chunk, message = loadfile(path, 't')
        if not chunk then error(("error loading module '%s' from file '%s':\n\t%s"):format(name, path, message), 0) end
        return chunk
    end)";

constexpr const char* EXTENSIONS_BY_RANK[] = {".dat", ".luac", ".lua"};

std::string WithoutExtension(std::string path)
{
    if (path.ends_with(SOURCE_EXTENSION))
        path.resize(path.size() - SOURCE_EXTENSION.size());
    return path;
}

/// The full path of the script file, or the empty text. The order of the folders counts before that of the
/// extensions, so that an updated script wins in whichever form it comes.
std::string FindScript(const std::string& path)
{
    const auto& files = FileSystem::Instance();
    if (!path.ends_with(SOURCE_EXTENSION))
        return files.FindFile(path);

    const std::string stem = WithoutExtension(path);
    for (const auto& folder : path.starts_with('/') ? std::vector{std::string()} : files.GetSearchPaths())
        for (const char* extension : EXTENSIONS_BY_RANK)
            if (std::string candidate = folder + stem + extension; files.IsFile(candidate))
                return candidate;
    return {};
}

/// The chunk's name as a message shows it.
const char* Shown(const std::string& chunkName)
{
    return chunkName.c_str() + (chunkName.starts_with('@') || chunkName.starts_with('='));
}

/// The text past a "#" line, which the compiler skips, and the line end that closes it.
std::string_view PastFirstLine(std::string_view text)
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return {};
    const std::string_view rest = text.substr(end + 1);
    const bool isPair = rest.starts_with(text[end] == '\r' ? '\n' : '\r');
    return rest.substr(isPair);
}

int IsDumped(lua_State* state)
{
    std::size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    lua_pushboolean(state, LuaStack::IsBinaryChunk(AsBytes(std::string_view(text, size))));
    return 1;
}

/// The file that the base library's loader would open. One that cannot be read is left to the loader, which names
/// the reason.
int IsDumpedFile(lua_State* state)
{
    Tezzo::FileStream file;
    file.Open(luaL_checkstring(state, 1), std::ios::in | std::ios::binary);
    std::string text;
    if (file.IsOpen())
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    lua_pushboolean(state, LuaStack::IsBinaryChunk(AsBytes(text)));
    return 1;
}

std::string RepeatText(const std::string& message, std::uint64_t count)
{
    return Tezzo::Sprintf("%s (the same error %u time%s more)", message, count, count == 1 ? "" : "s");
}

LuaRef PopValue(lua_State* state)
{
    LuaRef value = LuaRef::FromStack(state, -1);
    lua_pop(state, 1);
    return value;
}

} // namespace

lua_State* LuaStack::GetState()
{
    if (!m_state)
        Open();
    return m_state;
}

void LuaStack::Open()
{
    m_state = luaL_newstate();
    if (!m_state)
        throw std::bad_alloc();

    luaL_openlibs(m_state);
    if (luaL_loadbufferx(m_state, TEXT_ONLY_LOADERS.data(), TEXT_ONLY_LOADERS.size(), "=loaders", "t") != 0)
        throw std::bad_alloc();
    lua_pushcfunction(m_state, IsDumped);
    lua_pushcfunction(m_state, IsDumpedFile);
    if (lua_pcall(m_state, 2, 0, 0) != 0)
        throw std::bad_alloc();
    luabridge::SetErrorLog(m_state, [this](const std::string& report) { Log(report); });
    // Where in the code it was thrown is for the trace, which has it already.
    luabridge::SetExceptionText(m_state, [](const std::exception& exception) {
        const auto* own = dynamic_cast<const Tezzo::Exception*>(&exception);
        return own ? own->GetMessage() : std::string(exception.what());
    });
    WrapRequire(m_state);
    AddSearcher(SearchFiles);
    RegisterEngineLua(m_state);
}

void LuaStack::Close()
{
    m_repeats.TellAll();
    m_repeats.Forget();
    // Finalizers may still ask for the state, so it is forgotten last.
    if (m_state)
        lua_close(m_state);
    m_state = nullptr;
    SetKeyAndSign({}, {});
}

void LuaStack::SetKeyAndSign(ByteView key, ByteView sign)
{
    m_key.assign(key.begin(), key.end());
    m_sign.assign(sign.begin(), sign.end());
}

void LuaStack::AddSearcher(lua_CFunction searcher)
{
    lua_State* const state = GetState();
    const LuaRef loaders = LuaRef::Globals(state)["package"]["loaders"];
    const auto before = loaders.As<std::vector<LuaRef>>();

    int position = 2;
    lua_pushcfunction(state, searcher);
    loaders.Set(position, PopValue(state));
    for (std::size_t i = 1; i < before.size(); ++i)
    {
        before[i].Push(state);
        const bool isSame = lua_tocfunction(state, -1) == searcher;
        lua_pop(state, 1);
        if (!isSame)
            loaders.Set(++position, before[i]);
    }
}

std::string LuaStack::PathOfModule(const std::string& name)
{
    std::string path = WithoutExtension(name);
    std::ranges::replace(path, '.', '/');
    return path.append(SOURCE_EXTENSION);
}

bool LuaStack::LoadBuffer(lua_State* state, ByteView chunk, const std::string& chunkName)
{
    if (Compile(state, chunk, chunkName))
        return true;
    Log(lua_tostring(state, -1));
    return false;
}

LuaStack::Outcome LuaStack::Run(ByteView chunk, const std::string& chunkName)
{
    const bool loaded = LoadBuffer(GetState(), chunk, chunkName);
    const LuaRef function = PopValue(m_state);
    if (!loaded)
        return {.error = function.IsString() ? function.As<std::string>() : "cannot load " + chunkName};
    try
    {
        return {.result = ToInteger(function()), .error = {}};
    }
    catch (const luabridge::LuaException& error)
    {
        return {.error = error.what()};
    }
}

LuaStack::Outcome LuaStack::RunFile(const std::string& path)
{
    const std::string fullPath = FindScript(path);
    if (const auto chunk = FileSystem::Instance().ReadFile(fullPath))
        return Run(*chunk, '@' + fullPath);
    Log("cannot read " + path);
    return {.error = "cannot read " + path};
}

int LuaStack::ToInteger(const LuaRef& result)
{
    if (!result.IsNumber())
        return result.IsBool() && result.As<bool>();

    using Limits = std::numeric_limits<int>;
    const double number = result.As<double>();
    return std::isnan(number) ? 0 : static_cast<int>(std::clamp<double>(number, Limits::min(), Limits::max()));
}

int LuaStack::SearchFiles(lua_State* state)
{
    const char* name = luaL_checkstring(state, 1);
    const std::string path = PathOfModule(name);
    const std::string fullPath = FindScript(path);
    const auto chunk = FileSystem::Instance().ReadFile(fullPath);
    if (!chunk)
        lua_pushfstring(state, "\n\tno file '%s' in the search paths", path.c_str());
    else if (!Instance()->Compile(state, *chunk, '@' + fullPath))
        return luaL_error(state, "error loading module '%s':\n\t%s", name, lua_tostring(state, -1));
    return 1;
}

bool LuaStack::Compile(lua_State* state, ByteView chunk, const std::string& chunkName) const
{
    Bytes plain;
    if (!m_sign.empty() && AsText(chunk).starts_with(AsText(m_sign)))
    {
        plain = XxTea::Decrypt(chunk.subspan(m_sign.size()), m_key);
        if (plain.empty())
        {
            lua_pushfstring(state, "cannot decipher %s", Shown(chunkName));
            return false;
        }
        chunk = plain;
    }
    // A dumped chunk is never checked before it runs, so a crafted one could reach any memory.
    if (IsBinaryChunk(chunk))
    {
        lua_pushfstring(state, "%s: binary chunk refused, scripts load as text only", Shown(chunkName));
        return false;
    }
    return luaL_loadbufferx(state, AsText(chunk).data(), chunk.size(), chunkName.c_str(), "t") == 0;
}

bool LuaStack::IsBinaryChunk(ByteView chunk)
{
    std::string_view text = AsText(chunk);
    if (text.starts_with(BYTE_ORDER_MARK))
        text.remove_prefix(BYTE_ORDER_MARK.size());
    if (text.starts_with('#'))
        text = PastFirstLine(text);
    return text.starts_with(DUMPED_CHUNK_MARK);
}

void LuaStack::Log(const std::string& report) const
{
    if (m_repeats.IsNew(report.substr(0, report.find("\nstack traceback:"))))
        Tell(report);
}

void LuaStack::TellRepeatsTo(const ErrorLog& log)
{
    m_repeats.TellAll([&log](const std::string& message, std::uint64_t count) { log(RepeatText(message, count)); });
}

void LuaStack::TellRepeat(const std::string& message, std::uint64_t count) const
{
    Tell(RepeatText(message, count));
}

void LuaStack::Tell(const std::string& report) const
{
    if (const ErrorLog log = m_errorLog)
        return log(report);
    WriteToStandardError(report);
}

void LuaStack::WriteToStandardError(const std::string& report)
{
    // What scripts have printed comes first, also where both streams lead to one file.
    std::fflush(stdout);
    std::fprintf(stderr, "Script error: %s\n", report.c_str());
}

} // namespace Engine
