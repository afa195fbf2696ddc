package org.appshell.cpp;

import java.util.Arrays;

/** Install attribution. */
public final class AppsFlyerManager {
    private AppsFlyerManager() {}

    public static void SetCurrencyCode(String code) {
        Desktop.accept("SetCurrencyCode", code);
    }

    public static void SendEvent(String name, String value) {
        Desktop.accept("SendEvent", name, value);
    }

    public static void SendUserId(String id) {
        Desktop.accept("SendUserId", id);
    }

    public static void SendPurchaseEvent(String product, String amount, String currency) {
        Desktop.accept("SendPurchaseEvent", product, amount, currency);
    }

    public static String getAppsFlyerUID() {
        return Desktop.text("getAppsFlyerUID", "sample-attribution-id");
    }

    /** Pairs of key and value, which the setting gives as "key=value,key=value". */
    public static Object[] getDataInfo() {
        String pairs = Desktop.text("getDataInfo", "af_status=Organic,is_first_launch=true");
        return Arrays.stream(pairs.split(",")).map(pair -> pair.isEmpty() ? null : pair.split("=", 2)).toArray();
    }
}
