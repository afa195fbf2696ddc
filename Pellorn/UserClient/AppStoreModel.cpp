/*
 * Extends the store model with a bonus description for app store products and with the replies to
 * purchase and quota requests. OnReply() hands each known reply to its reader, and one that cannot
 * be read is only logged with its text.
 */
#include <Vek/AppStoreModel.h>

#include <Tezzo/Report.h>

namespace Vek
{
namespace
{

void TraceUnreadable(const char* headline, const Command& command)
{
    const auto content = command.GetBytes();
    // Leaves out the first two bytes. The minimum keeps substr() from throwing on shorter content:
    // 1 byte gives an empty text.
    const std::string text(content.substr(std::min(sizeof(std::uint16_t), content.size())));
    Tezzo::Trace::WriteWarning(headline);
    Tezzo::Trace::WriteInfo("JsonInfo: %s ", text);
}

} // namespace

ProductInfo AppStoreModel::TransferProductInfo(const AppStoreProductInfoV2& product) const
{
    auto info = StoreModel::TransferProductInfo(product);
    // Bonus JSON that does not parse or has no bonusScript leaves the description as the base
    // model set it.
    if (JsonValue bonus, script; bonus.TryParse(product.bonusJson).first && bonus.QueryValue("bonusScript", script))
        script.QueryString("description", info.bonusDescription);
    return info;
}

void AppStoreModel::OnReply(const Command& command)
{
    switch (command.GetType())
    {
    case FINANCE_S2U_APP_STORE_PERMIT_PURCHASE:
        if (!TakePermission(command))
            TraceUnreadable("FINANCE_S2U_APP_STORE_PERMIT_PURCHASE Query AppStorePurchasePermission Fail.", command);
        break;
    case FINANCE_S2U_APP_STORE_APPROVE_QUOTA_CHECK:
        if (ApproveQuotaResult quota; TakeQuotaResult(command, quota))
            Tezzo::Trace::WriteInfo(QUOTA_TRACE_FORMAT, quota.productId, quota.result);
        else
            TraceUnreadable("FINANCE_S2U_APP_STORE_APPROVE_QUOTA_CHECK Query ApproveQuotaResult Fail.", command);
        break;
    default:
        Tezzo::Report::Warning("OnCommand", "Unknown command")
            .Detail("  cmdType: %u, contentLength: %u", command.GetType(), command.GetContentLength());
    }
}

} // namespace Vek
