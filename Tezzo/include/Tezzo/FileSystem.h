#pragma once

#include <Tezzo/Sprintf.h>

#include <string>

namespace Tezzo::FileSystem
{

/// Only narrow paths exist.
template <class CharT>
class BasicPath;

/// A path as UTF-8 text, with '/' between its elements.
template <>
class BasicPath<char> : public std::string
{
public:
    using std::string::string;
    BasicPath(std::string text) : std::string(std::move(text)) {}

    static BasicPath CurrentDirectory();

    /// Joins with a '/' unless one is there. An absolute `other` is appended like any other.
    BasicPath Combine(const BasicPath& other) const;

    /// The extension may come with or without its dot.
    BasicPath AppendExtension(const std::string& extension) const;

    /// With its dot; empty when the last element has none.
    std::string GetExtension() const;

    bool IsAbsolute() const;
};

using Path = BasicPath<char>;

/// What stood at a path when it was asked. A query that fails for any reason but absence throws.
class FileInfo
{
public:
    explicit FileInfo(std::string path);

    const std::string& GetPath() const { return m_path; }
    bool Exists() const { return m_exists; }

private:
    std::string m_path;
    bool m_exists;
};

} // namespace Tezzo::FileSystem

template <>
struct Tezzo::SprintfParameter<Tezzo::FileSystem::Path, char> : SprintfParameter<std::string, char>
{};
