package org.appshell.cpp;

import java.util.Locale;

/** What the engine itself asks of the platform. */
public final class EngineHelper {
    private EngineHelper() {}

    public static String getCurrentLanguage() {
        return Desktop.text("getCurrentLanguage", Locale.getDefault().toLanguageTag());
    }

    /** No browser is started. */
    public static boolean openURL(String url) {
        return Desktop.flag("openURL", false, url);
    }
}
