package org.appshell.cpp;

/** What the Java side may ask the core. */
public final class ConfigAdapter {
    private ConfigAdapter() {}

    static native int GetSystemEnvironment();
    static native String GetFacebookRegisterUrl();
    static native String GetFacebookRegisterCountUrl();
    static native String GetFacebookApplicationId();
    static native String GetFacebookAuthUrl();
    static native String GetPayDataUrl();
    static native String GetPurchaseTraceUrl();
    static native String GetAPNUrl();
    static native String GetAccountId();
    static native String GetNickname();
    static native boolean GetBoolByKey(String key);
}
