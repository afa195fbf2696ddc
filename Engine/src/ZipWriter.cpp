/*
 * Builds a zip archive in memory and returns its bytes. Zip creates a growing libzip buffer,
 * WriteTo adds the entries and closes the archive into it, and ReadBack copies the result out. No
 * entries, or any failure, gives an empty optional.
 */
#include <Engine/ZipWriter.h>

#include <algorithm>
#include <ctime>
#include <memory>

#include <zip.h>

namespace Engine
{
namespace
{

/// Archives keep local times, so this one is written alike in every time zone.
std::time_t FixedTime()
{
    std::tm noon{};
    noon.tm_year = 100;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    // Lets mktime find out whether daylight saving applies, so that noon stays noon.
    noon.tm_isdst = -1;
    return std::mktime(&noon);
}

bool Add(zip_t* archive, const std::string& name, const std::string& content)
{
    // libzip does not copy the content, so the entries must stay unchanged until zip_close has
    // written them.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    const zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, 0) : -1;
    // The archive owns the source from here on, so it is not freed even if setting the time fails.
    if (index >= 0)
        return zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), FixedTime(), 0) == 0;
    zip_source_free(source);
    return false;
}

bool WriteTo(zip_source_t* buffer, const ZipEntries& entries)
{
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (!archive)
        return false;

    // Without the extra reference, closing the archive would free the buffer before ReadBack can
    // use it.
    zip_source_keep(buffer); // The archive releases it.
    const auto add = [archive](const auto& entry) { return Add(archive, entry.first, entry.second); };
    if (std::ranges::all_of(entries, add) && zip_close(archive) == 0)
        return true;
    // A failed zip_close leaves the archive open, so it needs discarding just as after a failed
    // add.
    zip_discard(archive);
    return false;
}

std::optional<Bytes> ReadBack(zip_source_t* buffer)
{
    zip_stat_t facts;
    if (zip_source_stat(buffer, &facts) != 0 || zip_source_open(buffer) != 0)
        return std::nullopt;

    Bytes bytes(facts.size);
    if (zip_source_read(buffer, bytes.data(), bytes.size()) != std::ssize(bytes))
        return std::nullopt;
    return bytes;
}

} // namespace

std::optional<Bytes> Zip(const ZipEntries& entries)
{
    const std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> buffer(
        zip_source_buffer_create(nullptr, 0, 0, nullptr), zip_source_free);
    return !entries.empty() && buffer && WriteTo(buffer.get(), entries) ? ReadBack(buffer.get()) : std::nullopt;
}

} // namespace Engine
