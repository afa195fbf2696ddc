#include <Engine/KeyValueStore.h>

#include <Engine/AtomicFile.h>
#include <Engine/FileSystem.h>

#include <charconv>

// For each entry the file holds the key and then the value, each as a field. A field is "<length>:<bytes>\n".

namespace Engine
{
namespace
{

std::string Field(const std::string& text)
{
    return std::to_string(text.size()) + ':' + text + '\n';
}

std::optional<std::string> TakeField(std::string_view& rest)
{
    std::size_t length = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), length);
    const std::string_view tail = rest.substr(static_cast<std::size_t>(end - rest.data()));
    if (error != std::errc() || !tail.starts_with(':') || length >= tail.size() - 1 || tail[length + 1] != '\n')
        return std::nullopt;

    rest = tail.substr(length + 2);
    return std::string(tail.substr(1, length));
}

/// False when the text is damaged; the entries before the damage are kept.
bool Parse(std::string_view text, std::map<std::string, std::string>& values)
{
    while (!text.empty())
    {
        const auto key = TakeField(text);
        const auto value = TakeField(text);
        if (!key || !value)
            return false;
        values[*key] = *value;
    }
    return true;
}

} // namespace

std::string KeyValueStore::GetString(const std::string& key)
{
    const std::lock_guard lock(m_mutex);
    Load();
    const auto found = m_values.find(key);
    return found == m_values.end() ? std::string() : found->second;
}

bool KeyValueStore::SetString(const std::string& key, const std::string& value)
{
    const std::lock_guard lock(m_mutex);
    if (!Load())
        return false;

    m_values[key] = value;
    return Save();
}

bool KeyValueStore::Remove(const std::string& key)
{
    const std::lock_guard lock(m_mutex);
    if (!Load())
        return false;

    m_values.erase(key);
    return Save();
}

void KeyValueStore::Unload()
{
    const std::lock_guard lock(m_mutex);
    m_loadedPath.clear();
}

/// False when the file is there but cannot be read just now: saving would wipe it.
bool KeyValueStore::Load()
{
    const auto& files = FileSystem::Instance();
    const std::string path = files.GetWritablePath() + FILE_NAME;
    if (path == m_loadedPath)
        return true;

    m_loadedPath.clear();
    m_values.clear();
    const auto content = files.ReadFile(path);
    if (!content && files.IsFile(path))
        return false;

    // The next save drops what did not parse, so a copy is set aside.
    if (content && !Parse(AsText(*content), m_values))
        files.WriteFile(path + ".damaged", *content);
    m_loadedPath = path;
    return true;
}

bool KeyValueStore::Save() const
{
    std::string text;
    for (const auto& [key, value] : m_values)
        text += Field(key) + Field(value);
    return WriteFileAtomically(m_loadedPath, AsBytes(text), Survive::POWER_LOSS);
}

} // namespace Engine
