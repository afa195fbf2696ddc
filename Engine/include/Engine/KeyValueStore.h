#pragma once

#include <Engine/Immortal.h>

#include <map>
#include <mutex>
#include <string>

namespace Engine
{

/// Small values that outlive the process, kept in one file of the writable folder. Keys and texts may hold any
/// bytes. Each change is flushed to the disk before it returns, and reports whether that worked; a change that could
/// not be written is still read back, and goes out with the next. Any thread.
class KeyValueStore : public Immortal<KeyValueStore>
{
public:
    static constexpr const char* FILE_NAME = "KeyValueStore.dat";

    /// Empty for an absent key.
    std::string GetString(const std::string& key);
    bool SetString(const std::string& key, const std::string& value);

    /// Booleans are the texts "true" and "false". False for an absent key.
    bool GetBool(const std::string& key) { return GetString(key) == "true"; }
    bool SetBool(const std::string& key, bool value) { return SetString(key, value ? "true" : "false"); }

    bool Remove(const std::string& key);

    /// Forgets what is in memory, so that the next use reads the file as a new process would.
    void Unload();

private:
    bool Load();
    bool Save() const;

    std::mutex m_mutex;
    std::string m_loadedPath;
    std::map<std::string, std::string> m_values;
};

} // namespace Engine
