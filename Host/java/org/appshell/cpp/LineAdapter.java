package org.appshell.cpp;

/** LINE sharing, and the result of a LINE sign-in. The setting "lineToken" replaces the sample token. */
public final class LineAdapter {
    private LineAdapter() {}

    static native void OnStartLineLogin(boolean ok, String tokenOrMessage, String code);

    public static void ShareMsg(String text, String link) {
        Desktop.accept("ShareMsg", text, link);
    }

    static void answerLogin(boolean ok) {
        OnStartLineLogin(
                ok, ok ? Desktop.setting("lineToken", "sample-line-token") : "Sign-in cancelled", ok ? "" : "1");
    }
}
