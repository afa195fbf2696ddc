#include <Kestrin/bridge/PurchaseCross.h>

#include "JavaSide.h"

#include <Kestrin/core/FindComp.h>
#include <Kestrin/finance/DepositComp.h>

namespace Kestrin
{
namespace
{

/// The notice is dropped when the scene has no deposit component.
template <class Notice, class... Args>
void TellDeposit(JNIEnv* env, Notice notice, Args... args)
{
    const auto tell = [notice](const auto&... values) {
        if (const auto deposit = FindComp<DepositComp>())
            std::invoke(notice, *deposit, values...);
    };
    Java::Serve(env, tell, args...);
}

} // namespace

bool PurchaseCross::Purchase(const std::string& productId)
{
    return Java::Call<bool>(APP_ACTIVITY, "PurchaseItem", productId).value_or(false);
}

/// The outcome goes to the session's purchase, whatever scene runs.
JAVA_EXPORT void Java_org_appshell_cpp_PurchaseManagerV4_PurchaseResponse(JNIEnv* env, jclass, jboolean ok,
                                                                          jstring data)
{
    Java::Serve(env, &DepositComp::OnBuyResult, ok, data);
}

JAVA_EXPORT void Java_org_appshell_cpp_PurchaseAdapter_WebViewClosed(JNIEnv* env, jclass)
{
    TellDeposit(env, &DepositComp::WebViewClosed);
}

JAVA_EXPORT void Java_org_appshell_cpp_PurchaseAdapter_CancelRegister(JNIEnv* env, jclass)
{
    TellDeposit(env, &DepositComp::CancelRegister);
}

JAVA_EXPORT void Java_org_appshell_cpp_PurchaseAdapter_SuccessRegister(JNIEnv* env, jclass, jstring text)
{
    TellDeposit(env, &DepositComp::SuccessRegister, text);
}

} // namespace Kestrin
