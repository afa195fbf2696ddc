#pragma once

#include <Kestrin/files/XxTeaHelper.h>

namespace Kestrin
{

/// The cipher of this build's packs, scripts and assets, derived from the seeds in its settings.
XxTeaHelper MakeScriptCipher();

} // namespace Kestrin
