/*
 * Keeps the device's identity and a login flag as small JSON files in two places: the app's own
 * folder and the device storage. Both are read natively, but the app's copy is written through
 * `FileManager` and the device's copy by Java. File names carry a prefix for the environment, so
 * development, testing and the rest don't overwrite each other's records. The getters return the
 * whole JSON text, which the caller has to parse.
 */
#include <Kestrin/bridge/DeviceCross.h>

#include "JavaSide.h"

#include <Engine/FileSystem.h>
#include <Kestrin/core/Environment.h>
#include <Kestrin/core/FindComp.h>
#include <Kestrin/files/FileManager.h>
#include <Vek/JsonValue.h>

namespace Kestrin
{
namespace
{

using Record = std::map<std::string, std::string>;

std::string EnvironmentPrefix()
{
    // Readers and writers both build their names from this, so a record is found again only while
    // the environment stays in the same group.
    const auto environment = FindComp<Environment>();
    if (!environment)
        return "";
    if (environment->IsProgram() || environment->IsDelvelop())
        return "Develop_";
    if (environment->IsIOSTesting() || environment->IsTesting() || environment->IsCloudTesting())
        return "Test_";
    // The remaining environments use the bare names, as does a call made before the component
    // exists.
    return "";
}

std::string IdentityFileName(bool web)
{
    // In a testing environment the web identity is kept in `Test_WebDeviceUniqueID.json`.
    return EnvironmentPrefix() + (web ? "WebDeviceUniqueID.json" : "DeviceUniqueID.json");
}

std::string LoginFlagFileName()
{
    return EnvironmentPrefix() + "UserData.json";
}

std::string ToJson(const Record& record)
{
    Vek::JsonValue json;
    for (const auto& [name, value] : record)
        json.SetString(name, value);
    return json.ToString();
}

std::string ReadDeviceStorage(const std::string& fileName)
{
    const std::string folder = GetDevicePath();
    // Without a folder there is nothing to read; the bare file name would otherwise be looked up
    // as a path of its own.
    return folder.empty() ? "" : Engine::FileSystem::Instance().ReadText(folder + fileName);
}

void WriteDeviceStorage(const std::string& fileName, const Record& record)
{
    // Java gets the file name without a folder, so it has to write where `GetDevicePath` points
    // for `ReadDeviceStorage` to find the record.
    Java::Call(APP_ACTIVITY, "SaveUUIDDeviceStorage", fileName, ToJson(record));
}

} // namespace

std::string GetAppPath()
{
    return AskText(APP_ACTIVITY, "GetAppPath");
}

std::string GetDevicePath()
{
    return AskText(APP_ACTIVITY, "GetDevicePath");
}

std::string DeviceCross::UUID::GetUUIDFromAppStorage(bool web)
{
    return Engine::FileSystem::Instance().ReadText(GetAppPath() + IdentityFileName(web));
}

std::string DeviceCross::UUID::GetUUIDFromDeviceStorage(bool web)
{
    return ReadDeviceStorage(IdentityFileName(web));
}

std::string DeviceCross::UUID::GetLoginFlagToStorage()
{
    return ReadDeviceStorage(LoginFlagFileName());
}

void DeviceCross::UUID::SaveUUIDAppStorage(const std::string& appStorageId, const std::string& deviceId, bool web)
{
    const auto files = FindComp<FileManager>();
    if (!files)
        return;

    Record record{{"AppStorageID", appStorageId}, {"DeviceID", deviceId}};
    // A web record repeats both ids under the web names and so has four members; the plain one has
    // two.
    if (web)
        record.insert({{"WebAppStorageID", appStorageId}, {"WebDeviceID", deviceId}});
    files->SaveFile(GetAppPath() + IdentityFileName(web), Engine::AsBytes(ToJson(record)));
}

void DeviceCross::UUID::SaveUUIDDeviceStorage(const std::string& deviceStorageId, const std::string& deviceId,
                                              const std::string& webDeviceNo, bool web)
{
    // Unlike the app's copy, this one holds the ids under one set of names only, web or plain.
    // `WebDeviceNo` is written in both cases.
    WriteDeviceStorage(IdentityFileName(web), {{web ? "WebDeviceStorageID" : "DeviceStorageID", deviceStorageId},
                                               {web ? "WebDeviceID" : "DeviceID", deviceId},
                                               {"WebDeviceNo", webDeviceNo}});
}

void DeviceCross::UUID::SaveLoginFlagToStorage(const std::string& flag)
{
    WriteDeviceStorage(LoginFlagFileName(), {{"Is_Login", flag}});
}

std::string DeviceCross::UUID::GetAdvertisingId()
{
    return AskText(APP_ACTIVITY, "GetAdvertisingId");
}

std::string DeviceCross::UUID::GetAndroidId()
{
    return AskText(APP_ACTIVITY, "GetAndroidId");
}

} // namespace Kestrin
