#include "../Target.h"

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size)
{
    // Never destroyed: at exit its fixture would outlive the singletons that it uses.
    static const auto* const target = new Fuzz::Target(Fuzz::MakeTarget());
    (*target)({data, size});
    return 0;
}
