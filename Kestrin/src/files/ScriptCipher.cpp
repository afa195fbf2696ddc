#include <Kestrin/files/ScriptCipher.h>

#include <BuildSettings.h>

namespace Kestrin
{

XxTeaHelper MakeScriptCipher()
{
    constexpr int ROUNDS = 3;

    XxTeaHelper cipher;
    cipher.SetKeyAndSign(Engine::AsBytes(BuildSettings::SCRIPT_KEY_SEED),
                         Engine::AsBytes(BuildSettings::SCRIPT_SIGN_SEED), ROUNDS);
    return cipher;
}

} // namespace Kestrin
